/*
 * Forwards exchanges to the wrapped port and keeps the counts from which Judge tells how the modem
 * is doing.
 */
#include "phone/AnswerWatch.h"

AnswerWatch::Verdict AnswerWatch::Judge() const {
  // Never cleared once set, so one device failure outweighs answers before or after it.
  if (gone_) return Verdict::kGone;
  if (exchanges_ > 0 && answered_ == 0 && port_.BytesHeard() <= heardBefore_) return Verdict::kSilent;
  return Verdict::kAnswers;
}

ModemReply AnswerWatch::Exchange(const std::string& command, const ExchangeLimits& limits) {
  const ModemReply reply = port_.Exchange(command, limits);
  ++exchanges_;
  // A timeout that still brought some text counts as answered.
  if (reply.end != ReplyEnd::kPortError && (reply.end != ReplyEnd::kTimedOut || !reply.text.empty())) ++answered_;
  NoteFailure(reply);
  return reply;
}

// Carries on an exchange already counted, so neither count changes.
ModemReply AnswerWatch::Continue() {
  const ModemReply reply = port_.Continue();
  NoteFailure(reply);
  return reply;
}

void AnswerWatch::NoteFailure(const ModemReply& reply) {
  // A port closed meanwhile fails too; only a failure under an open port is
  // the device's.
  if (reply.end == ReplyEnd::kPortError && port_.PortIsOpen()) gone_ = true;
}
