// plover-bench-readback [points per tracker] [trackers] [runs]
//
// Writes a day of track log for each tracker, as the track log writes it,
// and the list file that names them. Then, in one run, the median over the
// runs of: reading those day files alone (the floor: what the worker must
// do), and the whole read-back at start, from the trackers' state asking for
// it until every history holds its lines, with the longest turn of the GUI
// thread's event loop meanwhile (what the user would feel). The machine's
// load is printed before and after.
#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/TrackerState.h"
#include "history/GpxTrack.h"
#include "history/HistoryModel.h"
#include "history/TrackLog.h"
#include "history/TrackerTracks.h"
#include "shell/TrackerListModel.h"
#include "LoadAverage.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// count points over the hours before now, as the track log files them.
void WriteDay(const std::string& folder, int count, int64_t now, double lat) {
  std::string bytes = GpxHead();
  int64_t first = now - 20 * 3600;
  for (int i = 0; i < count; ++i) {
    TrackPoint p;
    p.lat = lat + (i % 1000) * 1e-5;
    p.lon = 37.62 + (i / 1000) * 1e-5;
    p.time = p.received = first + static_cast<int64_t>(i) * 20 * 3600 / count;
    p.speedKmh = 12.5;
    p.note = "012.5 km/h";
    bytes += GpxPointLine(p);
  }
  bytes += GpxTail();
  // Every point falls on the day of the first one or the next: one file will do for the reader,
  // which reads each day's file that may hold points of the span.
  std::ofstream(TrackLog(folder).PathFor(first), std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int points = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
  const int trackers = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  QTemporaryDir folder;
  if (!folder.isValid()) return 1;
  const std::string root = folder.path().toStdString() + "/history";
  const int64_t now = QDateTime::currentDateTimeUtc().toSecsSinceEpoch();

  // The list, and a day of each track.
  std::vector<TrackerTrackFolder> folders;
  {
    TrackerState state(root, 0);
    for (int t = 1; t < trackers; ++t) {
      if (!state.List().Add(QString("T%1").arg(t), "+7916123450" + std::to_string(t)).empty()) return 1;
    }
    if (!state.SaveList(folder.path().toStdString() + "/trackers.txt").empty()) return 1;
    for (const Tracker& tracker : state.List().Trackers()) {
      const std::string at = state.TrackLogFolderOf(tracker.id);
      if (MakeTrackLogFolder(root, tracker.id) != 0) return 1;
      WriteDay(at, points, now, 55.0 + folders.size() * 0.1);
      folders.push_back({tracker.id, at});
    }
  }
  const size_t expected = static_cast<size_t>(points) * static_cast<size_t>(trackers);
  std::printf("read back at start: %d trackers x %d points, %d runs; load %s\n", trackers, points, runs,
              LoadAverage().c_str());

  std::vector<double> floor, whole, stalls;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    size_t read = 0;
    for (const RecentTrack& track : ReadRecentTracks(folders, 1, now + 1)) read += track.points.size();
    floor.push_back(Ms(Clock::now() - start));
    if (read != expected) {
      std::fprintf(stderr, "the reader gave %zu points instead of %zu\n", read, expected);
      return 1;
    }

    TrackerState state(root, 0);
    state.LoadList(folder.path().toStdString() + "/trackers.txt", "");
    Clock::duration longest{0};
    auto last = Clock::now();
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
      const auto at = Clock::now();
      longest = std::max(longest, at - last);
      last = at;
    });
    beat.start();
    const auto asked = Clock::now();
    last = asked;
    state.ReadBackTracks(1);
    auto filled = [&] {
      size_t rows = 0;
      for (const Tracker& tracker : state.List().Trackers()) rows += state.HistoryOf(tracker.id)->Lines().size();
      return rows;
    };
    while (filled() < expected && Clock::now() - asked < std::chrono::seconds(60)) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    whole.push_back(Ms(Clock::now() - asked));
    const auto at = Clock::now();
    stalls.push_back(Ms(std::max(longest, at - last)));
    if (filled() != expected) {
      std::fprintf(stderr, "the histories hold %zu lines instead of %zu\n", filled(), expected);
      return 1;
    }
  }
  std::printf("  the day files read alone (floor):        %8.1f ms\n", Median(floor));
  std::printf("  read back into the histories, in all:    %8.1f ms\n", Median(whole));
  std::printf("  the longest GUI stall meanwhile:         %8.1f ms\n", Median(stalls));
  std::printf("load after: %s\n", LoadAverage().c_str());
  return 0;
}
