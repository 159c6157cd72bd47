/*
 * Writes track points as GPX elements, one line each, and reads such lines back by plain text
 * search, without an XML parser. GpxPointLine does the writing, and EncodeGpx sets its lines
 * between head and tail; ParseGpxPointLine looks for the same elements by name. The two must
 * change together: an element name, the attribute quotes or the unit of speed altered on one side
 * is lost or misread on the other. Notes are code page 1251 in memory and UTF-8 in the document.
 */
#include "history/GpxTrack.h"

#include <charconv>
#include <cmath>

#include "common/Cp1251.h"
#include "history/TrackTime.h"

namespace {

constexpr double kSecondsPerHour = 3600;
constexpr double kMetresPerKm = 1000;

// Fixed-point text without trailing zeros: 52.276246 at 7 decimals is first 52.2762460 and then
// loses its last 0, while 180.0000000 loses its zeros and then the bare point. to_chars ignores
// the locale, so the separator is a point whatever the user's settings.
std::string Fixed(double value, int decimals) {
  // Room for the largest double in full: a speed read from a file may be anything.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return "0";
  std::string text(buffer, result.ptr);
  // Zeros may go only after a point; 100 written with no decimals would otherwise shrink to 1.
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative value such as -0.00000001 rounds to -0.0000000, which the trimming leaves as
  // -0.
  if (text == "-0") text = "0";
  return text;
}

// UTF-8 text for an element: the five markup characters escaped, and every
// control character a blank, since XML forbids most of them and a line end
// would split the point's line.
std::string Escaped(const std::string& cp1251) {
  std::string out;
  for (char c : FromCp1251(cp1251).toStdString()) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // Without the cast, a signed char would make the UTF-8 bytes from 0x80 up negative, and
        // letters outside ASCII would turn into blanks.
        out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
  }
  return out;
}

// Undoes Escaped in a single pass. It steps past an entity once replaced, so &amp;lt; comes back
// as &lt; and is not unescaped a second time. An ampersand that begins none of the five entities
// stays as it is.
std::string Unescaped(std::string_view utf8) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities) {
      if (utf8.substr(i, entity.size()) == entity) {
        out += c;
        i += entity.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += utf8[i++];
  }
  return ToCp1251(QString::fromStdString(out));
}

std::string Element(std::string_view name, const std::string& text) {
  return "<" + std::string(name) + ">" + text + "</" + std::string(name) + ">";
}

// The text between <name> and </name>, if the line has the element.
std::optional<std::string_view> ElementText(std::string_view line, std::string_view name) {
  const std::string open = "<" + std::string(name) + ">";
  const std::string close = "</" + std::string(name) + ">";
  // A note cannot pass for an element here, because Escaped leaves no bare < in it.
  const size_t start = line.find(open);
  if (start == std::string_view::npos) return std::nullopt;
  const size_t from = start + open.size();
  const size_t end = line.find(close, from);
  if (end == std::string_view::npos) return std::nullopt;
  return line.substr(from, end - from);
}

// The blank before the name keeps it from matching the end of a longer attribute name. The value
// must stand in double quotes.
std::optional<std::string_view> AttributeText(std::string_view tag, std::string_view name) {
  const std::string key = " " + std::string(name) + "=\"";
  const size_t start = tag.find(key);
  if (start == std::string_view::npos) return std::nullopt;
  const size_t from = start + key.size();
  const size_t end = tag.find('"', from);
  if (end == std::string_view::npos) return std::nullopt;
  return tag.substr(from, end - from);
}

// The whole text must be a finite number: an empty text, 12abc, inf and nan are refused, and so is
// a leading blank or plus sign. value may have changed even when the result is false.
bool ParseNumber(std::string_view text, double& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

}  // namespace

std::string GpxDegrees(double value) { return Fixed(value, 7); }

std::string GpxHead() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"Plover\" xmlns=\"http://www.topografix.com/GPX/1/1\""
         " xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v2\""
         " xmlns:plover=\"https://plover.example.org/xmlns/track/1\">\n"
         "<trk>\n<name>Plover</name>\n<trkseg>\n";
}

std::string GpxTail() { return std::string(kGpxSegmentEnd) + "\n</trk>\n</gpx>\n"; }

std::string GpxPointLine(const TrackPoint& point) {
  std::string line = "<trkpt lat=\"" + GpxDegrees(point.lat) + "\" lon=\"" + GpxDegrees(point.lon) + "\">";
  // Children in the order the GPX schema gives them.
  if (point.time) line += Element("time", GpxTimeText(*point.time));
  if (!point.note.empty()) line += Element("desc", Escaped(point.note));
  // Only a missing fix is written; a line without this element reads back as valid, the default of
  // TrackPoint.
  if (!point.valid) line += Element("fix", "none");
  if (point.speedKmh || point.received) {
    line += "<extensions>";
    if (point.speedKmh) {
      // 36 km/h becomes 36 * 1000 / 3600 = 10 metres per second; ParseGpxPointLine applies the
      // inverse.
      const double metresPerSecond = *point.speedKmh * kMetresPerKm / kSecondsPerHour;
      line += "<gpxtpx:TrackPointExtension>" + Element("gpxtpx:speed", Fixed(metresPerSecond, 6)) +
              "</gpxtpx:TrackPointExtension>";
    }
    if (point.received) line += Element("plover:received", GpxTimeText(*point.received));
    line += "</extensions>";
  }
  return line + "</trkpt>\n";
}

bool ParseGpxPointLine(std::string_view line, TrackPoint& point) {
  if (!line.starts_with("<trkpt ")) return false;
  const size_t tagEnd = line.find('>');
  if (tagEnd == std::string_view::npos) return false;
  const std::string_view tag = line.substr(0, tagEnd);
  const auto lat = AttributeText(tag, "lat");
  const auto lon = AttributeText(tag, "lon");
  // Filled aside and copied out at the end, so a refused line leaves the caller's point untouched.
  TrackPoint p;
  if (!lat || !lon || !ParseNumber(*lat, p.lat) || !ParseNumber(*lon, p.lon)) return false;
  if (std::fabs(p.lat) > 90 || std::fabs(p.lon) > 180) return false;
  if (const auto time = ElementText(line, "time")) p.time = ParseGpxTime(*time);
  if (const auto received = ElementText(line, "plover:received")) p.received = ParseGpxTime(*received);
  if (const auto desc = ElementText(line, "desc")) p.note = Unescaped(*desc);
  if (const auto fix = ElementText(line, "fix")) p.valid = *fix != "none";
  double speed = 0;
  // A speed that does not parse is left unset and does not cost the point; only a bad position
  // does that.
  if (const auto text = ElementText(line, "gpxtpx:speed"); text && ParseNumber(*text, speed)) {
    p.speedKmh = speed * kSecondsPerHour / kMetresPerKm;
  }
  point = p;
  return true;
}

std::string EncodeGpx(const std::vector<TrackPoint>& points) {
  std::string out = GpxHead();
  for (const TrackPoint& point : points) out += GpxPointLine(point);
  return out + GpxTail();
}
