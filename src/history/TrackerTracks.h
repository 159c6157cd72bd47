#pragma once
// Each tracker's track log, and its track read back at start.
//
// Every tracker has a folder of its own for its day files (TrackLog's
// track-YYYY-MM-DD.gpx): the first tracker keeps the history folder itself,
// where its log always was, and each further tracker takes history/<id>.
// One file per tracker and day, rather than one file per day with a <trk>
// per tracker, because TrackLog writes one track per file and stays as it
// is; a tracker that is removed or renamed leaves its files whole and apart;
// and every GPX program shows a tracker's day as one track without having to
// tell trackers apart inside a file.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "history/GpxTrack.h"

// The folder of the tracker's day files below historyRoot (normally the
// working directory's "history"); empty for an id that may not name a folder.
std::string TrackLogFolderOf(const std::string& historyRoot, const std::string& trackerId);

// Creates the tracker's folder, and historyRoot before it, as needed: TrackLog
// makes its own folder but not the one above. 0 or the errno of the failing
// step (EINVAL for an id that may not name a folder).
int MakeTrackLogFolder(const std::string& historyRoot, const std::string& trackerId);

struct TrackerTrackFolder {
  std::string id;
  std::string folder;  // TrackLogFolderOf
};

struct RecentTrack {
  std::string id;
  // Oldest day first, each day in the order its reports arrived.
  std::vector<TrackPoint> points;
  // Day files that could not be read whole, as sentences (code page 1251);
  // the points read before the fault are kept.
  std::vector<std::string> problems;
};

// The points of the last days × 24 hours before nowUtc of each tracker, in
// the trackers' order: every point whose arrival (or, without one, its own
// time) falls in that span, read with the XML reader from the day files that
// may hold such points; a point with neither time is taken with its file.
// days < 1 reads nothing. keepGoing is asked between files; when it says no,
// the trackers read so far are returned.
std::vector<RecentTrack> ReadRecentTracks(const std::vector<TrackerTrackFolder>& trackers, int days, int64_t nowUtc,
                                          const std::function<bool()>& keepGoing = {});
