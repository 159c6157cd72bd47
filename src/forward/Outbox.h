#pragma once
// The forwarding outbox: every recognised report is written to outbox.db in
// the working directory before anything is sent, then each target's sender
// (a thread of its own) sends it and removes it once the target has
// acknowledged it. A target that is down or slow holds up nothing but
// itself: Enqueue returns as soon as the report is on the disk.
//
// The program's phone service calls Enqueue on its own thread for each
// recognised report; the window watches StateChanged (queued to the GUI
// thread) or reads States(). Connect to StateChanged before Start, so that no
// state is missed. Destroying the outbox stops and joins every sender; what
// is not acknowledged waits in the file for the next start.
#include <QObject>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "forward/ForwardConfig.h"
#include "forward/ForwardReport.h"
#include "forward/ForwardState.h"
#include "forward/TargetSender.h"

inline constexpr char kOutboxFile[] = "outbox.db";

struct OutboxOptions {
  std::string path = kOutboxFile;
  BackoffPolicy backoff;
  std::chrono::milliseconds requestTimeout{15000};
  std::chrono::milliseconds stateInterval{250};
  int mqttWindow = 20;
  std::chrono::seconds mqttKeepAlive{30};
  std::string sqliteVfs;  // tests; empty: the system's
};

class Outbox : public QObject {
  Q_OBJECT

 public:
  // Opens the file (not when there is no target): reports can be queued from
  // now on. Opening fails only on a file that cannot be used; OpenError then
  // says why and every report is refused.
  explicit Outbox(std::vector<ForwardTargetConfig> targets, OutboxOptions options = {}, QObject* parent = nullptr);
  ~Outbox() override;
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;

  // Empty when the outbox works; otherwise why forwarding is off (cp1251).
  const std::string& OpenError() const { return openError_; }
  bool HasTargets() const { return !senders_.empty(); }

  // Writes the report for every target, durably, and wakes their senders.
  // Any thread; never waits on the network, only on the disk and, for a
  // moment, on a sender removing a row. True at once without targets; false
  // with why (cp1251) when the report could not be written.
  bool Enqueue(const ForwardReport& report, std::string* why = nullptr);

  std::vector<ForwardTargetState> States() const;

  // Starts a sender per target, each with what waits in the file for it.
  // Once; a stopped outbox stays stopped.
  void Start();
  // Stops every sender and waits for them; afterwards reports are refused.
  void Stop();

 signals:
  // A target's state changed; emitted on that target's thread, so a
  // receiver in the window gets it queued.
  void StateChanged(const ForwardTargetState& state);
  // A sentence for the journal: a target started failing, fails for another
  // reason, or works again (ForwardJournalText). Emitted like StateChanged.
  void JournalLine(const QString& text);

 private:
  OutboxOptions options_;
  std::string openError_;
  mutable std::mutex enqueueMutex_;
  std::unique_ptr<OutboxStore> store_;
  std::vector<std::unique_ptr<TargetSender>> senders_;
  std::vector<std::string> names_;
  std::mutex journalMutex_;
  std::map<std::string, ForwardTargetState> journalled_;  // the last state of each target
  bool started_ = false;
  bool stopped_ = false;
};
