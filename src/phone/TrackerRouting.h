#pragma once
// Which tracker a message comes from, when there are several.
//
// The rule extends the one tracker's (SenderIsTracker): numbers are compared
// by their last ten digits (TrackerNumberKey), so "+79161234567",
// "89161234567" and "9161234567" are the same phone.
//
//   1. A sender whose number is that of a listed tracker is that tracker.
//      Only a listed sender's message may be read in the further report
//      forms (a maps link, labelled lines).
//   2. Any other sender is taken as the first tracker while the first
//      tracker's number is not entered (empty, no digit, or "80000000000"),
//      for the three original layouts only: the first tracker keeps the rule
//      it had when it was the only one.
//   3. Anyone else is a stranger, and the message is an ordinary one
//      ("Удалено: ..."), also when it comes from a tracker no longer listed.
//
// Trackers after the first always have a number (the list refuses them
// without one), and no two listed numbers share their last ten digits, so a
// sender matches at most one tracker.
#include <cstddef>
#include <string>
#include <vector>

#include "common/TrackerAddress.h"

struct SenderRoute {
  enum class Match {
    kListed,         // rule 1
    kAnyoneAsFirst,  // rule 2
    kStranger,       // rule 3
  };
  Match match = Match::kStranger;
  // Into the trackers, for kListed and kAnyoneAsFirst.
  size_t index = 0;

  bool FromTracker() const { return match != Match::kStranger; }
  // Whether the further report forms may be read from this sender.
  bool FurtherFormsAllowed() const { return match == Match::kListed; }
};

// trackers[0] is the first tracker (the settings' number field); the list may
// be empty, and then everyone is a stranger.
SenderRoute RouteSender(const std::string& sender, const std::vector<TrackerAddress>& trackers);

// The one tracker of the settings' number field, as a list.
std::vector<TrackerAddress> MainTrackerOnly(const std::string& number);

// A report whose tracker left the list while it was on its way to the window:
// it is shown as a stranger's message is, from its message text.
std::string ReportOfRemovedTrackerText(const std::string& messageText);
