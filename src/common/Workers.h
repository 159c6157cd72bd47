#pragma once
// Threads that run one job each, owned by whoever started them: the owner
// joins them all before it goes, so no job outlives what it works on. A
// thread is started with QThread, whose start the race checker sees as the
// hand-over it is (a pool of reused threads would hand jobs over under locks
// of Qt's own, which the checker cannot see). Qt's wait for a thread's end is
// as invisible to it: a job ends by taking a lock of its own, which the join
// takes after the wait, so the checker sees the job's work come before it.
#include <QDeadlineTimer>
#include <QThread>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class Workers {
 public:
  Workers() = default;
  // Joins every thread.
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Starts fn on a new thread; false when no thread could be created.
  // Threads that have ended are let go here.
  bool Start(std::function<void()> fn);
  // Waits until every thread started so far has ended; false when the limit
  // (negative: none) passed first.
  bool Join(std::chrono::milliseconds limit = std::chrono::milliseconds(-1));
  // Threads that have not ended yet.
  int Running() const;

 private:
  struct Worker {
    std::unique_ptr<QThread> thread;
    std::shared_ptr<std::mutex> ended;  // taken by the job as its last step
  };
  static bool Joined(Worker& worker, const QDeadlineTimer& deadline);
  void ReapEnded();

  mutable std::mutex mutex_;
  std::vector<Worker> threads_;
};
