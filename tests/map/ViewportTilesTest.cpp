// The tiles a view of any size shows: its own, a margin of one tile, the
// world repeating east and west and ending north and south.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "map/TileGeometry.h"
#include "map/ViewportTiles.h"

namespace {

// The tiles by plain counting: every (column, row) whose square meets the rectangle.
std::set<std::tuple<int64_t, int32_t>> Covered(double left, double top, double width, double height, double size,
                                                int64_t rows) {
  std::set<std::tuple<int64_t, int32_t>> out;
  for (int64_t c = static_cast<int64_t>(std::floor(left / size)); c * size < left + width; ++c) {
    for (int64_t r = static_cast<int64_t>(std::floor(top / size)); r * size < top + height; ++r) {
      if (r >= 0 && r < rows) out.insert({c, static_cast<int32_t>(r)});
    }
  }
  return out;
}

std::set<std::tuple<int64_t, int32_t>> Placed(const std::vector<PlacedTile>& tiles, bool visible) {
  std::set<std::tuple<int64_t, int32_t>> out;
  for (const PlacedTile& t : tiles) {
    if (t.visible == visible) out.insert({t.column, t.tile.y});
  }
  return out;
}

}  // namespace

TEST(ViewportTiles, AViewOfAnySizeShowsTheTilesItCoversAndAMarginOfOne) {
  struct Case {
    const char* name;
    int32_t level;
    ViewRect view;
  };
  MapOrigin scratch;
  const TilePosition p18 = LatLonToTile(18, 52.276246, 104.281969, scratch);
  const Case cases[] = {
      {"1600 x 1000 round the worked example", 18, {p18.PixelX - 800.0, p18.PixelY - 500.0, 1600, 1000}},
      {"on tile edges exactly", 18, {256.0 * 1000, 256.0 * 2000, 1024, 512}},
      {"one pixel", 12, {1000.5, 700.25, 1, 1}},
      {"a tall narrow strip", 15, {300000, 200000, 17, 3000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TileGrid grid = GridFor(c.level, 256, 1);
    const std::vector<PlacedTile> tiles = TilesForView(grid, c.level, c.view);
    const int64_t rows = int64_t{1} << (c.level - 1);
    EXPECT_EQ(Placed(tiles, true), Covered(c.view.left, c.view.top, c.view.width, c.view.height, 256, rows));
    // The margin is the ring one tile wide round them, and nothing beyond.
    auto ring = Covered(c.view.left - 256, c.view.top - 256, c.view.width + 512, c.view.height + 512, 256, rows);
    for (const auto& t : Placed(tiles, true)) ring.erase(t);
    EXPECT_EQ(Placed(tiles, false), ring);
    // The view's own tiles come first, the nearest its centre at the head.
    const auto firstMargin = std::find_if(tiles.begin(), tiles.end(), [](const PlacedTile& t) { return !t.visible; });
    EXPECT_TRUE(std::all_of(firstMargin, tiles.end(), [](const PlacedTile& t) { return !t.visible; }));
    const double cx = c.view.left + c.view.width / 2.0, cy = c.view.top + c.view.height / 2.0;
    auto distance = [&](const PlacedTile& t) {
      return std::hypot((t.column + 0.5) * 256 - cx, (t.tile.y + 0.5) * 256 - cy);
    };
    for (auto t = tiles.begin(); t + 1 < firstMargin; ++t) EXPECT_LE(distance(*t), distance(*(t + 1)));
  }
}

TEST(ViewportTiles, TheWorldRepeatsEastAndWestAndEndsAtThePoles) {
  // Level 3: 4 x 4 tiles, 1024 pixels round.
  struct Case {
    const char* name;
    ViewRect view;
    std::set<std::tuple<int64_t, int32_t>> visible;  // column as placed, row
  };
  const Case cases[] = {
      {"over the 180th meridian", {900, 300, 300, 100}, {{3, 1}, {4, 1}}},
      {"west of -180", {-300, 600, 200, 10}, {{-2, 2}, {-1, 2}}},
      {"north of the world", {0, -900, 256, 1000}, {{0, 0}}},
      {"south of the world", {0, 1000, 256, 600}, {{0, 3}}},
      {"wholly outside the world", {0, -2000, 512, 500}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PlacedTile> tiles = TilesForView(GridFor(3, 256, 1), 3, c.view);
    EXPECT_EQ(Placed(tiles, true), c.visible);
    for (const PlacedTile& t : tiles) {
      // What is asked for is always a tile of the world: wrapped column, row inside.
      EXPECT_GE(t.tile.x, 0);
      EXPECT_LT(t.tile.x, 4);
      EXPECT_GE(t.tile.y, 0);
      EXPECT_LT(t.tile.y, 4);
      EXPECT_EQ(t.tile.level, 3);
      EXPECT_EQ(((t.column % 4) + 4) % 4, t.tile.x);
    }
  }
  // A view wider than the world at level 1 shows its one tile again and again,
  // and asks for it once.
  const std::vector<PlacedTile> tiles = TilesForView(GridFor(1, 256, 1), 1, {-900, -100, 1920, 1080});
  EXPECT_EQ(Placed(tiles, true).size(), 8u);
  const std::vector<GridTile> once = DistinctTiles(tiles, true);
  ASSERT_EQ(once.size(), 1u);
  EXPECT_EQ(once[0], (GridTile{1, 0, 0}));
}

TEST(ViewportTiles, LargeTilesLieOneLevelUpOnAPlainScreenAndFillTheirPixelsOnASharpOne) {
  struct Case {
    int32_t level, tileSize;
    double ratio;
    TileGrid grid;
  };
  const Case cases[] = {
      {18, 256, 1, {18, 256}}, {18, 256, 2, {18, 256}}, {18, 512, 1, {17, 512}},
      {18, 512, 1.5, {17, 512}}, {18, 512, 2, {18, 256}}, {1, 512, 1, {1, 256}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.tileSize) + " " + std::to_string(c.ratio));
    const TileGrid grid = GridFor(c.level, c.tileSize, c.ratio);
    EXPECT_EQ(grid.level, c.grid.level);
    EXPECT_EQ(grid.size, c.grid.size);
  }
  // The 512-pixel tiles one level up cover what four tiles of the level would.
  const ViewRect view{256.0 * 1000 + 10, 256.0 * 500 + 10, 1000, 700};
  const auto large = DistinctTiles(TilesForView(GridFor(18, 512, 1), 18, view), true);
  const auto plain = DistinctTiles(TilesForView(GridFor(18, 256, 1), 18, view), true);
  std::set<GridTile> halved;
  for (const GridTile& t : plain) halved.insert({17, t.x / 2, t.y / 2});
  EXPECT_EQ(std::set<GridTile>(large.begin(), large.end()), halved);
}

TEST(ViewportTiles, WorldPixelsAgreeWithTheTileGeometry) {
  for (int32_t level : {1, 5, 18, 20}) {
    for (const auto& [lat, lon] : {std::pair{52.276246, 104.281969}, {-33.9, -70.6}, {84.9, 179.99}, {0.0, -180.0}}) {
      SCOPED_TRACE(std::to_string(level) + " " + std::to_string(lat) + " " + std::to_string(lon));
      double x = 0, y = 0;
      LatLonToWorld(level, lat, lon, x, y);
      MapOrigin scratch;
      const TilePosition p = LatLonToTile(level, lat, lon, scratch);
      EXPECT_EQ(static_cast<int32_t>(std::floor(x)), p.PixelX);
      EXPECT_EQ(static_cast<int32_t>(std::floor(y)), p.PixelY);
      double backLat = 0, backLon = 0;
      WorldToLatLon(level, x + 3 * WorldSize(level), y, backLat, backLon);
      EXPECT_NEAR(backLat, lat, 1e-9);
      EXPECT_NEAR(std::remainder(backLon - lon, 360.0), 0, 1e-9);
    }
  }
}
