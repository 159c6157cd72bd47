#include "common/UiBridge.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <condition_variable>
#include <mutex>

struct UiBridge::Shared {
  std::mutex mutex;
  std::condition_variable cv;
  bool closed = false;
};

namespace {

// A call travels as an event the bridge builds itself. The worker fills it in
// and then takes the bridge's lock; the GUI thread takes the same lock before
// it reads the call. The hand-over through Qt's event queue is invisible to the
// race checker, the lock is not, so it sees the order the queue gives.
class CallEvent : public QEvent {
 public:
  static QEvent::Type Kind() {
    static const QEvent::Type kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kind;
  }
  CallEvent(std::function<void()> fn, bool* ran, std::shared_ptr<bool> done)
      : QEvent(Kind()), fn(std::move(fn)), ran(ran), done(std::move(done)) {}

  std::function<void()> fn;
  bool* ran;                   // the waiter's result, or null for a post
  std::shared_ptr<bool> done;  // the waiter's wake-up flag, or null for a post
};

}  // namespace

class UiBridge::Receiver : public QObject {
 public:
  explicit Receiver(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  // Only calls are posted to a receiver, and Qt itself reads an event's type
  // to come here: nothing of the event is read before the lock is taken.
  void customEvent(QEvent* event) override {
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      if (shared_->closed) return;  // a waiter has already left
    }
    auto* call = static_cast<CallEvent*>(event);
    call->fn();
    if (call->done) {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      *call->ran = true;
      *call->done = true;
      shared_->cv.notify_all();
    }
  }

 private:
  std::shared_ptr<Shared> shared_;
};

UiBridge::UiBridge(QObject* context) : shared_(std::make_shared<Shared>()), context_(context) {
  if (!context) return;
  auto* receiver = new Receiver(shared_);
  receiver->moveToThread(context->thread());
  receiver->setParent(context);
  receiver_ = receiver;
}

UiBridge::~UiBridge() {
  Close();
  if (receiver_ && QThread::currentThread() == receiver_->thread()) delete receiver_.data();
}

bool UiBridge::Send(std::function<void()> fn, bool* ran, const std::shared_ptr<bool>& done) {
  auto* event = new CallEvent(std::move(fn), ran, done);
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->closed || !receiver_) {
      delete event;
      return false;
    }
  }
  QCoreApplication::postEvent(receiver_.data(), event);
  return true;
}

bool UiBridge::Run(const std::function<void()>& fn) {
  if (!context_) return false;
  if (QThread::currentThread() == context_->thread()) {
    if (IsClosed()) return false;
    fn();
    return true;
  }
  auto shared = shared_;
  auto done = std::make_shared<bool>(false);
  bool ran = false;  // valid for the GUI thread: this thread waits until done or closed
  if (!Send(fn, &ran, done)) return false;
  std::unique_lock<std::mutex> lock(shared->mutex);
  shared->cv.wait(lock, [&] { return *done || shared->closed; });
  return ran;
}

void UiBridge::Post(std::function<void()> fn) {
  if (!context_) return;
  Send(std::move(fn), nullptr, nullptr);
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
