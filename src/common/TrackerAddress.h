#pragma once
// A tracker as the phone engine tells trackers apart: a stable id and the
// number its reports come from. The list of trackers hands these to a pass as
// plain values, so a pass never reads the list itself.
#include <string>

struct TrackerAddress {
  // Never changes for a tracker, also when it is renamed or its number is
  // corrected: its history is kept under it.
  std::string id;
  // As the user typed it, code page 1251.
  std::string number;
};

// The id of the tracker whose number is the settings' number field: it was
// the only tracker before there was a list, and it is always the first.
inline constexpr char kMainTrackerId[] = "main";

// How many trailing digits make a number: "+79161234567", "89161234567" and
// "(916) 123-45-67" are one phone, since networks write the same number with
// the country code, the trunk prefix 8 or neither.
inline constexpr size_t kComparedNumberDigits = 10;

// Whether id may name a tracker and the folder of its history: 1 to 32
// letters, digits, "_" and "-".
bool IsSafeTrackerId(const std::string& id);

// The digits of number, the last kComparedNumberDigits of them.
std::string TrackerNumberKey(const std::string& number);

// Whether two numbers name one phone: their keys agree. Numbers without a
// digit name no phone.
bool SameTrackerNumber(const std::string& a, const std::string& b);
