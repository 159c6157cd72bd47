// MBTiles files: any bytes under a .mbtiles name give a tile or a reason.
#include <unistd.h>

#include <array>

#include "FuzzSupport.h"
#include "map/MbtilesTileSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The path is built once and reused by each run; the suffix is added because ParseTileSourceLine
  // gets the bare path as its line.
  static const std::string path = ScratchFilePath() + ".mbtiles";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(file);
  if (size > 0) FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
  std::fclose(file);
  {
    MbtilesTileSource source(ParseTileSourceLine(path));
    for (const auto& t : {std::array<int32_t, 3>{0, 0, 1}, {1, 1, 2}, {103503, 43131, 18}}) {
      const TileReply reply = source.Fetch(t[0], t[1], t[2], {});
      // Bytes and reason exclude each other: a tile has bytes and no reason, a failure the
      // reverse.
      FUZZ_CHECK(reply.Ok() != reply.bytes.empty());
      FUZZ_CHECK(reply.Ok() == reply.reason.empty());
    }
  }
  // The exit handler in FuzzSupport removes only the name without the suffix, so this file is
  // unlinked here, once the block has destroyed the source.
  unlink(path.c_str());
  return 0;
}
