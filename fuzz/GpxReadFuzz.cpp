// GPX files of any producer as the history window and the start's track read
// them: every point on the globe, every note one short line, every history
// line read back at its point.
#include <cmath>

#include "FuzzSupport.h"
#include "history/GpxRead.h"
#include "history/HistoryFile.h"
#include "history/LinePosition.h"

namespace {

void CheckPoint(const TrackPoint& p) {
  FUZZ_CHECK(std::isfinite(p.lat) && std::isfinite(p.lon));
  FUZZ_CHECK(std::fabs(p.lat) <= 90 && std::fabs(p.lon) <= 180);
  FUZZ_CHECK(p.note.size() <= 200);
  for (char c : p.note) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20);
  if (p.speedKmh) FUZZ_CHECK(std::isfinite(*p.speedKmh));
  const std::string line = HistoryLineOfPoint(p, QLocale::c());
  double lat = 0, lon = 0;
  FUZZ_CHECK(HistoryLinePosition(line, lat, lon));
  FUZZ_CHECK(std::fabs(lat - p.lat) <= 6e-7 && std::fabs(lon - p.lon) <= 6e-7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  WriteScratchFile(data, size);
  size_t visited = 0;
  const GpxReadResult result = ReadGpxFile(ScratchFilePath(),
                                           [&](const TrackPoint& p) {
                                             ++visited;
                                             CheckPoint(p);
                                           },
                                           {});
  FUZZ_CHECK(visited == result.points);
  FUZZ_CHECK((result.err == 0) == result.reason.empty());
  return 0;
}
