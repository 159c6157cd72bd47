// Cache-Control, Expires and Date of tile replies: Cache-Control, Expires and
// Date separated by NUL bytes.
#include "FuzzSupport.h"
#include "map/TileFreshness.h"
#include "map/TilePolicy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzParts parts(data, size);
  std::multimap<std::string, std::string> headers;
  headers.emplace("cache-control", parts.Next());
  headers.emplace("expires", parts.Next());
  headers.emplace("date", parts.Rest());
  for (const int64_t now : {int64_t{0}, int64_t{1700000000}, int64_t{4102444800}}) {
    const int64_t until = FreshUntil(headers, now);
    FUZZ_CHECK(until >= now + kMinTileFreshnessSeconds);
    FUZZ_CHECK(until <= now + int64_t{10} * 365 * 24 * 60 * 60);
  }
  return 0;
}
