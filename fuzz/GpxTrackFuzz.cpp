// Track log files as read back for appends and the GPX export, a point
// appended to them, and the SMS time stamps and extra texts that reports
// bring in.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "FuzzSupport.h"
#include "history/GpxSegmentEnd.h"
#include "history/GpxTrack.h"
#include "history/ReportPoint.h"
#include "history/TrackLog.h"
#include "history/TrackTime.h"

namespace {

// Written once, a point reads back as what was written.
void CheckPoint(const TrackPoint& read) {
  FUZZ_CHECK(std::fabs(read.lat) <= 90 && std::fabs(read.lon) <= 180);
  TrackPoint p = read;
  // The speed goes through another unit and may move in its last digit.
  p.speedKmh.reset();
  const std::string line = GpxPointLine(p);
  FUZZ_CHECK(line.find('\n') == line.size() - 1);
  TrackPoint back;
  FUZZ_CHECK(ParseGpxPointLine(line, back));
  FUZZ_CHECK(GpxPointLine(back) == line);
  if (read.speedKmh) {
    const std::string withSpeed = GpxPointLine(read);
    FUZZ_CHECK(ParseGpxPointLine(withSpeed, back) && back.speedKmh && std::isfinite(*back.speedKmh));
  }
}

// Beside the scratch file, in memory where there is room: every append syncs the file.
const std::string& DayFolder() {
  // Never destroyed: the exit handler that removes the folder runs after static destructors.
  static const std::string* folder = [] {
    auto* name = new std::string(ScratchFilePath() + ".log");
    std::filesystem::create_directories(*name);
    std::atexit([] { std::filesystem::remove_all(DayFolder()); });
    return name;
  }();
  return *folder;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the whole-document reader takes the file, and where it ends.
bool ReadsWhole(const std::string& path, SegmentEnd& end) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  const bool whole = FindSegmentEndInFile(fd, end) == 0;
  close(fd);
  return whole;
}

// Whatever the day file held, an append either leaves it byte for byte or
// puts the point in; a document the reader took whole stays whole.
void CheckAppend(const std::string& file) {
  const TrackLog log(DayFolder());
  const TrackPoint point{.lat = 52.5, .lon = 104.25, .time = 1797336000, .note = "fuzz"};
  const std::string path = log.PathFor(*point.time);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(file.data(), static_cast<std::streamsize>(file.size()));
  SegmentEnd end;
  const bool wholeBefore = ReadsWhole(path, end);
  if (wholeBefore) FUZZ_CHECK(end.insertAt >= 0 && end.insertAt < end.rootEnd);
  if (wholeBefore) FUZZ_CHECK(end.rootEnd <= static_cast<off_t>(file.size()));
  const int result = log.Append(point);
  const std::string after = Contents(path);
  if (result != 0) {
    FUZZ_CHECK(after == file);
    return;
  }
  FUZZ_CHECK(after.find(GpxPointLine(point)) != std::string::npos);
  if (wholeBefore) FUZZ_CHECK(ReadsWhole(path, end));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzParts parts(data, size);
  const std::string stamp = parts.Next();
  const std::string extra = parts.Next();
  const std::string file = parts.Rest();
  if (const auto utc = SmsTimeStampUtc(stamp)) FUZZ_CHECK(ParseGpxTime(GpxTimeText(*utc)) == utc);
  if (const auto speed = SpeedKmhOfExtra(extra)) FUZZ_CHECK(std::isfinite(*speed) && *speed >= 0);
  WriteScratchFile(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  ReadGpxPoints(ScratchFilePath(), CheckPoint);
  SegmentEnd end;
  if (FindSegmentEndInTail(file, 1000, end)) {
    FUZZ_CHECK(end.insertAt >= 1000 && end.insertAt < end.rootEnd);
    FUZZ_CHECK(end.rootEnd <= 1000 + static_cast<off_t>(file.size()));
  }
  CheckAppend(file);
  return 0;
}
