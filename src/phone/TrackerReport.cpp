#include "phone/TrackerReport.h"

#include "common/Text.h"
#include "coords/CoordText.h"
#include "phone/SmsText.h"

namespace {

const std::string kLatMark = "Latitude = ";
const std::string kLonMark = "Longitude = ";
const std::string kSpeedMark = "Speed = ";
const std::string kDeviceOverMark = "Device Over ";
const std::string kLastMark = "Last:";
constexpr int kExtraWidth = 10;

bool IsCoordChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }

struct Dms {
  double degrees = 0, minutes = 0, seconds = 0;
  double Value() const { return degrees + minutes / 60 + seconds / 3600; }
  bool IsZero() const { return degrees == 0 && minutes == 0 && seconds == 0; }
};

// Reads degrees, minutes and seconds at fixed places of the text that starts at 1-based position
// start; the degree field is degreeWidth wide and each field is followed by one separator character.
bool ReadDms(const std::string& text, long long start, int degreeWidth, Dms& out) {
  const long long minutesAt = start + degreeWidth + 1;
  const long long secondsAt = minutesAt + 3;
  return TryParseFloat(Copy(text, start, degreeWidth), out.degrees) &&
         TryParseFloat(Copy(text, minutesAt, 2), out.minutes) && TryParseFloat(Copy(text, secondsAt, 5), out.seconds);
}

std::string LastNote(const std::string& text) { return Contains(text, kLastMark) ? ",Last" : ""; }

// Latitude at position latAt and longitude at lonAt (1-based), each as degrees minutes seconds.
bool ReadPosition(const std::string& text, long long latAt, long long lonAt, TrackerReport& out) {
  Dms lat, lon;
  if (!ReadDms(text, latAt, 2, lat)) return false;
  out.lat = DecimalDegreeText(lat.Value());
  if (!ReadDms(text, lonAt, 3, lon)) return false;
  out.lon = DecimalDegreeText(lon.Value());
  return true;
}

}  // namespace

bool ParseTrReport(const std::string& text, TrackerReport& out) {
  out.extra.clear();
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return out.ok = false;
  size_t from = comma;
  while (from > 0 && IsCoordChar(text[from - 1])) --from;
  size_t to = comma + 1;
  while (to < text.size() && IsCoordChar(text[to])) ++to;
  out.lat = text.substr(from, comma - from);
  out.lon = text.substr(comma + 1, to - comma - 1);
  return out.ok = true;
}

bool ParseLatLonReport(const std::string& text, TrackerReport& out) {
  const long long latAt = static_cast<long long>(Pos(kLatMark, text));
  const long long lonAt = static_cast<long long>(Pos(kLonMark, text));
  if (latAt == 0 || lonAt == 0) return out.ok = false;
  const long long latStart = latAt + static_cast<long long>(kLatMark.size());
  const long long lonStart = lonAt + static_cast<long long>(kLonMark.size());

  // A tracker without a fix reports a zero longitude. Only an all-zero longitude means that: a
  // longitude whose degrees read 000 is a real position near the prime meridian.
  Dms lon;
  if (ReadDms(text, lonStart, 3, lon) && lon.IsZero()) return out.ok = false;

  if (!ReadPosition(text, latStart, lonStart, out)) return out.ok = false;
  const long long speedAt = static_cast<long long>(Pos(kSpeedMark, text));
  out.extra = speedAt == 0 ? "" : Copy(text, speedAt + static_cast<long long>(kSpeedMark.size()), kExtraWidth);
  out.extra += LastNote(text);
  return out.ok = true;
}

bool ParseDeviceOverReport(const std::string& text, TrackerReport& out) {
  if (Contains(text, "000 00 00")) return out.ok = false;
  const long long slashAt = static_cast<long long>(Pos("!/", text));
  const long long commaAt = static_cast<long long>(Pos(",", text));
  if (slashAt == 0 || commaAt == 0) return out.ok = false;
  if (!ReadPosition(text, slashAt + 2, commaAt + 1, out)) return out.ok = false;
  const long long secondComma = NthPos(",", text, 2);
  out.extra = secondComma == 0 ? "" : Copy(text, secondComma + 1, kExtraWidth);
  out.extra += LastNote(text);
  return out.ok = true;
}

TrackerReport ParseTrackerReport(const std::string& text) {
  TrackerReport report;
  if (Contains(text, "TR101") || Contains(text, "TR102")) ParseTrReport(text, report);
  if (Contains(text, kLonMark)) ParseLatLonReport(text, report);
  if (Contains(text, kDeviceOverMark)) ParseDeviceOverReport(text, report);
  return report;
}
