#pragma once
// Hands calls from worker threads to the thread of an owner object, in the
// order they were posted, and lets a worker wait for a value computed there.
//
// Every call travels as an event the mailbox builds itself. The worker fills
// it in and posts it while holding the mailbox's lock; the owner's thread takes
// the same lock before it reads the call. Qt's own event queue is invisible to
// the race checker (Qt is not built with it); this lock is not, so the checker
// sees the order the queue gives. Because a post happens under the lock and
// Close() takes it, a call can never be posted to a receiver that is going
// away: once Close() has returned, nothing posted runs any more and every
// waiting Ask returns empty.
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class Mailbox {
 public:
  struct Shared;

  // What a worker keeps of a mailbox: it may outlive the mailbox, whose
  // calls then go nowhere.
  class Outlet {
   public:
    explicit Outlet(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    // Queues fn for the owner's thread; false, and fn dropped, once closed.
    bool Post(std::function<void()> fn) const;
    // Runs fn on the owner's thread and waits for its value; empty when the
    // mailbox closes first. On the owner's thread itself fn runs at once.
    template <class T>
    std::optional<T> Ask(std::function<T()> fn) const {
      std::optional<T> value;
      if (!Wait([&] { value = fn(); })) return std::nullopt;
      return value;
    }
    bool IsClosed() const;

   private:
    // Runs fn on the owner's thread and waits; false when it did not run. A
    // call that has begun is waited for to its end, also across a close.
    bool Wait(const std::function<void()>& fn) const;
    bool Send(std::function<void()> fn, std::shared_ptr<void> ask) const;

    std::shared_ptr<Shared> shared_;
  };

  // On the owner's thread. The receiver of the calls is a child of owner.
  explicit Mailbox(QObject* owner);
  // Closes the mailbox; on the owner's thread.
  ~Mailbox();
  Mailbox(const Mailbox&) = delete;
  Mailbox& operator=(const Mailbox&) = delete;

  Outlet outlet() const { return Outlet(shared_); }

  bool Post(std::function<void()> fn) const { return outlet().Post(std::move(fn)); }

  template <class T>
  std::optional<T> Ask(std::function<T()> fn) const {
    return outlet().Ask<T>(std::move(fn));
  }

  // Any thread. Calls still queued are dropped; waiting Asks return empty.
  void Close();
  bool IsClosed() const { return outlet().IsClosed(); }

 private:
  class Receiver;

  std::shared_ptr<Shared> shared_;
};
