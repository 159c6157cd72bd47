#pragma once
// Hands work from a worker thread to the GUI thread and waits for it.
//
// Workers never touch a widget themselves: they pass a function to Run(),
// which executes it on the GUI thread and returns once it has run. After
// Close() (the window is going away) Run() executes nothing and returns
// false at once, also for calls already queued, so a late worker can never
// reach a widget that is gone.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class UiBridge {
 public:
  // context lives on the GUI thread; its thread is where functions run.
  explicit UiBridge(QObject* context);
  ~UiBridge();
  UiBridge(const UiBridge&) = delete;
  UiBridge& operator=(const UiBridge&) = delete;

  // Runs fn on the GUI thread and waits for it. Called on the GUI thread it
  // runs fn directly. Returns false, without running fn, once closed.
  bool Run(const std::function<void()>& fn);
  // Queues fn for the GUI thread without waiting (for throttled progress updates).
  void Post(std::function<void()> fn);
  void Close();
  bool IsClosed() const;

 private:
  struct Shared;
  class Receiver;
  std::shared_ptr<Shared> shared_;
  QPointer<QObject> context_;
  QPointer<QObject> receiver_;  // a child of context_ that runs the calls
  bool Send(std::function<void()> fn, bool* ran, const std::shared_ptr<bool>& done);
};
