// Lines of GoogleServers.txt and MapServers.txt read as tile sources, and the
// addresses their templates give for tiles anywhere in and around the world.
#include "FuzzSupport.h"
#include "map/TileSourceLine.h"
#include "map/TileTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const TileSourceEntry entry = ParseTileSourceLine(line);
  FUZZ_CHECK(entry.Usable() == entry.reason.empty());
  if (entry.kind == TileSourceKind::kLegacyPrefix) {
    FUZZ_CHECK(entry.address == line && entry.Usable());
    return 0;
  }
  FUZZ_CHECK(entry.zoom.min >= 0 && entry.zoom.min <= entry.zoom.max && entry.zoom.max <= kDeepestTemplateZoom);
  FUZZ_CHECK(entry.tileSize == kStandardTileSize || entry.tileSize == kLargeTileSize);
  if (entry.kind != TileSourceKind::kUrlTemplate || !entry.Usable()) return 0;
  FUZZ_CHECK(CheckTileTemplate(entry.address).problem == TemplateProblem::kNone);
  // The line a sharp screen asks with is as usable, and names the same kind of source.
  const TileSourceEntry sharp = ParseTileSourceLine(ResolveScalePlaceholder(line, 2));
  FUZZ_CHECK(sharp.kind == TileSourceKind::kUrlTemplate && sharp.Usable());
  FUZZ_CHECK(!HasScalePlaceholder(sharp.address));
  const int32_t corners[][3] = {{0, 0, 1}, {-1, 0, 3}, {103503, 43131, 18}, {INT32_MIN, 1, 20}, {INT32_MAX, 3, 31}};
  for (const auto& c : corners) {
    TemplateTile tile;
    if (ToTemplateTile(c[0], c[1], c[2], entry.zoom, tile) != TileAddressFailure::kNone) continue;
    FUZZ_CHECK(tile.x >= 0 && tile.x < (int64_t{1} << tile.z) && tile.y >= 0 && tile.y < (int64_t{1} << tile.z));
    // Every brace of a usable template opens a placeholder, so none is left.
    FUZZ_CHECK(ExpandTileTemplate(entry.address, tile).find('{') == std::string::npos);
    FUZZ_CHECK(QuadKeyDigits(tile).size() == static_cast<size_t>(tile.z));
  }
  return 0;
}
