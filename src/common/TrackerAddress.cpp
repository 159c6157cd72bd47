#include "common/TrackerAddress.h"

std::string TrackerNumberKey(const std::string& number) {
  std::string digits;
  for (char c : number) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits.size() > kComparedNumberDigits ? digits.substr(digits.size() - kComparedNumberDigits) : digits;
}

bool SameTrackerNumber(const std::string& a, const std::string& b) {
  const std::string key = TrackerNumberKey(a);
  return !key.empty() && key == TrackerNumberKey(b);
}
