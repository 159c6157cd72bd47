#pragma once
// Pictures of test tiles: each names its tile, so a view assembled from them
// shows at a glance whether every cell got the right one.
#include <QImage>
#include <cstdint>
#include <optional>
#include <string>

struct TileId {
  int level = 0;  // Plover's level: 1 is the single tile of the world
  int64_t x = 0;  // columns and rows as requested, not wrapped
  int64_t y = 0;
};

// "t" followed by one letter q/r/t/s per level below the top; nothing for
// anything else.
std::optional<TileId> TileFromQuadKey(const std::string& key);
// The street-map request carries the zoom 18 - level.
TileId TileFromStreetMap(int64_t x, int64_t y, int zoom);

// Latitude and longitude of a tile corner (x, y in tile units at that level).
double TileLatitude(int level, double y);
double TileLongitude(int level, double x);

// 256 x 256: a grid, the level, column and row, and the corner coordinates.
// Satellite tiles are dark, street-map tiles light.
QImage DrawTile(const TileId& tile, bool satellite);
std::string EncodeImage(const QImage& image, const char* format);  // "JPG" or "PNG"
