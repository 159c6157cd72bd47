/*
 * Turns a view rectangle in world pixels into the map tiles that cover it, and converts between
 * degrees and those pixels. The grid from GridFor goes into TilesForView, whose placed tiles
 * DistinctTiles reduces to one entry per tile. Both the tile layout and the conversions scale by
 * WorldSize, so the view and the positions drawn on it must use the same level. No state is kept
 * between calls.
 */
#include "map/ViewportTiles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <tuple>

namespace {

constexpr int32_t kDeepestLevel = 31;  // as the tile geometry clamps levels

int32_t ClampLevel(int32_t level) { return std::clamp(level, 1, kDeepestLevel); }

// The remainder takes the sign of column, so a column west of the world needs n added: with n = 4,
// -1 becomes 3.
int64_t Wrap(int64_t column, int64_t n) {
  const int64_t r = column % n;
  return r < 0 ? r + n : r;
}

}  // namespace

double WorldSize(int32_t level) { return 256.0 * std::ldexp(1.0, ClampLevel(level) - 1); }

TileGrid GridFor(int32_t viewLevel, int32_t sourceTileSize, double devicePixelRatio) {
  viewLevel = ClampLevel(viewLevel);
  // On a sharp screen a 512-pixel tile fills its 256 pixels with device pixels; on a
  // plain one it is shown at its own size, a level up.
  if (sourceTileSize >= 512 && devicePixelRatio < 2 && viewLevel >= 2) return {viewLevel - 1, 512};
  // Level 1 also ends here, having no level below it to take larger tiles from.
  return {viewLevel, 256};
}

std::vector<PlacedTile> TilesForView(const TileGrid& grid, int32_t viewLevel, const ViewRect& view) {
  std::vector<PlacedTile> placed;
  const int32_t level = ClampLevel(grid.level);
  const int64_t n = int64_t{1} << (level - 1);
  // The side follows from the two levels, not from grid.size: view level 5 with grid level 4 gives
  // 4096 / 8 = 512.
  const double size = WorldSize(viewLevel) / static_cast<double>(n);
  const int width = std::clamp(view.width, 0, kMaxViewSide), height = std::clamp(view.height, 0, kMaxViewSide);
  // NaN or infinity must stop here, since converting either to an integer below is undefined.
  if (width == 0 || height == 0 || !std::isfinite(view.left) || !std::isfinite(view.top)) return placed;
  // Columns and rows that hold a pixel of the view; the last pixel is the one before the right edge.
  const int64_t firstColumn = static_cast<int64_t>(std::floor(view.left / size));
  // The small subtraction keeps an edge lying exactly on a tile boundary out of the next tile:
  // left 0, width 512 and size 256 give column 1, not 2.
  const int64_t lastColumn = static_cast<int64_t>(std::floor((view.left + width) / size - 1e-9));
  const int64_t firstRow = static_cast<int64_t>(std::floor(view.top / size));
  const int64_t lastRow = static_cast<int64_t>(std::floor((view.top + height) / size - 1e-9));
  const double centreX = view.left + width / 2.0, centreY = view.top + height / 2.0;
  std::vector<std::pair<double, PlacedTile>> visible, margin;
  for (int64_t row = firstRow - 1; row <= lastRow + 1; ++row) {
    if (row < 0 || row >= n) continue;  // north or south of the world
    for (int64_t column = firstColumn - 1; column <= lastColumn + 1; ++column) {
      const bool shown = row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
      const double dx = (static_cast<double>(column) + 0.5) * size - centreX;
      const double dy = (static_cast<double>(row) + 0.5) * size - centreY;
      PlacedTile tile{{level, static_cast<int32_t>(Wrap(column, n)), static_cast<int32_t>(row)}, column, shown};
      (shown ? visible : margin).emplace_back(dx * dx + dy * dy, tile);
    }
  }
  // Equal distances are common around a centred view; row and then unwrapped column settle them,
  // so the order is the same on every call.
  auto nearer = [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return std::tie(a.second.tile.y, a.second.column) < std::tie(b.second.tile.y, b.second.column);
  };
  std::sort(visible.begin(), visible.end(), nearer);
  std::sort(margin.begin(), margin.end(), nearer);
  placed.reserve(visible.size() + margin.size());
  for (const auto& [d, tile] : visible) placed.push_back(tile);
  for (const auto& [d, tile] : margin) placed.push_back(tile);
  return placed;
}

std::vector<GridTile> DistinctTiles(const std::vector<PlacedTile>& placed, bool visibleOnly) {
  std::vector<GridTile> tiles;
  std::set<GridTile> seen;
  for (const PlacedTile& p : placed) {
    if (visibleOnly && !p.visible) continue;
    // The set only detects repeats; the vector keeps the first occurrence, and with it the
    // nearest-first order.
    if (seen.insert(p.tile).second) tiles.push_back(p.tile);
  }
  return tiles;
}

void LatLonToWorld(int32_t level, double lat, double lon, double& x, double& y) {
  const double w = WorldSize(level);
  const double half = w / 2, ppd = w / 360, ppr = w / (2 * std::numbers::pi);
  constexpr double kMaxSine = 1.0 - std::numeric_limits<double>::epsilon() / 2;
  // At a pole the sine reaches 1 or -1, which would divide by zero or take the logarithm of zero
  // below.
  const double s = std::clamp(std::sin(lat * std::numbers::pi / 180), -kMaxSine, kMaxSine);
  x = lon * ppd + half;
  y = half - 0.5 * std::log((1 + s) / (1 - s)) * ppr;
}

void WorldToLatLon(int32_t level, double x, double y, double& lat, double& lon) {
  const double w = WorldSize(level);
  const double half = w / 2, ppd = w / 360, ppr = w / (2 * std::numbers::pi);
  // Any copy of the world: back into the one from -180 to 180.
  const double wrapped = x - std::floor(x / w) * w;
  lon = (wrapped - half) / ppd;
  // Undoes the scaling of y in LatLonToWorld; at y = half, m is 0 and the latitude comes out as 0.
  const double m = (y - half) / (-ppr);
  lat = (2 * std::atan(std::exp(m)) - std::numbers::pi / 2) * 180 / std::numbers::pi;
}
