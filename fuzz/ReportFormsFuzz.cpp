// Message bodies read as tracker positions in the further forms, and the
// reading that chooses between them and the three layouts of TrackerReport.
#include <cmath>

#include "FuzzSupport.h"
#include "coords/CoordText.h"
#include "phone/ReportForms.h"
#include "phone/TrackerMessage.h"
#include "phone/TrackerReport.h"

namespace {

// The widest extra text: a 16-character speed, a blank, a date of 12 and a time of 8 after a blank.
constexpr std::size_t kMaxExtra = 16 + 1 + 12 + 1 + 8;

void CheckHemisphere(char letter, double value, char positive, char negative) {
  FUZZ_CHECK(letter == 0 || letter == positive || letter == negative);
  if (letter == negative) FUZZ_CHECK(value <= 0);
  if (letter != negative) FUZZ_CHECK(value >= 0);
}

// The field text is the value without its sign.
void CheckText(const std::string& text, double value) {
  double read = -1;
  FUZZ_CHECK(TryParseFloat(text, read, '.'));
  FUZZ_CHECK(std::fabs(read - std::fabs(value)) < 1e-6);
}

void CheckFurther(const std::string& text) {
  const FurtherReport r = ParseFurtherReport(text);
  if (!r.ok) {
    FUZZ_CHECK(r.lat.empty() && r.lon.empty() && r.extra.empty());
    return;
  }
  FUZZ_CHECK(HasFurtherFormMark(text));
  FUZZ_CHECK(std::isfinite(r.latitude) && std::isfinite(r.longitude));
  FUZZ_CHECK(std::fabs(r.latitude) <= 90 && std::fabs(r.longitude) <= 180);
  FUZZ_CHECK(r.latitude != 0 || r.longitude != 0);
  CheckHemisphere(r.hemispheres.lat, r.latitude, 'N', 'S');
  CheckHemisphere(r.hemispheres.lon, r.longitude, 'E', 'W');
  CheckText(r.lat, r.latitude);
  CheckText(r.lon, r.longitude);
  FUZZ_CHECK(r.extra.size() <= kMaxExtra);
}

void CheckDispatch(const std::string& firstLine, const std::string& body) {
  for (bool allowed : {false, true}) {
    const TrackerPosition p = ReadTrackerPosition(firstLine, body, allowed);
    if (HasLayoutMark(firstLine)) {
      FUZZ_CHECK(p.kind == ReportKind::kLayout);
      FUZZ_CHECK(p.ok == ParseTrackerReport(firstLine).ok);
      FUZZ_CHECK(p.currentFix);
    } else if (!allowed) {
      FUZZ_CHECK(p.kind == ReportKind::kNone && !p.ok);
    }
    if (p.ok) FUZZ_CHECK(p.kind != ReportKind::kNone);
  }
}

void CheckLayoutLetters(const std::string& text) {
  const Hemispheres h = LayoutHemispheres(text);
  FUZZ_CHECK(h.lat == 0 || h.lat == 'N' || h.lat == 'S');
  FUZZ_CHECK(h.lon == 0 || h.lon == 'E' || h.lon == 'W');
  if (!ParseTrackerReport(text).ok) FUZZ_CHECK(h.lat == 0 && h.lon == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckFurther(text);
  CheckLayoutLetters(text);
  CheckDispatch(text.substr(0, text.find_first_of("\r\n")), text);
  // "first line, NUL, body": the two texts of a read need not agree.
  FuzzParts parts(data, size);
  const std::string firstLine = parts.Next();
  CheckDispatch(firstLine, parts.Rest());
  return 0;
}
