/*
 * Turns history lines into track points in two passes. The first reads each line's position and
 * time of day and files the point under its rounded position; the second goes through the track
 * log once and copies time, speed, fix and note from logged points that match in place and time.
 * The map refers to points by index, so the vector may grow while it is filled, and several lines
 * at one position stay separate entries.
 */
#include "history/GpxExport.h"

#include <QDateTime>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "history/HistoryLines.h"
#include "history/LinePosition.h"
#include "history/TrackLog.h"

namespace {

// A line's time of day and the report's arrival are taken a moment apart.
constexpr int kArrivalSlackSeconds = 5;
constexpr int kSecondsPerDay = 24 * 60 * 60;

struct Key {
  int64_t lat, lon;
  bool operator==(const Key&) const = default;
};

struct KeyHash {
  size_t operator()(const Key& k) const { return std::hash<int64_t>()(k.lat * 1000003 ^ k.lon); }
};

// Rounds to whole millionths of a degree, so 52.2762461 and 52.276246 share the key 52276246.
// Lines and logged points must both go through it to meet.
Key KeyOf(double lat, double lon) { return {std::llround(lat * 1e6), std::llround(lon * 1e6)}; }

struct Wanted {
  size_t index;  // into the points
  std::optional<QTime> timeOfDay;
  int bestGap = kSecondsPerDay;  // of the logged point taken so far
};

// The shorter way round the clock: 23:59:58 and 00:00:01 differ by 86397 seconds, so the gap is
// 86400 - 86397 = 3.
int GapSeconds(const QTime& a, const QTime& b) {
  const int d = std::abs(a.secsTo(b));
  return std::min(d, kSecondsPerDay - d);
}

}  // namespace

std::vector<TrackPoint> HistoryTrackPoints(const HistoryLines& lines, const QLocale& locale, const TrackLog& log) {
  std::vector<TrackPoint> points;
  std::unordered_multimap<Key, Wanted, KeyHash> wanted;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string line(lines[i]);
    TrackPoint point;
    if (!HistoryLinePosition(line, point.lat, point.lon)) continue;
    wanted.emplace(KeyOf(point.lat, point.lon), Wanted{points.size(), HistoryLineTime(line, locale)});
    points.push_back(point);
  }
  if (wanted.empty()) return points;
  log.ForEachPoint([&](const TrackPoint& logged) {
    if (!logged.received) return;
    // Local time of day, to compare with the line's text, which carries no zone.
    const QTime arrival = QDateTime::fromSecsSinceEpoch(*logged.received).time();
    auto [from, to] = wanted.equal_range(KeyOf(logged.lat, logged.lon));
    for (auto it = from; it != to; ++it) {
      Wanted& w = it->second;
      if (!w.timeOfDay) continue;
      const int gap = GapSeconds(*w.timeOfDay, arrival);
      // Later days win a tie: the list is most likely today's.
      if (gap > kArrivalSlackSeconds || gap > w.bestGap) continue;
      w.bestGap = gap;
      TrackPoint& point = points[w.index];
      point.time = logged.time;
      point.received = logged.received;
      point.speedKmh = logged.speedKmh;
      point.valid = logged.valid;
      point.note = logged.note;
    }
  });
  return points;
}
