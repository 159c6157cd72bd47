#include "phone/MessageDecision.h"

#include <algorithm>

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "phone/TrackerMessage.h"
#include "phone/TrackerRouting.h"

namespace {

// The further forms read the whole body, which may run over several lines ("Lat: ..." CR LF
// "Long: ..."); the message line shows it as one line.
std::string OneLine(const std::string& body) {
  std::string line;
  // CR LF leaves an empty part between its two characters, which is skipped: "Lat: 1", CR LF,
  // "Long: 2" becomes "Lat: 1 Long: 2".
  for (size_t at = 0; at <= body.size();) {
    const size_t end = std::min(body.find_first_of("\r\n", at), body.size());
    const std::string part = body.substr(at, end - at);
    if (!part.empty()) line += (line.empty() ? "" : " ") + part;
    at = end + 1;
  }
  return line;
}

// The text with what could not be read of the message beside it.
std::string WithNote(const std::string& text, const std::string& note) {
  if (note.empty()) return text;
  return text.empty() ? note : text + " (" + note + ")";
}

MessageDecision Deleted(const ReceivedMessage& message) {
  std::string text = message.firstLine;
  if (!message.deliveryReport.empty()) {
    text = message.deliveryReport;
  } else if (IsDeliveryReport(text, message.cleaned)) {
    text = TrCp("MessageDecision", "Отчет о доставке СМС - доставлено успешно.");
  }
  return {MessageDecision::Action::kDeleted,
          WithArgs(TrCp("MessageDecision", "Удалено: %1"), {WithNote(text, message.note)}),
          {}};
}

}  // namespace

MessageDecision DecideMessage(const ReceivedMessage& message, const std::string& trackerNumber) {
  return DecideMessage(message, MainTrackerOnly(trackerNumber));
}

MessageDecision DecideMessage(const ReceivedMessage& message, const std::vector<TrackerAddress>& trackers) {
  const SenderRoute route = RouteSender(message.sender, trackers);
  const TrackerPosition position = ReadTrackerPosition(message.firstLine, message.body, route.FurtherFormsAllowed());
  if (position.kind == ReportKind::kNone || !route.FromTracker()) return Deleted(message);
  const std::string text = position.kind == ReportKind::kLayout ? message.firstLine : OneLine(message.body);
  if (!position.ok) {
    return {MessageDecision::Action::kUnrecognised,
            WithArgs(TrCp("MessageDecision", "Координаты не распознаны: %1"), {WithNote(text, message.note)}),
            {}};
  }
  MessageDecision decision{MessageDecision::Action::kReport, {}, ShowingOf(position, WithNote(text, message.note))};
  decision.report.trackerId = trackers[route.index].id;
  return decision;
}
