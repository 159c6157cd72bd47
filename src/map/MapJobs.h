#pragma once
// Work of one map build that runs beside the build's own thread: the address
// lookup, and tiles on their way. Each job runs on a pool the board owns; the
// build's thread takes the results in the order it shows them, or waits for
// whichever comes first. The board's end waits for every job it started, so
// no job outlives the build whose sink, sources and client it uses.
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class MapJobs {
  struct Board {
    std::mutex mutex;
    std::condition_variable ended;  // a job has its result
  };

 public:
  // A job's result, once it is there. Empty handles stand for jobs never started.
  template <class T>
  class Job {
   public:
    Job() = default;
    bool Started() const { return board_ != nullptr; }
    bool Done() const { return board_ && value_->done.load(); }
    // Waits for the result and hands it over; the handle is empty afterwards.
    T Take() {
      std::unique_lock lock(board_->mutex);
      board_->ended.wait(lock, [this] { return value_->done.load(); });
      T value = std::move(*value_->value);
      lock.unlock();
      board_.reset();
      value_.reset();
      return value;
    }

   private:
    friend class MapJobs;
    struct Slot {
      std::optional<T> value;
      std::atomic<bool> done{false};  // set under the board's lock once value is there
    };
    std::shared_ptr<Board> board_;
    std::shared_ptr<Slot> value_;
  };

  // At most threads jobs run at once; later ones wait for a thread.
  explicit MapJobs(int threads) : board_(std::make_shared<Board>()) { pool_.setMaxThreadCount(threads); }
  ~MapJobs() { pool_.waitForDone(); }
  MapJobs(const MapJobs&) = delete;
  MapJobs& operator=(const MapJobs&) = delete;

  template <class T>
  Job<T> Start(std::function<T()> work) {
    Job<T> job;
    job.board_ = board_;
    job.value_ = std::make_shared<typename Job<T>::Slot>();
    pool_.start([board = board_, value = job.value_, work = std::move(work)] {
      T result = work();
      {
        std::lock_guard lock(board->mutex);
        value->value = std::move(result);
        value->done.store(true);
      }
      board->ended.notify_all();
    });
    return job;
  }

  // Waits until ready() holds, asking it again each time a job ends; ready
  // may ask jobs whether they are Done().
  void WaitUntil(const std::function<bool()>& ready) {
    std::unique_lock lock(board_->mutex);
    board_->ended.wait(lock, ready);
  }

 private:
  std::shared_ptr<Board> board_;
  QThreadPool pool_;  // last: its end waits for the jobs, which use the board
};
