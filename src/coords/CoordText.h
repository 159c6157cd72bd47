#pragma once
// Coordinate texts: the number reader every coordinate text goes through, the reading of a masked
// field's text as decimal degrees, the hemisphere sign and the conversions between notations.
// All functions are pure, never touch the process locale and may run on any thread.
#include <string>

// Edit masks of the two coordinate fields in the three notations.
inline constexpr char kLatMaskDeg[] = "!99.999999;1;0";
inline constexpr char kLonMaskDeg[] = "!999.999999;1;0";
inline constexpr char kLatMaskDegMin[] = "!99 99.9999;1;0";
inline constexpr char kLonMaskDegMin[] = "!999 99.9999;1;0";
inline constexpr char kLatMaskDegMinSec[] = "!99 99 99.99;1;0";
inline constexpr char kLonMaskDegMinSec[] = "!999 99 99.99;1;0";

// Reads "[blanks][sign]digits[.digits][exponent]" exactly; failing that, the same with the user's
// locale decimal separator and blanks allowed on both sides. value is 0 on failure.
bool TryParseFloat(const std::string& text, double& value);
// The same with an explicit locale decimal separator, so the locale reading can be tested anywhere.
bool TryParseFloat(const std::string& text, double& value, char localeDecimalSeparator);

// Field text with every blank at a digit position ('9' of the mask, after a leading '!') made '0'.
std::string NormalizeMaskedText(const std::string& text, const std::string& mask);
// Field text in any of the three notations as a decimal-degree text; "0" for an unknown layout.
std::string MaskedToDegrees(const std::string& text, const std::string& mask);
// "-" for a south or west hemisphere letter (or "-" itself), otherwise the empty text.
std::string HemisphereSign(const std::string& text);
// "dd mm.mmmm" / "ddd mm.mmmm"; the degree width (2 or 3) follows the target mask.
std::string ToDegMinText(const std::string& decimalText, const std::string& mask);
// "dd mm ss.ss" / "ddd mm ss.ss"; only the seconds are rounded, so 59.995 s shows as "60.00".
std::string ToDegMinSecText(const std::string& decimalText, const std::string& mask);
// Fixed six decimals with ".", left-padded with blanks to eight characters.
std::string DecimalDegreeText(double value);
