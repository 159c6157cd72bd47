/*
 * Turns a latitude and longitude into one line of text. Degrees keep their sign; the other two
 * notations go through the coordinate fields' own conversions and replace the sign with a
 * hemisphere letter.
 */
#include "coords/PositionText.h"

#include <charconv>
#include <cmath>

#include "common/Cp1251.h"
#include "coords/CoordText.h"

namespace {

std::string SignedDegrees(double value) {
  // The largest double has 309 digits before the point; with sign, point and six decimals that is
  // 317 characters, so the buffer holds any value.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  std::string text(buffer, result.ptr);
  if (text == "-0.000000") text.erase(0, 1);
  return text;
}

std::string InFieldNotation(double value, bool latitude, int notation, const char* positive, const char* negative) {
  // The letter is chosen after rounding: -0.0000004 has the same magnitude text as 0 and gets the
  // positive letter.
  const std::string magnitude = DecimalDegreeText(std::fabs(value));
  // A value that rounds to zero has no hemisphere but the first.
  const bool below = value < 0 && magnitude != DecimalDegreeText(0);
  const std::string letter = below ? Ru(negative) : Ru(positive);
  if (notation == static_cast<int>(CoordNotation::kDegreesMinutes)) {
    return ToDegMinText(magnitude, latitude ? kLatMaskDegMin : kLonMaskDegMin) + " " + letter;
  }
  return ToDegMinSecText(magnitude, latitude ? kLatMaskDegMinSec : kLonMaskDegMinSec) + " " + letter;
}

}  // namespace

std::string PositionText(double lat, double lon, int notation) {
  if (notation != static_cast<int>(CoordNotation::kDegreesMinutes) &&
      notation != static_cast<int>(CoordNotation::kDegreesMinutesSeconds)) {
    return SignedDegrees(lat) + " " + SignedDegrees(lon);
  }
  return InFieldNotation(lat, true, notation, "С", "Ю") + ", " + InFieldNotation(lon, false, notation, "В", "З");
}
