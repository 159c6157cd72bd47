#pragma once
// A position as the user reads it under the pointer, in the notation chosen
// for the coordinate fields. Texts are code page 1251.
#include <string>

// The notations of the coordinate fields, as the settings file stores them.
enum class CoordNotation { kDegrees = 1, kDegreesMinutes = 2, kDegreesMinutesSeconds = 3 };

// Degrees: "52.276252 104.281958" and "-33.899994 -70.600001", the text the
// 3 x 3 view shows under its pointer (six decimals, "." whatever the locale,
// no sign on a value that rounds to zero). Degrees and minutes, or degrees,
// minutes and seconds: each value as the fields would show it, with its
// hemisphere letter after it: "52 16.5751 С, 104 16.9175 В". Any other number
// reads as degrees.
std::string PositionText(double lat, double lon, int notation);
