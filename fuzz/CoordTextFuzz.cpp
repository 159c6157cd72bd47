// Coordinate texts as a user types them, a file holds them or a mask shapes them.
#include <cmath>

#include "FuzzSupport.h"
#include "coords/CoordText.h"

namespace {

void CheckNumberText(const std::string& text) {
  double value = 0;
  FUZZ_CHECK(TryParseFloat(text, value, '.'));
  FUZZ_CHECK(std::isfinite(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzParts parts(data, size);
  const std::string text = parts.Next();
  const std::string mask = parts.Next();
  const std::string separator = parts.Rest();

  double value = 0;
  if (TryParseFloat(text, value, separator.empty() ? ',' : separator[0])) {
    if (std::isfinite(value)) {
      // The decimal-degree text of any finite number reads back as nearly the same number.
      const std::string shown = DecimalDegreeText(value);
      double again = 0;
      FUZZ_CHECK(TryParseFloat(shown, again, '.'));
      FUZZ_CHECK(std::fabs(again - value) <= 5e-7 + std::fabs(value) * 1e-15);
    }
  } else {
    FUZZ_CHECK(value == 0);
  }
  TryParseFloat(text, value);

  const std::string normal = NormalizeMaskedText(text, mask);
  FUZZ_CHECK(normal.size() == text.size());

  const std::string degrees = MaskedToDegrees(text, mask);
  CheckNumberText(degrees);
  CheckNumberText(ToDegMinText(text, mask).substr(0, ToDegMinText(text, mask).find(' ')));
  const std::string dms = ToDegMinSecText(text, mask);
  FUZZ_CHECK(dms.find(' ') != std::string::npos);

  const std::string sign = HemisphereSign(text);
  FUZZ_CHECK(sign.empty() || sign == "-");
  return 0;
}
