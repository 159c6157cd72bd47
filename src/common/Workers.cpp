/*
 * Runs each job on its own QThread and keeps the thread in a locked list until it is joined.
 * Start() also drops threads that have ended, so the list does not grow with finished jobs. Join()
 * and ReapEnded() both go through Joined(), which pairs the wait with the job's own lock.
 */
#include "common/Workers.h"

#include <algorithm>

Workers::~Workers() { Join(); }

bool Workers::Start(std::function<void()> fn) {
  auto ended = std::make_shared<std::mutex>();
  std::unique_ptr<QThread> thread(QThread::create([fn = std::move(fn), ended] {
    fn();
    std::lock_guard<std::mutex> last(*ended);
  }));
  if (!thread) return false;
  thread->start();
  // After start() a thread that neither runs nor has finished did not start; a very short job may
  // already be finished here.
  if (!thread->isRunning() && !thread->isFinished()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  ReapEnded();
  threads_.push_back({std::move(thread), std::move(ended)});
  return true;
}

bool Workers::Joined(Worker& worker, const QDeadlineTimer& deadline) {
  if (!worker.thread->wait(deadline)) return false;
  // The job's last step released this lock: what it did comes before.
  std::lock_guard<std::mutex> after(*worker.ended);
  return true;
}

void Workers::ReapEnded() {
  auto ended = std::remove_if(threads_.begin(), threads_.end(), [](Worker& worker) {
    // An ended thread is joined at once.
    return worker.thread->isFinished() && Joined(worker, QDeadlineTimer(0));
  });
  threads_.erase(ended, threads_.end());
}

bool Workers::Join(std::chrono::milliseconds limit) {
  // One deadline covers all threads together, so the limit bounds the whole call.
  const QDeadlineTimer deadline =
      limit.count() < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(limit.count());
  std::vector<Worker> pending;
  {
    // The list is taken out under the lock and waited on without it, so a long join does not block
    // Start() or Running().
    std::lock_guard<std::mutex> lock(mutex_);
    pending.swap(threads_);
  }
  bool all = true;
  std::vector<Worker> running;
  for (Worker& worker : pending) {
    if (Joined(worker, deadline)) continue;
    all = false;
    running.push_back(std::move(worker));
  }
  // Those still running stay owned here, to be joined later.
  std::lock_guard<std::mutex> lock(mutex_);
  for (Worker& worker : running) threads_.push_back(std::move(worker));
  return all;
}

int Workers::Running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(std::count_if(threads_.begin(), threads_.end(),
                                        [](const Worker& worker) { return !worker.thread->isFinished(); }));
}
