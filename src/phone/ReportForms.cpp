#include "phone/ReportForms.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "coords/CoordText.h"

namespace {

using std::string_view;

constexpr size_t kMaxIntegerDigits = 3;
constexpr size_t kMaxExtraWord = 16;
constexpr double kMaxLatitude = 90;
constexpr double kMaxLongitude = 180;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAlnum(char c) { return IsDigit(c) || IsLetter(c); }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) { return IsBlank(c) || c == '\r' || c == '\n'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(string_view s, size_t at, string_view word) {
  if (at > s.size() || s.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (Lower(s[at + i]) != word[i]) return false;
  }
  return true;
}

bool ContainsNoCase(string_view s, string_view word) {
  for (size_t at = 0; at < s.size(); ++at) {
    if (StartsWithNoCase(s, at, word)) return true;
  }
  return false;
}

size_t SkipBlanks(string_view s, size_t at) {
  while (at < s.size() && IsBlank(s[at])) ++at;
  return at;
}

// Where the value of the first "<name>:" stands (after the colon and any blanks), for any of the
// names, compared without case; a name must not continue a word, so "Flat:" is no "lat:".
// npos when none is there.
size_t FindLabel(string_view s, std::initializer_list<string_view> names) {
  for (size_t at = 0; at < s.size(); ++at) {
    if (at > 0 && IsLetter(s[at - 1])) continue;
    for (string_view name : names) {
      if (!StartsWithNoCase(s, at, name)) continue;
      const size_t colon = SkipBlanks(s, at + name.size());
      if (colon < s.size() && s[colon] == ':') return SkipBlanks(s, colon + 1);
    }
  }
  return string_view::npos;
}

// A whole word from at: up to a blank, line end, comma or semicolon.
string_view WordAt(string_view s, size_t at) {
  size_t end = at;
  while (end < s.size() && !IsSpace(s[end]) && s[end] != ',' && s[end] != ';') ++end;
  return s.substr(at, end - at);
}

enum class Axis { kLatitude, kLongitude };

struct Coordinate {
  double value = 0;
  char hemisphere = 0;
  bool notCurrent = false;
  size_t decimals = 0;
  size_t end = 0;
};

char HemisphereOfSign(char sign, Axis axis) {
  const bool negative = sign == '-';
  return axis == Axis::kLatitude ? (negative ? 'S' : 'N') : (negative ? 'W' : 'E');
}

// What may follow a number: the end, a blank or line end, a list separator, a link's next parameter
// or its escaped comma or blank. Anything else (a letter, a second point) means the number is not one.
bool EndsNumber(string_view s, size_t at) {
  if (at == s.size()) return true;
  const char c = s[at];
  if (IsSpace(c) || c == ',' || c == ';' || c == '&') return true;
  return StartsWithNoCase(s, at, "%2c") || StartsWithNoCase(s, at, "%20");
}

// Reads [A|V][letter or sign]digits[.digits] at s[at].
bool ReadCoordinate(string_view s, size_t at, Axis axis, Coordinate& out) {
  out = {};
  if (at < s.size() && (s[at] == 'A' || s[at] == 'V')) out.notCurrent = s[at++] == 'V';
  const char positive = axis == Axis::kLatitude ? 'N' : 'E';
  const char negative = axis == Axis::kLatitude ? 'S' : 'W';
  bool south = false;
  if (at < s.size() && (s[at] == positive || s[at] == negative || s[at] == '+' || s[at] == '-')) {
    const char mark = s[at++];
    out.hemisphere = mark == '+' || mark == '-' ? HemisphereOfSign(mark, axis) : mark;
    south = out.hemisphere == negative;
  }
  const size_t digitsAt = at;
  while (at < s.size() && IsDigit(s[at])) ++at;
  const size_t integerDigits = at - digitsAt;
  if (integerDigits == 0 || integerDigits > kMaxIntegerDigits) return false;
  if (at < s.size() && s[at] == '.') {
    const size_t fractionAt = ++at;
    while (at < s.size() && IsDigit(s[at])) ++at;
    out.decimals = at - fractionAt;
    if (out.decimals == 0) return false;
  }
  if (!EndsNumber(s, at)) return false;
  double magnitude = 0;
  if (!TryParseFloat(std::string(s.substr(digitsAt, at - digitsAt)), magnitude, '.')) return false;
  const double limit = axis == Axis::kLatitude ? kMaxLatitude : kMaxLongitude;
  if (magnitude > limit) return false;
  out.value = south ? -magnitude : magnitude;
  out.end = at;
  return true;
}

struct Position {
  Coordinate lat, lon;
};

// Latitude and longitude of a maps link: "?q=" or "&q=", the latitude, a comma (",", "%2c", "%2C"),
// the longitude.
bool ReadMapsLink(string_view s, Position& out) {
  size_t q = s.find("?q=");
  if (q == string_view::npos) q = s.find("&q=");
  if (q == string_view::npos) return false;
  if (!ReadCoordinate(s, q + 3, Axis::kLatitude, out.lat)) return false;
  size_t at = out.lat.end;
  if (at < s.size() && s[at] == ',') {
    ++at;
  } else if (StartsWithNoCase(s, at, "%2c")) {
    at += 3;
  } else {
    return false;
  }
  return ReadCoordinate(s, at, Axis::kLongitude, out.lon);
}

// "Lat:" and "Lon:" (or "latitude", "long", "lng", "longitude"), on one line or on several.
bool ReadLabels(string_view s, Position& out) {
  const size_t latAt = FindLabel(s, {"latitude", "lat"});
  const size_t lonAt = FindLabel(s, {"longitude", "long", "lon", "lng"});
  if (latAt == string_view::npos || lonAt == string_view::npos) return false;
  return ReadCoordinate(s, latAt, Axis::kLatitude, out.lat) && ReadCoordinate(s, lonAt, Axis::kLongitude, out.lon);
}

using FormReader = bool (*)(string_view, Position&);
// A reply may hold both, labels and a link to the same position; the labels are read first.
constexpr FormReader kForms[] = {ReadLabels, ReadMapsLink};

bool OnlySpaceFrom(string_view s, size_t at) {
  for (; at < s.size(); ++at) {
    if (!IsSpace(s[at])) return false;
  }
  return true;
}

// A message cut short ends inside its last number: that number then carries fewer decimals than the
// other one ("...,114.01" after "22.538503").
bool LooksCut(string_view s, const Position& p) {
  const Coordinate& last = p.lat.end > p.lon.end ? p.lat : p.lon;
  const Coordinate& other = p.lat.end > p.lon.end ? p.lon : p.lat;
  return OnlySpaceFrom(s, last.end) && last.decimals < other.decimals;
}

bool IsPosition(string_view s, const Position& p) {
  if (p.lat.value == 0 && p.lon.value == 0) return false;
  return !LooksCut(s, p);
}

bool IsDateWord(string_view w) {
  // d{1,4} sep d{1,2} sep d{1,4}, the separator "-" or "/"
  size_t at = 0, groups = 0;
  const size_t maxDigits[] = {4, 2, 4};
  while (groups < 3) {
    const size_t from = at;
    while (at < w.size() && IsDigit(w[at])) ++at;
    if (at == from || at - from > maxDigits[groups]) return false;
    ++groups;
    if (groups == 3) break;
    if (at >= w.size() || (w[at] != '-' && w[at] != '/')) return false;
    ++at;
  }
  return at == w.size();
}

bool IsTimeWord(string_view w) {
  // h{1,2}:mm[:ss]
  size_t colon = w.find(':');
  if (colon == string_view::npos || colon == 0 || colon > 2) return false;
  for (size_t i = 0; i < w.size(); ++i) {
    const bool colonPlace = i == colon || i == colon + 3;
    if (colonPlace ? w[i] != ':' : !IsDigit(w[i])) return false;
  }
  return w.size() == colon + 3 || w.size() == colon + 6;
}

// "date time" or "date" starting at the word at at; empty when the word is no date.
std::string DateTimeAt(string_view s, size_t at) {
  const string_view date = WordAt(s, at);
  if (!IsDateWord(date)) return {};
  const size_t next = at + date.size();
  if (next < s.size() && (s[next] == ' ' || s[next] == ',')) {
    const string_view time = WordAt(s, SkipBlanks(s, next + 1));
    if (IsTimeWord(time)) return std::string(date) + " " + std::string(time);
  }
  return std::string(date);
}

std::string DateTime(string_view s) {
  const size_t labelled = FindLabel(s, {"datetime", "t"});
  if (labelled != string_view::npos) return DateTimeAt(s, labelled);
  // A link's trailer writes the date and time without a label.
  for (size_t at = 0; at < s.size(); ++at) {
    if (at > 0 && !IsSpace(s[at - 1])) continue;
    std::string found = DateTimeAt(s, at);
    if (!found.empty()) return found;
  }
  return {};
}

std::string Speed(string_view s) {
  const size_t at = FindLabel(s, {"speed"});
  return at == string_view::npos ? std::string() : std::string(WordAt(s, at).substr(0, kMaxExtraWord));
}

std::string Extra(string_view s) {
  const std::string speed = Speed(s);
  const std::string when = DateTime(s);
  if (speed.empty() || when.empty()) return speed + when;
  return speed + " " + when;
}

// "V" (void) after a "GPS:" or "Fix:" label.
bool LabelSaysVoid(string_view s, std::initializer_list<string_view> names) {
  const size_t at = FindLabel(s, names);
  return at != string_view::npos && WordAt(s, at) == "V";
}

// "F0": the tracker's own flag for a position without a fix, as a word of its own.
bool HasNoFixFlag(string_view s) {
  for (size_t at = s.find("F0"); at != string_view::npos; at = s.find("F0", at + 1)) {
    const bool startsWord = at == 0 || !IsAlnum(s[at - 1]);
    const bool endsWord = at + 2 == s.size() || !IsAlnum(s[at + 2]);
    if (startsWord && endsWord) return true;
  }
  return false;
}

bool SaysNotCurrent(string_view s, const Position& p) {
  return p.lat.notCurrent || p.lon.notCurrent || LabelSaysVoid(s, {"gps"}) || LabelSaysVoid(s, {"fix"}) ||
         HasNoFixFlag(s) || s.find("Last:") != string_view::npos || ContainsNoCase(s, "no gps");
}

FurtherReport Report(string_view s, const Position& p) {
  FurtherReport r;
  r.ok = true;
  r.latitude = p.lat.value;
  r.longitude = p.lon.value;
  r.lat = DecimalDegreeText(std::fabs(p.lat.value));
  r.lon = DecimalDegreeText(std::fabs(p.lon.value));
  r.hemispheres = {p.lat.hemisphere, p.lon.hemisphere};
  r.extra = Extra(s);
  r.currentFix = !SaysNotCurrent(s, p);
  return r;
}

}  // namespace

FurtherReport ParseFurtherReport(const std::string& text) {
  const string_view s = text;
  for (FormReader read : kForms) {
    Position p;
    if (read(s, p) && IsPosition(s, p)) return Report(s, p);
  }
  return {};
}

bool HasFurtherFormMark(const std::string& text) {
  const string_view s = text;
  if (s.find("?q=") != string_view::npos || s.find("&q=") != string_view::npos) return true;
  if (FindLabel(s, {"latitude", "lat", "longitude", "long", "lon", "lng"}) != string_view::npos) return true;
  return ContainsNoCase(s, "no data") || ContainsNoCase(s, "no gps");
}
