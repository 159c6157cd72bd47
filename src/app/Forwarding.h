#pragma once
// Forwarding every recognised report to the targets plover.ini names: the
// outbox (forward/Outbox) with its senders, built at start, and what the
// window shows of the targets. A report is queued on the phone service's
// thread; the targets' states, which the senders tell on their own threads,
// reach the window as signals on the GUI thread.
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/Mailbox.h"
#include "forward/ForwardConfig.h"
#include "forward/ForwardState.h"
#include "forward/Outbox.h"
#include "phone/ShownReport.h"

class Forwarding : public QObject {
  Q_OBJECT

 public:
  // Reads the targets of iniPath and their passwords from the keyring (each
  // given at most passwordTimeout) and starts their senders; none by default.
  explicit Forwarding(const std::string& iniPath = "plover.ini",
                      std::chrono::milliseconds passwordTimeout = std::chrono::milliseconds(3000),
                      OutboxOptions options = {}, QObject* parent = nullptr);
  // Stops and joins every sender; what is not acknowledged waits for the next start.
  ~Forwarding() override;

  bool HasTargets() const { return outbox_ && outbox_->HasTargets(); }
  // Why a target was left out, or the outbox cannot be used (code page 1251).
  const std::vector<std::string>& Problems() const { return problems_; }
  // The targets as they were last told, in the order of plover.ini. GUI thread.
  const std::vector<ForwardTargetState>& States() const { return states_; }

  // Any thread (the phone service's): queues the report for every target,
  // durably, without waiting on the network. False with why (code page
  // 1251) when it could not be written.
  bool Enqueue(const ShownReport& report, int64_t receivedUtc, std::string* why = nullptr);
  // Ends the senders at once (the end of the run).
  void Stop();

 signals:
  void StateChanged(const ForwardTargetState& state);
  // A sentence for the journal (code page 1251 made a QString).
  void JournalLine(const QString& text);

 private:
  void Keep(const ForwardTargetState& state);

  std::vector<std::string> problems_;
  std::vector<ForwardTargetState> states_;
  Mailbox mailbox_{this};
  std::unique_ptr<Outbox> outbox_;
};

// A target's state as the settings tab lists it, one line.
QString ForwardingLine(const ForwardTargetState& state);
