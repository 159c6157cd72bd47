/*
 * Sets up the outbox from the ini file and carries what its senders tell over to the GUI thread.
 * The constructor loads the targets, fills in their passwords, connects the outbox's signals and
 * starts it last, so no early state is missed. States and journal lines pass through the mailbox,
 * and Keep then updates the list and tells the window. Without targets there is no outbox, and the
 * other methods allow for that.
 */
#include "app/Forwarding.h"

#include <algorithm>

#include "common/Cp1251.h"
#include "coords/CoordText.h"

Forwarding::Forwarding(const std::string& iniPath, std::chrono::milliseconds passwordTimeout, OutboxOptions options,
                       QObject* parent)
    : QObject(parent) {
  ForwardConfig config = LoadForwardConfig(iniPath);
  problems_ = config.problems;
  if (config.targets.empty()) return;
  FillForwardPasswords(config, passwordTimeout);
  outbox_ = std::make_unique<Outbox>(config.targets, std::move(options));
  if (!outbox_->OpenError().empty()) problems_.push_back(outbox_->OpenError());
  // The senders tell their states on their own threads; the mailbox hands
  // them to this object's thread, where the window hears them.
  const Mailbox::Outlet outlet = mailbox_.outlet();
  // A direct connection runs the lambda on the sender's own thread, where it does no more than
  // post; Keep, which changes states_, runs from the mailbox.
  connect(
      outbox_.get(), &Outbox::StateChanged, this,
      [this, outlet](const ForwardTargetState& state) { outlet.Post([this, state] { Keep(state); }); },
      Qt::DirectConnection);
  connect(
      outbox_.get(), &Outbox::JournalLine, this,
      [this, outlet](const QString& text) { outlet.Post([this, text] { emit JournalLine(text); }); },
      Qt::DirectConnection);
  states_ = outbox_->States();
  outbox_->Start();
}

Forwarding::~Forwarding() { Stop(); }

void Forwarding::Stop() {
  // Closed before the senders are stopped, so that what they still tell while ending is not
  // delivered to an object that may be in its destructor.
  mailbox_.Close();
  if (outbox_) outbox_->Stop();
}

bool Forwarding::Enqueue(const ShownReport& report, int64_t receivedUtc, std::string* why) {
  // True also stands for nothing to do: no targets, or a report that has no forwarded form. False
  // is left for a failed write.
  if (!outbox_ || !outbox_->HasTargets()) return true;
  const std::optional<ForwardReport> forwarded = ForwardReportOf(report.sender, report, receivedUtc);
  if (!forwarded) return true;
  return outbox_->Enqueue(*forwarded, why);
}

void Forwarding::Keep(const ForwardTargetState& state) {
  const auto same = std::find_if(states_.begin(), states_.end(),
                                 [&](const ForwardTargetState& known) { return known.name == state.name; });
  if (same == states_.end()) {
    states_.push_back(state);
  } else {
    *same = state;
  }
  emit StateChanged(state);
}

QString ForwardingLine(const ForwardTargetState& state) { return FromCp1251(ForwardStateText(state)); }
