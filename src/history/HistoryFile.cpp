#include "history/HistoryFile.h"

#include <charconv>

#include "common/Cp1251.h"
#include "common/Text.h"

namespace {

bool IsSign(char c) { return c == '-' || c == '+'; }

// The text without a leading sign; hadSign and negative tell what that sign was.
std::string Unsigned(const std::string& text, bool& negative, bool& hadSign) {
  hadSign = !text.empty() && IsSign(text[0]);
  negative = hadSign && text[0] == '-';
  return hadSign ? text.substr(1) : text;
}

// Digits and a point only: anything else reads as 0.
double ValueOf(const std::string& text) {
  if (text.find_first_not_of("0123456789.") != std::string::npos) return 0;
  double value = 0;
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  return ec == std::errc() && stop == end ? value : 0;
}

}  // namespace

std::string ComposeHistoryLine(const std::string& lat, const std::string& lon, const std::string& extra,
                               const std::string& time) {
  return lat + " " + lon + " (" + extra + ") " + time;
}

QString TimeOfDayFormat(const QString& longTimeFormat) {
  // "t" .. "tttt" are the zone; quoted text is literal and stays.
  QString out;
  bool quoted = false;
  for (QChar c : longTimeFormat) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') continue;
    out += c;
  }
  out = out.trimmed();
  return out.isEmpty() ? QStringLiteral("HH:mm:ss") : out;
}

std::string HistoryTimeText(const QLocale& locale, const QTime& time) {
  return ToCp1251(locale.toString(time, TimeOfDayFormat(locale.timeFormat(QLocale::LongFormat))).trimmed());
}

std::string EncodeHistory(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::vector<std::string> DecodeHistory(const std::string& bytes) {
  std::vector<std::string> lines;
  const std::string text = bytes.substr(0, bytes.find('\0'));
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

bool SplitHistoryLine(const std::string& line, std::string& lat, std::string& lon) {
  const long long first = static_cast<long long>(Pos(" ", line));
  if (first == 0) return false;
  const long long second = NthPos(" ", line, 2);
  if (second == 0) return false;
  lat = Copy(line, 1, first - 1);
  lon = Copy(line, first + 1, second - first - 1);
  return true;
}

std::string HistoryCoordText(const std::string& text, bool southOrWest) {
  const size_t first = text.find_first_not_of(' ');
  const std::string trimmed = first == std::string::npos ? std::string() : text.substr(first);
  return southOrWest ? "-" + trimmed : trimmed;
}

bool ReadHistoryPosition(const std::string& line, HistoryPosition& out) {
  std::string lat, lon;
  if (!SplitHistoryLine(line, lat, lon)) return false;
  bool south = false, west = false, latSigned = false, lonSigned = false;
  out.lat = Unsigned(lat, south, latSigned);
  out.lon = Unsigned(lon, west, lonSigned);
  out.latitude = south ? -ValueOf(out.lat) : ValueOf(out.lat);
  out.longitude = west ? -ValueOf(out.lon) : ValueOf(out.lon);
  const bool signedLine = latSigned || lonSigned;
  out.latHemisphere = signedLine ? (south ? 'S' : 'N') : 0;
  out.lonHemisphere = signedLine ? (west ? 'W' : 'E') : 0;
  return true;
}
