#pragma once
// Work of one map build that runs beside the build's own thread: the address
// lookup, and tiles on their way. Jobs wait in the board's queue for one of
// its threads (QThreads the board starts as they are needed, up to its limit);
// the build's thread takes the results in the order it shows them, or waits
// for whichever comes first. The board's end waits for every job it started
// and joins its threads, so no job outlives the build whose sink, sources and
// client it uses.
//
// Every hand-over between threads (a job to its thread, a result to the
// build's thread) goes through the board's own mutex, not through Qt's queue,
// so the thread sanitizer sees each of them.
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class MapJobs {
  struct Board {
    std::mutex mutex;
    std::condition_variable ended;    // a job has its result
    std::condition_variable waiting;  // a job waits for a thread, or the board closes
    std::deque<std::function<void()>> queue;
    int idleThreads = 0;
    bool closing = false;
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
  explicit MapJobs(int threads) : board_(std::make_shared<Board>()), maxThreads_(threads < 1 ? 1 : threads) {}
  ~MapJobs() {
    {
      std::lock_guard lock(board_->mutex);
      board_->closing = true;
    }
    board_->waiting.notify_all();
    for (const auto& thread : threads_) thread->wait();
    // Whatever the threads did last is seen from here on.
    std::lock_guard lock(board_->mutex);
  }
  MapJobs(const MapJobs&) = delete;
  MapJobs& operator=(const MapJobs&) = delete;

  // From the board's owner only.
  template <class T>
  Job<T> Start(std::function<T()> work) {
    Job<T> job;
    job.board_ = board_;
    job.value_ = std::make_shared<typename Job<T>::Slot>();
    Board* board = board_.get();
    bool moreThreads = false;
    {
      std::lock_guard lock(board_->mutex);
      board_->queue.push_back([board, value = job.value_, work = std::move(work)]() mutable {
        T result = work();
        // What the job holds goes before its result does: the owner may end
        // the build as soon as it has the result.
        work = nullptr;
        {
          std::lock_guard lock(board->mutex);
          value->value = std::move(result);
          value->done.store(true);
        }
        board->ended.notify_all();
      });
      // A thread that was woken for a job but has not taken it yet still
      // counts as idle: the jobs waiting are what tells whether one more is needed.
      moreThreads = static_cast<int>(board_->queue.size()) > board_->idleThreads &&
                    static_cast<int>(threads_.size()) < maxThreads_;
    }
    if (moreThreads) {
      threads_.emplace_back(QThread::create(&MapJobs::Serve, board_));
      threads_.back()->start();
    } else {
      board_->waiting.notify_one();
    }
    return job;
  }

  // Waits until ready() holds, asking it again each time a job ends; ready
  // may ask jobs whether they are Done().
  void WaitUntil(const std::function<bool()>& ready) {
    std::unique_lock lock(board_->mutex);
    board_->ended.wait(lock, ready);
  }

 private:
  // A thread of the board: the jobs in the queue, one after the other, until the board closes.
  static void Serve(const std::shared_ptr<Board>& board) {
    std::unique_lock lock(board->mutex);
    for (;;) {
      ++board->idleThreads;
      board->waiting.wait(lock, [&] { return !board->queue.empty() || board->closing; });
      --board->idleThreads;
      if (board->queue.empty()) return;
      std::function<void()> job = std::move(board->queue.front());
      board->queue.pop_front();
      lock.unlock();
      job();
      job = nullptr;
      lock.lock();
    }
  }

  std::shared_ptr<Board> board_;
  const int maxThreads_;
  std::vector<std::unique_ptr<QThread>> threads_;
};
