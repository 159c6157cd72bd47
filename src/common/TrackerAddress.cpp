/*
 * Reduces phone numbers to a key of trailing digits for comparison and checks ids against plain
 * ASCII ranges.
 */
#include "common/TrackerAddress.h"

std::string TrackerNumberKey(const std::string& number) {
  std::string digits;
  for (char c : number) {
    if (c >= '0' && c <= '9') digits += c;
  }
  // The eleven digits of "89161234567" lose the first and give "9161234567"; a shorter number is
  // its own whole key.
  return digits.size() > kComparedNumberDigits ? digits.substr(digits.size() - kComparedNumberDigits) : digits;
}

bool SameTrackerNumber(const std::string& a, const std::string& b) {
  const std::string key = TrackerNumberKey(a);
  return !key.empty() && key == TrackerNumberKey(b);
}

bool IsSafeTrackerId(const std::string& id) {
  if (id.empty() || id.size() > 32) return false;
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}
