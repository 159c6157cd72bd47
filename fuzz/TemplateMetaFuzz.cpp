// The .meta file beside a template source's cached tile, any bytes and any
// length: whatever it holds, a validator that is kept is one that can stand in
// a request header, the conditional request carries no line end, and what a
// renewal writes reads back the same.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "map/TemplateTileCache.h"

namespace {

bool HeaderSafe(const std::string& line) {
  for (unsigned char c : line) {
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

void Write(const std::string& path, const uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string root = [] {
    const std::string folder = ScratchFilePath() + ".cache";
    std::filesystem::create_directories(folder + "/src/fuzz/1/0");
    return folder;
  }();
  const TemplateTileCache cache(root, "fuzz");
  const TemplateTile tile{1, 0, 1};
  const std::string stem = root + "/src/fuzz/1/0/1";
  Write(stem + ".meta", data, size);
  for (const char* extension : {".png", ".jpg"}) Write(stem + extension, reinterpret_cast<const uint8_t*>("x"), 1);

  const CachedTile cached = cache.Look(tile, 1700000000);
  FUZZ_CHECK(cached.validators.etag.size() <= kMaxValidatorBytes);
  FUZZ_CHECK(cached.validators.lastModified.size() <= kMaxValidatorBytes);
  for (const std::string& line : ConditionalHeaders(cached.validators)) {
    FUZZ_CHECK(HeaderSafe(line));
    FUZZ_CHECK(line.size() <= kMaxValidatorBytes + 32);
  }
  if (size > kMaxMetaBytes) FUZZ_CHECK(cached.state == TileState::kMissing);
  if (cached.state != TileState::kMissing) {
    FUZZ_CHECK(cache.Renew(tile, cached));
    const CachedTile again = cache.Look(tile, 1700000000);
    FUZZ_CHECK(again.state == cached.state);
    FUZZ_CHECK(again.format == cached.format);
    FUZZ_CHECK(again.validators.etag == cached.validators.etag);
    FUZZ_CHECK(again.validators.lastModified == cached.validators.lastModified);
    FUZZ_CHECK(again.validators.freshUntil == cached.validators.freshUntil);
  }
  return 0;
}
