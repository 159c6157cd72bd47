/*
 * Turns coordinate text into decimal degrees and back. On the way in, MaskedToDegrees fills blank
 * digit positions through NormalizeMaskedText, tells the notation from the blanks left over, reads
 * each part with ValueOf and writes the sum through DecimalDegreeText. On the way out,
 * ToDegMinText and ToDegMinSecText split a decimal value, and FormatFixed rounds and pads the
 * parts. Unreadable text counts as 0 in these conversions; a caller that must tell it from a real
 * zero needs the result of TryParseFloat.
 */
#include "coords/CoordText.h"

#include <langinfo.h>
#include <locale.h>

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "common/Text.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Moves i past the digits, so the caller goes on at the first character that is not one; the run
// may be empty.
std::string_view DigitRun(std::string_view s, size_t& i) {
  size_t from = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  return s.substr(from, i - from);
}

// Parses "[sign]digits[<sep>digits][(e|E)[sign]digits]" covering all of s. The number is rebuilt
// with '.' before conversion, so the conversion itself never depends on a locale.
bool ParseNumber(std::string_view s, char sep, double& value) {
  size_t i = 0;
  bool negative = false;
  // The sign is taken off here and applied at the end, since from_chars rejects a leading '+'.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string_view whole = DigitRun(s, i);
  std::string_view fraction;
  if (i < s.size() && s[i] == sep) {
    ++i;
    fraction = DigitRun(s, i);
  }
  // One side of the separator may be missing, so ".5" and "5." are numbers, but a lone separator
  // is not.
  if (whole.empty() && fraction.empty()) return false;
  std::string_view exponent;
  bool negativeExponent = false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
    exponent = DigitRun(s, i);
    if (exponent.empty()) return false;
  }
  // Anything left over fails the whole text; a number followed by other characters is never read
  // in part.
  if (i != s.size()) return false;

  std::string plain(whole.empty() ? "0" : whole);
  plain += '.';
  plain += fraction.empty() ? "0" : fraction;
  if (!exponent.empty()) {
    plain += negativeExponent ? "e-" : "e";
    plain += exponent;
  }
  double v = 0;
  auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v, std::chars_format::general);
  // "1e-400" becomes 0 here, while "1e400" falls to the next branch and fails.
  if (ec == std::errc::result_out_of_range && negativeExponent) {
    v = 0;  // too small to hold: it reads as zero rather than as garbage
  } else if (ec != std::errc() || end != plain.data() + plain.size()) {
    return false;
  }
  value = negative ? -v : v;
  return true;
}

std::string_view TrimLeft(std::string_view s) {
  size_t i = s.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string_view() : s.substr(i);
}

std::string_view Trim(std::string_view s) {
  s = TrimLeft(s);
  size_t j = s.find_last_not_of(' ');
  return j == std::string_view::npos ? std::string_view() : s.substr(0, j + 1);
}

// The user's decimal separator, looked up once; the process locale is never touched, since other
// threads read it at the same time.
char UserDecimalSeparator() {
  static const char separator = [] {
    char result = '.';
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return result;
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    // A separator longer than one byte cannot be held in a char, so '.' stays. The character is
    // copied out before freelocale ends the life of radix.
    if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') result = radix[0];
    freelocale(loc);
    return result;
  }();
  return separator;
}

// Fixed-point text of value with the given decimals and at least minIntDigits integer digits
// (zero-padded after any sign); "." whatever the locale.
std::string FormatFixed(double value, int decimals, int minIntDigits) {
  // Room for the largest double, which has 309 integer digits, with its sign, point and the few
  // decimals used here.
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "0";
  std::string text(buf, end);
  bool negative = !text.empty() && text[0] == '-';
  if (negative && text.find_first_not_of("-0.") == std::string::npos) {
    // A value that rounds to zero is shown without a sign.
    text.erase(0, 1);
    negative = false;
  }
  size_t digitsStart = negative ? 1 : 0;
  size_t point = text.find('.');
  size_t intDigits = (point == std::string::npos ? text.size() : point) - digitsStart;
  // The digit test keeps zeros out of "inf" and "nan". With three integer digits asked for, "-5"
  // becomes "-005".
  if (intDigits < static_cast<size_t>(minIntDigits) && IsDigit(text[digitsStart])) {
    text.insert(digitsStart, static_cast<size_t>(minIntDigits) - intDigits, '0');
  }
  return text;
}

double ValueOf(const std::string& text) {
  double v = 0;
  TryParseFloat(text, v);
  return v;
}

// Degrees get two digits when the mask's first blank is its third character, as in the latitude
// masks "99 99.9999" and "99 99 99.99"; otherwise three.
int DegreeWidth(const std::string& mask) {
  // With the '!' left in, the blank of a latitude mask would be fourth and the mask would pass for
  // a longitude one.
  std::string body = (!mask.empty() && mask[0] == '!') ? mask.substr(1) : mask;
  return Pos(" ", body) == 3 ? 2 : 3;
}

}  // namespace

bool TryParseFloat(const std::string& text, double& value, char localeDecimalSeparator) {
  value = 0;
  double v = 0;
  // The '.' reading goes first, so "12.5" means the same for every user; "12,5" fails it and is
  // read as 12.5 where the separator is a comma.
  if (ParseNumber(TrimLeft(text), '.', v) || ParseNumber(Trim(text), localeDecimalSeparator, v)) {
    value = v;
    return true;
  }
  return false;
}

bool TryParseFloat(const std::string& text, double& value) {
  return TryParseFloat(text, value, UserDecimalSeparator());
}

std::string NormalizeMaskedText(const std::string& text, const std::string& mask) {
  std::string_view body = mask;
  if (!body.empty() && body[0] == '!') body.remove_prefix(1);
  std::string result = text;
  for (size_t i = 0; i < result.size() && i < body.size(); ++i) {
    // Blanks that separate the parts stand where the mask has no '9' and must survive, since
    // MaskedToDegrees counts them. " 5 30.0000" becomes "05 30.0000".
    if (body[i] == '9' && result[i] == ' ') result[i] = '0';
  }
  return result;
}

std::string MaskedToDegrees(const std::string& text, const std::string& mask) {
  const std::string t = NormalizeMaskedText(text, mask);
  size_t blanks = 0;
  for (char c : t) blanks += c == ' ' ? 1 : 0;
  // Two-digit degrees put the first separator in the third place; this shifts the start of every
  // later part by one.
  const bool twoDigitDegrees = t.size() >= 3 && t[2] == ' ';
  double value = 0;
  if (blanks == 0) {
    value = ValueOf(t);
  } else if (blanks == 1) {
    // "55 30.0000" gives 30 / 60 + 55 = 55.5; "037 30.0000" gives 37.5.
    value = twoDigitDegrees ? ValueOf(Copy(t, 4, 7)) / 60 + ValueOf(Copy(t, 1, 2))
                            : ValueOf(Copy(t, 5, 7)) / 60 + ValueOf(Copy(t, 1, 3));
  } else if (blanks == 2) {
    // "55 30 36.00" gives 30 / 60 + 55 + 36 / 3600 = 55.51.
    value = twoDigitDegrees ? ValueOf(Copy(t, 4, 2)) / 60 + ValueOf(Copy(t, 1, 2)) + ValueOf(Copy(t, 7, 5)) / 3600
                            : ValueOf(Copy(t, 5, 2)) / 60 + ValueOf(Copy(t, 1, 3)) + ValueOf(Copy(t, 8, 5)) / 3600;
  } else {
    return "0";
  }
  return DecimalDegreeText(value);
}

std::string HemisphereSign(const std::string& text) {
  switch (static_cast<unsigned char>(text.empty() ? '+' : text[0])) {
    case '-':
    case 'S':
    case 's':
    case 'W':
    case 'w':
    case 0xDE:  // Ю
    case 0xFE:  // ю
    case 0xC7:  // З
    case 0xE7:  // з
      return "-";
    default:
      return "";
  }
}

std::string ToDegMinText(const std::string& decimalText, const std::string& mask) {
  const double x = ValueOf(decimalText);
  const double degrees = std::trunc(x);
  // For 55.5 the remainder 0.5 makes 30 minutes, shown as "55 30.0000" with a latitude mask.
  const double minutes = (x - degrees) * 60;
  return FormatFixed(degrees, 0, DegreeWidth(mask)) + " " + FormatFixed(minutes, 4, 2);
}

std::string ToDegMinSecText(const std::string& decimalText, const std::string& mask) {
  const double x = ValueOf(decimalText);
  const double degrees = std::trunc(x);
  const double m = (x - degrees) * 60;
  // For 55.51, m is about 30.6: the whole part gives 30 minutes and the rest 36 seconds, shown as
  // "55 30 36.00".
  const double seconds = (m - std::trunc(m)) * 60;
  const double minutes = std::trunc(m);
  return FormatFixed(degrees, 0, DegreeWidth(mask)) + " " + FormatFixed(minutes, 0, 2) + " " +
         FormatFixed(seconds, 2, 2);
}

std::string DecimalDegreeText(double value) {
  std::string text = FormatFixed(value, 6, 1);
  // TryParseFloat skips leading blanks, so padded text can be read back.
  if (text.size() < 8) text.insert(0, 8 - text.size(), ' ');
  return text;
}
