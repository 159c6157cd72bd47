/*
 * Reads the position and the time of day back out of a history line, and writes a position as a
 * geo URI. Text that does not parse gives no result, and lat and lon then keep their values.
 */
#include "history/LinePosition.h"

#include <cmath>

#include "common/Cp1251.h"
#include "coords/CoordText.h"
#include "history/GpxTrack.h"
#include "history/HistoryFile.h"

bool HistoryLinePosition(const std::string& line, double& lat, double& lon) {
  std::string latText, lonText;
  if (!SplitHistoryLine(line, latText, lonText)) return false;
  double a = 0, b = 0;
  if (!TryParseFloat(latText, a) || !TryParseFloat(lonText, b)) return false;
  // NaN would pass both range comparisons, so it needs the test for finite values.
  if (!std::isfinite(a) || !std::isfinite(b) || std::fabs(a) > 90 || std::fabs(b) > 180) return false;
  lat = a;
  lon = b;
  return true;
}

std::optional<QTime> HistoryLineTime(const std::string& line, const QLocale& locale) {
  // The extra text may hold ") " itself; the time follows the last one.
  const size_t close = line.rfind(") ");
  if (close == std::string::npos) return std::nullopt;
  const QString text = FromCp1251(line.substr(close + 2));
  // HistoryTimeText writes with this same format; a line written under another locale may not read
  // back.
  const QTime time = locale.toTime(text, TimeOfDayFormat(locale.timeFormat(QLocale::LongFormat)));
  if (!time.isValid()) return std::nullopt;
  return time;
}

std::string GeoUri(double lat, double lon) { return "geo:" + GpxDegrees(lat) + "," + GpxDegrees(lon); }
