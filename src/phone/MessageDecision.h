#pragma once
// What a polling pass makes of a message it has read, logged and deleted.
#include <string>
#include <vector>

#include "common/TrackerAddress.h"
#include "phone/ReceivedMessage.h"
#include "phone/ShownReport.h"

struct MessageDecision {
  enum class Action {
    kDeleted,       // no report of the tracker: "Удалено: ..."
    kUnrecognised,  // meant as a report, but it gives no position: "Координаты не распознаны: ..."
    kReport,        // a position to show
  };
  Action action = Action::kDeleted;
  // The message line for kDeleted and kUnrecognised.
  std::string status;
  // For kReport.
  ShownReport report;
};

// The three layouts are taken from any sender until the tracker's number is entered, and then from
// that number only. The further forms are taken only from the entered number: with the design
// value a stranger's message holding a maps link would move the map.
MessageDecision DecideMessage(const ReceivedMessage& message, const std::string& trackerNumber);

// The same for several trackers, trackers[0] being the one of the number field: who may send what is
// RouteSender's rule (phone/TrackerRouting.h); a report names its tracker by id.
MessageDecision DecideMessage(const ReceivedMessage& message, const std::vector<TrackerAddress>& trackers);
