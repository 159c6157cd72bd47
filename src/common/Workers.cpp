#include "common/Workers.h"

#include <QDeadlineTimer>
#include <algorithm>

Workers::~Workers() { Join(); }

bool Workers::Start(std::function<void()> fn) {
  std::unique_ptr<QThread> thread(QThread::create(std::move(fn)));
  if (!thread) return false;
  thread->start();
  if (!thread->isRunning() && !thread->isFinished()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  ReapEnded();
  threads_.push_back(std::move(thread));
  return true;
}

void Workers::ReapEnded() {
  auto ended = std::remove_if(threads_.begin(), threads_.end(), [](const std::unique_ptr<QThread>& thread) {
    // wait() on an ended thread returns at once and joins it.
    return thread->isFinished() && thread->wait();
  });
  threads_.erase(ended, threads_.end());
}

bool Workers::Join(std::chrono::milliseconds limit) {
  const QDeadlineTimer deadline =
      limit.count() < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(limit.count());
  std::vector<std::unique_ptr<QThread>> pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending.swap(threads_);
  }
  bool all = true;
  for (auto& thread : pending) {
    if (thread->wait(deadline)) {
      thread.reset();
    } else {
      all = false;
    }
  }
  // Those still running stay owned here, to be joined later.
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& thread : pending) {
    if (thread) threads_.push_back(std::move(thread));
  }
  return all;
}

int Workers::Running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(std::count_if(threads_.begin(), threads_.end(),
                                        [](const std::unique_ptr<QThread>& thread) { return !thread->isFinished(); }));
}
