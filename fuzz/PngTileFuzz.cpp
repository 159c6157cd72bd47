// PNG tiles as a tile server or the tile cache hands them over.
#include "FuzzSupport.h"
#include "map/TileDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  QImage image;
  if (DecodePng(std::string(reinterpret_cast<const char*>(data), size), image)) {
    FUZZ_CHECK(!image.isNull());
    FUZZ_CHECK(image.width() <= kMaxDecodedSide && image.height() <= kMaxDecodedSide);
    FUZZ_CHECK(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32);
  }
  return 0;
}
