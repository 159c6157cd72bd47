// MBTiles files whose `tiles` (and `metadata`) are views of any SQL: the
// input is the SELECT of the tiles view, then, after a NUL byte, that of the
// metadata view. Whatever the SQL does, each tile ends within the source's
// query deadline with a tile or a reason, and no tile is larger than the cap.
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <chrono>

#include "FuzzSupport.h"
#include "map/MbtilesTileSource.h"

namespace {

void WriteViews(const std::string& path, const std::string& tiles, const std::string& metadata) {
  unlink(path.c_str());
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
    // Either view may be refused as SQL; the file is then whatever is left of it.
    sqlite3_exec(db, ("CREATE VIEW tiles AS " + tiles).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, ("CREATE VIEW metadata AS " + metadata).c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = ScratchFilePath() + ".view.mbtiles";
  FuzzParts parts(data, size);
  const std::string tiles = parts.Next();
  WriteViews(path, tiles, parts.Rest());
  {
    const auto deadline = std::chrono::milliseconds(100);
    MbtilesTileSource source(ParseTileSourceLine(path), deadline);
    for (const auto& t : {std::array<int32_t, 3>{0, 0, 1}, {1, 1, 2}, {103503, 43131, 18}}) {
      const auto start = std::chrono::steady_clock::now();
      const TileReply reply = source.Fetch(t[0], t[1], t[2], {});
      // The open (schema and metadata) and the query each have the deadline.
      FUZZ_CHECK(std::chrono::steady_clock::now() - start < 3 * deadline + std::chrono::seconds(1));
      FUZZ_CHECK(reply.Ok() != reply.bytes.empty());
      FUZZ_CHECK(reply.Ok() == reply.reason.empty());
      FUZZ_CHECK(static_cast<int64_t>(reply.bytes.size()) <= MbtilesTileSource::kMaxTileBytes);
    }
  }
  unlink(path.c_str());
  return 0;
}
