/*
 * Builds the demo map in memory: for each level it finds the tile holding the area's point, then
 * draws the square of tiles around it as PNG.
 */
#include "DemoMbtiles.h"

#include "TileArt.h"
#include "map/TileGeometry.h"

MbtilesContent DemoMbtilesContent(const DemoArea& area) {
  MbtilesContent content;
  content.metadata = {{"name", "Plover demo"},
                      {"format", "png"},
                      {"attribution", "Plover demo tiles"},
                      {"minzoom", std::to_string(area.firstLevel - 1)},
                      {"maxzoom", std::to_string(area.lastLevel - 1)}};
  for (int level = area.firstLevel; level <= area.lastLevel; ++level) {
    MapOrigin origin;
    const TilePosition centre = LatLonToTile(level, area.latitude, area.longitude, origin);
    // Tiles along one side of the world: level 15 gives 2^14 = 16384.
    const int64_t n = int64_t{1} << (level - 1);
    for (int64_t y = centre.TileY - area.radius; y <= centre.TileY + area.radius; ++y) {
      for (int64_t x = centre.TileX - area.radius; x <= centre.TileX + area.radius; ++x) {
        // At the world's edge the square is cut off, not wrapped; elsewhere radius 2 gives 25
        // tiles a level.
        if (x < 0 || y < 0 || x >= n || y >= n) continue;
        const TileId tile{level, x, y};
        content.tiles.push_back({level - 1, x, y, EncodeImage(DrawTile(tile, false), "PNG")});
      }
    }
  }
  return content;
}
