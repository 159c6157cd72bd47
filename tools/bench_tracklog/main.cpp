// plover-bench-tracklog [runs] [points]
//
// A day file of 100,000 points (unless given), written in a temporary folder
// on the disk of the working directory's temporary area, then per run:
//   - appends in place, as the track log adds a report now;
//   - the whole-file rewrite the track log did before: the last 4 KB searched
//     for the closing tags, the file copied with the point inserted, flushed
//     and renamed over the old one;
//   - the whole-file rewrite with the XML reader, which a file re-saved by
//     another program gets;
//   - write() and fsync() of the same bytes as an append, at the end of a
//     file of their own: the floor of any durable append.
// Each figure is the median of the runs (5 unless given), with the lowest and
// highest beside it; a run's figure is the median time of its reports and the
// mean of the bytes handed to write() per report (wchar of /proc/self/io).
// The machine's load before and after. Not a test.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/AtomicFile.h"
#include "common/FileIo.h"
#include "history/GpxTrack.h"
#include "history/TrackLog.h"
#include "LoadAverage.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int64_t kDay = 1797336000;  // 2026-12-16T12:00:00Z

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "plover-bench-tracklog: %s\n", what);
  std::exit(1);
}

long long BytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "wchar:") return value;
  }
  return -1;
}

// Every report of the same day, whatever i.
TrackPoint Report(int i) {
  return TrackPoint{.lat = 52.276246 + i * 1e-6,
                    .lon = 104.281969,
                    .time = kDay + i % 3600,
                    .received = kDay + i % 3600 + 20,
                    .speedKmh = 12.5,
                    .note = "012.5 km/h"};
}

// The track log's former append: the closing tags found in the last 4 KB at a
// line start, and the file rewritten whole around the new line.
int RewriteAsBefore(const std::string& path, const std::string& line) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  fstat(fd, &st);
  const off_t from = st.st_size > 4096 ? st.st_size - 4096 : 0;
  std::string tail(static_cast<size_t>(st.st_size - from), '\0');
  if (pread(fd, tail.data(), tail.size(), from) != static_cast<ssize_t>(tail.size())) return CloseFile(fd), EIO;
  const size_t at = tail.rfind("\n</trkseg>");
  if (at == std::string::npos) return CloseFile(fd), EBADMSG;
  const off_t cut = from + static_cast<off_t>(at) + 1;
  const int err = WriteFileAtomically(path, [&](int out) {
    std::string buffer(64 * 1024, '\0');
    for (off_t done = 0; done < st.st_size;) {
      if (done == cut) {
        if (int e = WriteAll(out, line)) return e;
      }
      const off_t end = done < cut ? cut : st.st_size;
      const size_t piece = static_cast<size_t>(std::min<off_t>(end - done, static_cast<off_t>(buffer.size())));
      const ssize_t n = pread(fd, buffer.data(), piece, done);
      if (n <= 0) return EIO;
      if (int e = WriteAll(out, std::string_view(buffer.data(), static_cast<size_t>(n)))) return e;
      done += n;
    }
    return 0;
  });
  CloseFile(fd);
  return err;
}

struct Run {
  double medianMs = 0;
  double bytes = 0;
};

// Each report timed on its own and its bytes counted.
Run Measure(int reports, const std::function<void(int)>& report) {
  std::vector<double> ms;
  const long long before = BytesWritten();
  for (int i = 0; i < reports; ++i) {
    const Clock::time_point start = Clock::now();
    report(i);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  const long long written = BytesWritten() - before;
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], static_cast<double>(written) / reports};
}

struct Figures {
  std::vector<Run> runs;
  template <typename Field>
  void Print(const char* what, Field field, const char* unit) const {
    std::vector<double> v;
    for (const Run& r : runs) v.push_back(r.*field);
    std::sort(v.begin(), v.end());
    std::printf("  %-48s %10.3f (%.3f-%.3f) %s\n", what, v[v.size() / 2], v.front(), v.back(), unit);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int points = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000;
  const fs::path folder = fs::temp_directory_path() / ("plover-bench-tracklog-" + std::to_string(getpid()));
  fs::create_directories(folder / "history");
  fs::current_path(folder);
  Require(BytesWritten() >= 0, "no wchar in /proc/self/io");

  std::vector<TrackPoint> day;
  for (int i = 0; i < points; ++i) day.push_back(Report(i));
  const std::string base = EncodeGpx(day);
  TrackLog log("history");
  const std::string path = log.PathFor(kDay);
  const std::string line = GpxPointLine(Report(points));

  std::printf("a day file of %d points (%.1f MB), one report a line of %zu bytes; %u processors\n", points,
              base.size() / 1e6, line.size(), std::thread::hardware_concurrency());
  std::printf("load average before: %s\n", LoadAverage().c_str());
  std::fflush(stdout);

  Figures inPlace, before, reader, floor;
  for (int run = 0; run < runs; ++run) {
    Require(WriteFileAtomically(path, base) == 0, "day file");
    inPlace.runs.push_back(Measure(400, [&](int i) { Require(log.Append(Report(points + i)) == 0, "append"); }));

    Require(WriteFileAtomically(path, base) == 0, "day file");
    before.runs.push_back(
        Measure(10, [&](int i) { Require(RewriteAsBefore(path, GpxPointLine(Report(points + i))) == 0, "rewrite"); }));

    Require(WriteFileAtomically(path, base) == 0, "day file");
    TrackLog whole("history");
    whole.SetWriting(TrackLog::Writing::kWholeFile);
    reader.runs.push_back(Measure(10, [&](int i) { Require(whole.Append(Report(points + i)) == 0, "whole"); }));

    const std::string bytes = line + "</trkseg>\n</trk>\n</gpx>\n";
    const int fd = open("floor.dat", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Require(fd >= 0, "floor file");
    floor.runs.push_back(Measure(400, [&](int) { Require(WriteAll(fd, bytes) == 0 && fsync(fd) == 0, "floor"); }));
    CloseFile(fd);
  }

  int count = 0;
  Require(ReadGpxPoints(path, [&](const TrackPoint&) { ++count; }) == 0 && count == points + 10, "points lost");
  std::printf("per report, median (lowest-highest) of %d runs:\n", runs);
  inPlace.Print("in place (now)", &Run::medianMs, "ms");
  before.Print("whole file rewritten, as before", &Run::medianMs, "ms");
  reader.Print("whole file rewritten with the reader (re-saved)", &Run::medianMs, "ms");
  floor.Print("write() + fsync() of an append's bytes", &Run::medianMs, "ms");
  inPlace.Print("in place (now)", &Run::bytes, "bytes written");
  before.Print("whole file rewritten, as before", &Run::bytes, "bytes written");
  reader.Print("whole file rewritten with the reader (re-saved)", &Run::bytes, "bytes written");
  floor.Print("write() + fsync() of an append's bytes", &Run::bytes, "bytes written");
  std::printf("goal: in place <= 1 ms and <= 1024 bytes a report\n");
  std::printf("load average after: %s\n", LoadAverage().c_str());

  fs::current_path(folder.parent_path());
  fs::remove_all(folder);
  return 0;
}
