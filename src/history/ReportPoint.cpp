/*
 * Builds a track point from the parts of a report, with the speed taken out of its extra text.
 */
#include "history/ReportPoint.h"

#include <charconv>
#include <cmath>

#include "history/TrackTime.h"

std::optional<double> SpeedKmhOfExtra(const std::string& extra) {
  // Works backwards from the first km/h, over blanks and then over digits and points, so "A 012.5
  // km/h" gives 12.5. With no digits there, or two points as in 1.2.5, there is no speed.
  const size_t unit = extra.find("km/h");
  if (unit == std::string::npos) return std::nullopt;
  size_t end = unit;
  while (end > 0 && extra[end - 1] == ' ') --end;
  size_t start = end;
  while (start > 0 && ((extra[start - 1] >= '0' && extra[start - 1] <= '9') || extra[start - 1] == '.')) --start;
  double value = 0;
  const auto [stop, ec] = std::from_chars(extra.data() + start, extra.data() + end, value);
  if (start == end || ec != std::errc() || stop != extra.data() + end || !std::isfinite(value)) return std::nullopt;
  return value;
}

TrackPoint ReportTrackPoint(double lat, double lon, const std::string& extra, bool valid,
                            const std::string& smsTimeStamp, int64_t receivedUtc) {
  TrackPoint point;
  point.lat = lat;
  point.lon = lon;
  // When the SMS time stamp gives no time, the time of receipt stands in, so the point always has
  // one.
  point.time = SmsTimeStampUtc(smsTimeStamp).value_or(receivedUtc);
  point.received = receivedUtc;
  point.speedKmh = SpeedKmhOfExtra(extra);
  point.valid = valid;
  point.note = extra;
  return point;
}
