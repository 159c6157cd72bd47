// Replies of a Nominatim-compatible address service.
#include "FuzzSupport.h"
#include "map/NominatimGeocoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  std::string name, why;
  // Exactly one of name and why is filled: a parsed reply gives a one-line name, a refused one
  // leaves name empty and gives a reason.
  if (ParseNominatimReply(body, name, why)) {
    FUZZ_CHECK(!name.empty() && why.empty());
    FUZZ_CHECK(name.find_first_of("\r\n") == std::string::npos);
  } else {
    FUZZ_CHECK(name.empty() && !why.empty());
  }
  return 0;
}
