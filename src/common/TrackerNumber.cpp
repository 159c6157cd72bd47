/*
 * Text without a digit, such as an empty field, counts as not entered.
 */
#include "common/TrackerNumber.h"

#include <algorithm>

bool TrackerNumberEntered(const std::string& number) {
  if (number == kDesignTrackerNumber) return false;
  return std::any_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}
