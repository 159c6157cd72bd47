// Track log files as read back for appends and the GPX export, and the SMS
// time stamps and extra texts that reports bring in.
#include <cmath>

#include "FuzzSupport.h"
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
  return 0;
}
