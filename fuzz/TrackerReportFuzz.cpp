// First lines of incoming SMS, read as tracker position reports.
#include "common/Text.h"
#include "FuzzSupport.h"
#include "coords/CoordText.h"
#include "phone/SmsText.h"
#include "phone/TrackerReport.h"

namespace {

// The reports with degrees, minutes and seconds give decimal-degree texts that read back as numbers.
void CheckReadsBack(const std::string& text) {
  double value = 0;
  FUZZ_CHECK(TryParseFloat(text, value, '.'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  ParseTrackerReport(text);

  TrackerReport out;
  if (ParseTrReport(text, out)) FUZZ_CHECK(out.lat.size() + out.lon.size() < text.size());
  out = {};
  if (ParseLatLonReport(text, out)) {
    CheckReadsBack(out.lat);
    CheckReadsBack(out.lon);
    FUZZ_CHECK(out.extra.size() <= 10 + 5);
  }
  out = {};
  if (ParseDeviceOverReport(text, out)) {
    CheckReadsBack(out.lat);
    CheckReadsBack(out.lon);
    FUZZ_CHECK(out.extra.size() <= 10 + 5);
  }

  const std::string latin = Translit(text);
  for (char c : latin) FUZZ_CHECK(static_cast<unsigned char>(c) < 0xC0);

  // "sub, NUL, text, NUL, n" for the occurrence search.
  FuzzParts parts(data, size);
  const std::string sub = parts.Next();
  const std::string hay = parts.Next();
  const long long n = static_cast<long long>(parts.Rest().size()) - 2;
  const long long at = NthPos(sub, hay, n);
  FUZZ_CHECK(at >= 0 && at <= static_cast<long long>(hay.size()));
  if (at > 0) FUZZ_CHECK(hay.compare(static_cast<std::size_t>(at - 1), sub.size(), sub) == 0);
  return 0;
}
