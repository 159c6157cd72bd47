#pragma once
// Which tiles a map view of any size shows at a level: the tiles it covers and
// a margin of one tile round them, never more. The world repeats east and west
// (a view across the 180th meridian, or wider than the world, sees the same
// tile more than once) but ends at the north and south: a row outside it is
// no tile and is never asked for.
//
// The view is measured in world pixels of its level L, where the world is
// 256 * 2^(L - 1) pixels round. A source with 512-pixel tiles on a plain
// screen is laid out one level up (each tile twice the size, four of the
// level's tiles in one request), as such sources mean their tiles to be shown.
#include <cstdint>
#include <vector>

// A tile of the world at a level: the column wrapped into the world, the row inside it.
struct GridTile {
  int32_t level = 0;
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const GridTile&) const = default;
  auto operator<=>(const GridTile&) const = default;
};

// How a source's tiles lie over a view.
struct TileGrid {
  int32_t level = 1;  // the level the tiles are asked for at
  int32_t size = 256;  // a tile's side in the view's pixels
};

// The grid of a source whose pictures are sourceTileSize pixels a side, for a
// view at viewLevel on a screen of devicePixelRatio device pixels to a pixel.
TileGrid GridFor(int32_t viewLevel, int32_t sourceTileSize, double devicePixelRatio);

struct ViewRect {
  double left = 0, top = 0;  // the view's top-left corner in world pixels of its level
  int width = 0, height = 0;  // its size in pixels
};

struct PlacedTile {
  GridTile tile;       // what is asked for
  int64_t column = 0;  // where it lies: the column as seen, a world east or west for each copy
  bool visible = true;  // false for the margin round the view
};

// A view larger than this on either side is taken as this large.
inline constexpr int kMaxViewSide = 16384;

// The tiles of the grid for the view: those it shows, nearest its centre
// first, then those of the margin. A tile the view shows twice (the world
// repeating in it) is placed twice.
std::vector<PlacedTile> TilesForView(const TileGrid& grid, int32_t viewLevel, const ViewRect& view);

// The distinct tiles among placed ones, in their order; visibleOnly leaves out the margin.
std::vector<GridTile> DistinctTiles(const std::vector<PlacedTile>& placed, bool visibleOnly);

// World pixels in double precision, by the same formulas as the tile
// geometry (LatLonToTile, PixelToLatLon) without rounding to a pixel.
void LatLonToWorld(int32_t level, double lat, double lon, double& x, double& y);
// The longitude is folded into -180..180 whatever copy of the world x lies in.
void WorldToLatLon(int32_t level, double x, double y, double& lat, double& lon);
// Pixels round the world at a level.
double WorldSize(int32_t level);
