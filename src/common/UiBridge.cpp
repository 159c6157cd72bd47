#include "common/UiBridge.h"

#include <QMetaObject>
#include <QThread>
#include <condition_variable>
#include <mutex>

struct UiBridge::Shared {
  std::mutex mutex;
  std::condition_variable cv;
  bool closed = false;
};

namespace {
struct Call {
  bool done = false;
};
}  // namespace

UiBridge::UiBridge(QObject* context) : shared_(std::make_shared<Shared>()), context_(context) {}

UiBridge::~UiBridge() { Close(); }

bool UiBridge::Run(const std::function<void()>& fn) {
  if (!context_) return false;
  if (QThread::currentThread() == context_->thread()) {
    if (IsClosed()) return false;
    fn();
    return true;
  }
  auto shared = shared_;
  auto call = std::make_shared<Call>();
  bool ran;
  {
    // Written under the lock the GUI thread takes to write it: the hand-over
    // through Qt's event queue is invisible to the race checker, the lock is not.
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (shared->closed) return false;
    ran = false;
    call->done = false;
  }
  auto* ranPtr = &ran;  // valid: this thread waits until done or closed
  QMetaObject::invokeMethod(
      context_.data(),
      [shared, call, fn, ranPtr]() {
        {
          std::lock_guard<std::mutex> lock(shared->mutex);
          if (shared->closed) return;  // the waiter has already left
        }
        fn();
        std::lock_guard<std::mutex> lock(shared->mutex);
        *ranPtr = true;
        call->done = true;
        shared->cv.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> lock(shared->mutex);
  shared->cv.wait(lock, [&] { return call->done || shared->closed; });
  return ran;
}

void UiBridge::Post(std::function<void()> fn) {
  if (!context_) return;
  auto shared = shared_;
  {
    // Besides sparing a post after Close, taking the lock here orders what the
    // caller wrote before the post with the GUI thread's run of fn in terms a
    // race checker sees; the event queue's own lock is hidden inside Qt.
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (shared->closed) return;
  }
  QMetaObject::invokeMethod(
      context_.data(),
      [shared, fn = std::move(fn)]() {
        {
          std::lock_guard<std::mutex> lock(shared->mutex);
          if (shared->closed) return;
        }
        fn();
      },
      Qt::QueuedConnection);
}

void UiBridge::Close() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->closed = true;
  shared_->cv.notify_all();
}

bool UiBridge::IsClosed() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->closed;
}
