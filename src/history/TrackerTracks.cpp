/*
 * Maps trackers to their track folders, creates those folders, and reads back the points of the
 * last days for each tracker. Reading goes tracker by tracker and day file by day file, and a file
 * that fails adds a message to its tracker's track without ending the run.
 */
#include "history/TrackerTracks.h"

#include <sys/stat.h>

#include <QDate>
#include <QDateTime>
#include <cerrno>

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "common/TrackerAddress.h"
#include "history/GpxRead.h"
#include "history/TrackLog.h"

namespace {

constexpr int64_t kSecondsPerDay = 24 * 60 * 60;

// The day file of a local day, named by the track log's own rule.
std::string DayFile(const std::string& folder, const QDate& day) {
  // Noon keeps clear of midnight, so a clock change at the day's edge cannot lead to a
  // neighbouring day's file.
  return TrackLog(folder).PathFor(QDateTime(day, QTime(12, 0)).toSecsSinceEpoch());
}

}  // namespace

std::string TrackLogFolderOf(const std::string& historyRoot, const std::string& trackerId) {
  if (trackerId == kMainTrackerId) return historyRoot;
  // The id becomes part of a path; an empty result means it was refused, and callers must check
  // for that.
  if (!IsSafeTrackerId(trackerId)) return {};
  return historyRoot + "/" + trackerId;
}

int MakeTrackLogFolder(const std::string& historyRoot, const std::string& trackerId) {
  const std::string folder = TrackLogFolderOf(historyRoot, trackerId);
  if (folder.empty()) return EINVAL;
  // The root comes first because mkdir makes one level only. For the main tracker both paths are
  // the same, and the second call ends in EEXIST.
  for (const std::string& path : {historyRoot, folder}) {
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

std::vector<RecentTrack> ReadRecentTracks(const std::vector<TrackerTrackFolder>& trackers, int days, int64_t nowUtc,
                                          const std::function<bool()>& keepGoing) {
  std::vector<RecentTrack> tracks;
  if (days < 1) return tracks;
  // Days are spans of 24 hours back from now, not calendar days: with days = 1 at 15:00,
  // yesterday's file is read too, and the filter below drops its points from before 15:00.
  const int64_t from = nowUtc - int64_t{days} * kSecondsPerDay;
  // Day files are named after the local day of their points' times.
  const QDate firstDay = QDateTime::fromSecsSinceEpoch(from).date();
  const QDate lastDay = QDateTime::fromSecsSinceEpoch(nowUtc).date();
  for (const TrackerTrackFolder& tracker : trackers) {
    if (keepGoing && !keepGoing()) break;
    RecentTrack& track = tracks.emplace_back();
    track.id = tracker.id;
    if (tracker.folder.empty()) continue;
    for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
      const std::string path = DayFile(tracker.folder, day);
      const GpxReadResult result = ReadGpxFile(path,
                                               [&](const TrackPoint& point) {
                                                 // The receive time goes before the point's own; a
                                                 // point with neither is kept.
                                                 const std::optional<int64_t> when =
                                                     point.received ? point.received : point.time;
                                                 if (!when || (*when >= from && *when <= nowUtc))
                                                   track.points.push_back(point);
                                               },
                                               {});
      // A day without a file is normal. After other errors the points already taken stay in the
      // track.
      if (result.err != 0 && result.err != ENOENT) {
        track.problems.push_back(
            WithArgs(TrCp("TrackerTracks", "Трек не прочитан целиком из файла %1: %2."), {path, result.reason}));
      }
    }
  }
  return tracks;
}
