#include "phone/TrackerRouting.h"

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "common/TrackerNumber.h"

SenderRoute RouteSender(const std::string& sender, const std::vector<TrackerAddress>& trackers) {
  for (size_t i = 0; i < trackers.size(); ++i) {
    if (TrackerNumberEntered(trackers[i].number) && SameTrackerNumber(sender, trackers[i].number)) {
      return {SenderRoute::Match::kListed, i};
    }
  }
  if (!trackers.empty() && !TrackerNumberEntered(trackers[0].number)) return {SenderRoute::Match::kAnyoneAsFirst, 0};
  return {};
}

std::vector<TrackerAddress> MainTrackerOnly(const std::string& number) { return {{kMainTrackerId, number}}; }

std::string ReportOfRemovedTrackerText(const std::string& messageText) {
  return WithArgs(TrCp("MessageDecision", "Удалено: %1"), {messageText});
}
