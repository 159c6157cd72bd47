#pragma once
// The tracker's phone number as the settings hold it.
#include <string>

// What the number field holds until the user enters the tracker's number.
inline constexpr char kDesignTrackerNumber[] = "80000000000";

// Whether the user has entered a number: one holding a digit that is not the
// design value. Until then the program sends nothing to the tracker and takes
// any sender as the tracker. (The address lookup only skips the design value.)
bool TrackerNumberEntered(const std::string& number);
