#include "common/Mailbox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <condition_variable>
#include <mutex>

struct Mailbox::Shared {
  std::mutex mutex;
  std::condition_variable cv;
  bool closed = false;
  QObject* receiver = nullptr;  // valid while !closed
};

namespace {

// Where a waiting Ask stands; guarded by the mailbox's lock.
struct AskState {
  bool running = false;
  bool done = false;
};

class CallEvent : public QEvent {
 public:
  static QEvent::Type Kind() {
    static const QEvent::Type kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kind;
  }
  CallEvent(std::function<void()> fn, std::shared_ptr<AskState> ask)
      : QEvent(Kind()), fn(std::move(fn)), ask(std::move(ask)) {}
  std::function<void()> fn;
  std::shared_ptr<AskState> ask;  // null for a plain post
};

}  // namespace

class Mailbox::Receiver : public QObject {
 public:
  explicit Receiver(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  // Only calls are posted to a receiver, and Qt itself reads an event's type
  // to come here: nothing of the event is read before the lock is taken.
  void customEvent(QEvent* event) override {
    auto* call = static_cast<CallEvent*>(event);
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      if (shared_->closed) return;
      // From here a close no longer lets the waiter go: fn writes into its
      // frame, and may run a dialog of its own during which the owner closes.
      if (call->ask) call->ask->running = true;
    }
    call->fn();
    if (!call->ask) return;
    std::lock_guard<std::mutex> lock(shared_->mutex);
    call->ask->running = false;
    call->ask->done = true;
    shared_->cv.notify_all();
  }

 private:
  std::shared_ptr<Shared> shared_;
};

Mailbox::Mailbox(QObject* owner) : shared_(std::make_shared<Shared>()) {
  auto* receiver = new Receiver(shared_);
  receiver->moveToThread(owner->thread());
  receiver->setParent(owner);
  shared_->receiver = receiver;
  // The owner may go first and take its children with it: from then on
  // nothing is posted. destroyed() comes on the owner's thread before the
  // receiver's memory is freed, and waits for a post in progress.
  QObject::connect(receiver, &QObject::destroyed, [shared = shared_] {
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->closed = true;
    shared->receiver = nullptr;
    shared->cv.notify_all();
  });
}

Mailbox::~Mailbox() {
  QObject* receiver = nullptr;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    receiver = shared_->receiver;
  }
  Close();
  // Calls still queued for it go with it. Later, not now: the mailbox may go
  // from inside one of its own calls.
  if (receiver) receiver->deleteLater();
}

bool Mailbox::Outlet::Post(std::function<void()> fn) const { return Send(std::move(fn), nullptr); }

bool Mailbox::Outlet::Send(std::function<void()> fn, std::shared_ptr<void> ask) const {
  auto* event = new CallEvent(std::move(fn), std::static_pointer_cast<AskState>(ask));
  std::lock_guard<std::mutex> lock(shared_->mutex);
  if (shared_->closed) {
    delete event;
    return false;
  }
  QCoreApplication::postEvent(shared_->receiver, event);
  return true;
}

bool Mailbox::Outlet::Wait(const std::function<void()>& fn) const {
  QObject* receiver = nullptr;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->closed) return false;
    receiver = shared_->receiver;
  }
  if (QThread::currentThread() == receiver->thread()) {
    fn();
    return true;
  }
  // The state lives as long as either side needs it: the call may still be
  // queued when a close lets the waiter go.
  auto ask = std::make_shared<AskState>();
  if (!Send(fn, ask)) return false;
  std::unique_lock<std::mutex> lock(shared_->mutex);
  shared_->cv.wait(lock, [&] { return ask->done || (shared_->closed && !ask->running); });
  return ask->done;
}

void Mailbox::Close() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->closed = true;
  shared_->cv.notify_all();
}

bool Mailbox::Outlet::IsClosed() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->closed;
}
