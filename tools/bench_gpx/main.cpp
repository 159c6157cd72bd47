// plover-bench-gpx [points] [runs]
//
// Writes a GPX track of the given number of points twice, as Plover's track
// log writes it (a point a line) and indented as other programs write it, and
// the same positions as a text history. Then, in one run, the median time of
// each reader over the runs: the XML reader into history lines on both files,
// the text history reader on the text file (the floor: splitting lines and
// nothing more), the track log's line reader on Plover's file, and gpsbabel
// reading Plover's file, when it is installed (a peer, including its start).
// The machine's load is printed before and after.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "history/GpxRead.h"
#include "history/GpxTrack.h"
#include "history/HistoryFile.h"
#include "history/TrackLog.h"
#include "LoadAverage.h"

namespace {

using Clock = std::chrono::steady_clock;

long MaxRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::vector<TrackPoint> MakeTrack(int count) {
  std::vector<TrackPoint> points;
  points.reserve(static_cast<size_t>(count));
  const int64_t start = 1790000000;
  for (int i = 0; i < count; ++i) {
    TrackPoint p;
    p.lat = 52.276246 + (i % 1000) * 1e-4;
    p.lon = 104.281969 + (i / 1000) * 1e-4;
    p.time = start + i * 20;
    p.received = start + i * 20 + 30;
    p.speedKmh = (i % 90) * 1.5;
    p.note = "012.5 km/h";
    points.push_back(p);
  }
  return points;
}

std::string Indented(const std::vector<TrackPoint>& points) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"other\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\">\n  <trk>\n    <trkseg>\n";
  for (const TrackPoint& p : points) {
    out << "      <trkpt lat=\"" << GpxDegrees(p.lat) << "\" lon=\"" << GpxDegrees(p.lon) << "\">\n"
        << "        <ele>450.0</ele>\n        <time>2026-09-21T10:00:00Z</time>\n"
        << "        <desc>012.5 km/h</desc>\n      </trkpt>\n";
  }
  out << "    </trkseg>\n  </trk>\n</gpx>\n";
  return out.str();
}

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs read runs times; each run must give count items.
double Measure(int runs, size_t count, const std::function<size_t()>& read, const char* name) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    const size_t got = read();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (got != count) {
      std::fprintf(stderr, "%s: %zu items instead of %zu\n", name, got, count);
      std::exit(1);
    }
  }
  return Median(ms);
}

size_t ReadAsHistory(const std::string& path, bool gpx) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  HistoryLines lines;
  const int err =
      gpx ? ReadGpxHistory(fd, lines, QLocale::c(), {}).err : ReadHistoryFile(fd, lines, [](int64_t) { return true; });
  close(fd);
  return err == 0 ? lines.size() : 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  QTemporaryDir folder;
  if (!folder.isValid()) return 1;
  const std::string dir = folder.path().toStdString();
  const std::vector<TrackPoint> track = MakeTrack(count);
  const std::string own = dir + "/own.gpx", indented = dir + "/indented.gpx", text = dir + "/history.txt";
  Write(own, EncodeGpx(track));
  Write(indented, Indented(track));
  std::vector<std::string> lines;
  for (const TrackPoint& p : track) lines.push_back(HistoryLineOfPoint(p, QLocale::c()));
  Write(text, EncodeHistory(lines));
  auto mb = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return static_cast<double>(in.tellg()) / (1 << 20);
  };

  std::printf("%d points, median of %d runs; load before: %s\n", count, runs, LoadAverage().c_str());
  const size_t n = static_cast<size_t>(count);
  struct Row {
    const char* name;
    std::string path;
    double ms;
  };
  std::vector<Row> rows = {
      {"text history reader (floor)", text,
       Measure(
           runs, n, [&] { return ReadAsHistory(text, false); }, "text")},
      {"XML reader, Plover's file", own,
       Measure(
           runs, n, [&] { return ReadAsHistory(own, true); }, "own")},
      {"XML reader, indented file", indented,
       Measure(
           runs, n, [&] { return ReadAsHistory(indented, true); }, "indented")},
      {"track log line reader", own,
       Measure(
           runs, n,
           [&] {
             size_t got = 0;
             ReadGpxPoints(own, [&](const TrackPoint&) { ++got; });
             return got;
           },
           "line reader")},
  };
  const double floor = rows[0].ms;
  for (const Row& r : rows) {
    std::printf("  %-30s %8.1f ms  %6.1f MB  %7.1f MB/s  %6.0f ns a point  x%.1f of the floor\n", r.name, r.ms,
                mb(r.path), mb(r.path) / (r.ms / 1000), r.ms * 1e6 / count, r.ms / floor);
  }
  QProcess probe;
  probe.start(QStringLiteral("gpsbabel"), {QStringLiteral("-V")});
  if (probe.waitForFinished(10000) && probe.exitCode() == 0) {
    const double ms = Measure(
        std::min(runs, 3), 1,
        [&] {
          QProcess babel;
          babel.start(QStringLiteral("gpsbabel"),
                      {"-t", "-i", "gpx", "-f", QString::fromStdString(own), "-o", "unicsv", "-F", "/dev/null"});
          return static_cast<size_t>(babel.waitForFinished(600000) && babel.exitCode() == 0);
        },
        "gpsbabel");
    std::printf("  %-30s %8.1f ms  %6.1f MB  %7.1f MB/s  %6.0f ns a point  x%.1f of the floor\n",
                "gpsbabel, Plover's file (peer)", ms, mb(own), mb(own) / (ms / 1000), ms * 1e6 / count, ms / floor);
  }
  std::printf("peak memory of this process: %ld MB; load after: %s\n", MaxRssKb() / 1024, LoadAverage().c_str());
  return 0;
}
