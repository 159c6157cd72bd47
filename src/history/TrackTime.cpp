/*
 * Converts between time texts and whole UTC seconds. SmsTimeStampUtc trims the stamp, has
 * ReadDateTime check its fixed 17-character part and ReadOffset the rest; a failure in either
 * gives nullopt. GpxTimeText and ParseGpxTime write and read the ISO form used in GPX.
 */
#include "history/TrackTime.h"

#include <QDateTime>
#include <cctype>

namespace {

constexpr int kMaxOffsetQuarters = 56;

// Checks the bounds itself and leaves value untouched on failure.
bool TwoDigits(std::string_view text, size_t at, int& value) {
  if (at + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[at])) ||
      !std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
    return false;
  }
  value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  return true;
}

std::string_view TrimQuotesAndBlanks(std::string_view text) {
  const char* strip = " \t\"";
  const size_t first = text.find_first_not_of(strip);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(strip) - first + 1);
}

// "yy/MM/dd,hh:mm:ss": the separators stand where the modem puts them.
bool ReadDateTime(std::string_view text, QDate& date, QTime& time) {
  static constexpr char kLayout[] = "dd/dd/dd,dd:dd:dd";
  if (text.size() < sizeof kLayout - 1) return false;
  int parts[6] = {};
  for (int i = 0; i < 6; ++i) {
    // Each field takes two digits and a separator, so the fields start at 0, 3, 6, 9, 12 and 15;
    // the last has no separator after it.
    const size_t at = static_cast<size_t>(i) * 3;
    if (!TwoDigits(text, at, parts[i])) return false;
    if (i < 5 && text[at + 2] != kLayout[at + 2]) return false;
  }
  date = QDate(2000 + parts[0], parts[1], parts[2]);
  time = QTime(parts[3], parts[4], parts[5]);
  return date.isValid() && time.isValid();
}

// "+zz" or "-z": quarter hours east of UTC.
bool ReadOffset(std::string_view text, int& quarters) {
  if (text.size() < 2 || text.size() > 3 || (text[0] != '+' && text[0] != '-')) return false;
  int value = 0;
  for (char c : text.substr(1)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  if (value > kMaxOffsetQuarters) return false;
  quarters = text[0] == '-' ? -value : value;
  return true;
}

}  // namespace

std::optional<int64_t> SmsTimeStampUtc(const std::string& stamp) {
  const std::string_view text = TrimQuotesAndBlanks(stamp);
  QDate date;
  QTime time;
  if (!ReadDateTime(text, date, time)) return std::nullopt;
  // ReadDateTime has made sure of the 17 characters, so substr cannot throw.
  const std::string_view rest = text.substr(17);
  if (rest.empty()) return QDateTime(date, time).toSecsSinceEpoch();
  int quarters = 0;
  if (!ReadOffset(rest, quarters)) return std::nullopt;
  // The stamp is local to the network, so an offset east is subtracted: 11:05:09 with "+12" is 12
  // quarters, 10800 seconds, and gives 08:05:09 UTC.
  return QDateTime(date, time, Qt::UTC).toSecsSinceEpoch() - int64_t{quarters} * 15 * 60;
}

std::string GpxTimeText(int64_t utc) {
  return QDateTime::fromSecsSinceEpoch(utc, Qt::UTC).toString(Qt::ISODate).toStdString();
}

// A minus sign counts as an offset only after the "T": in "2026-12-16T11:05:09-03:00" the last one
// is at 19 and the "T" at 10, while without the offset it is at 7 and the text is refused.
std::optional<int64_t> ParseGpxTime(std::string_view text) {
  const QString iso = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  // A time without a zone would be local time to Qt; GPX times always carry one.
  if (!iso.endsWith(u'Z') && !iso.contains(u'+') && iso.lastIndexOf(u'-') <= iso.indexOf(u'T')) return std::nullopt;
  const QDateTime time = QDateTime::fromString(iso, Qt::ISODate);
  if (!time.isValid()) return std::nullopt;
  return time.toSecsSinceEpoch();
}
