/*
 * Pins down the arithmetic between coordinates, world pixels, tiles and tile names. LatLonToTile
 * projects a point and also fills in a MapOrigin, TileKey names the resulting tile, and
 * PixelToLatLon goes back from a pixel to coordinates. The tests cover worked points, the poles,
 * extreme input and the round trip. At level L the world is 256 << (L - 1) pixels wide, so level 1
 * is a single tile.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "map/TileGeometry.h"

namespace {

// The expected position lists pixel X and Y, then the offsets inside the tile, then tile column
// and row. The origin is the corner of the tile one column left and one row up: (103503 - 1) * 256
// = 26496512.
struct ProjectionCase {
  int32_t L;
  double lat, lon;
  TilePosition expected;
  int32_t originX, originY;
};

TEST(LatLonToTile, ProjectsAndRecordsTheViewOrigin) {
  const ProjectionCase cases[] = {
      {18, 52.276246, 104.281969, {26496999, 11041583, 231, 47, 103503, 43131}, 26496512, 11041280},
      {1, 0, 0, {128, 128, 128, 128, 0, 0}, -256, -256},
      {2, 10, 10, {270, 241, 14, 241, 1, 0}, 0, -256},
      // floor, not truncation, for points west of the world
      {1, 0, -180.5, {-1, 128, 255, 128, -1, 0}, -512, -256},
      {3, -85.2, 190, {1052, 1028, 28, 4, 4, 4}, 768, 768},
  };
  for (const ProjectionCase& c : cases) {
    SCOPED_TRACE("L " + std::to_string(c.L) + " lat " + std::to_string(c.lat) + " lon " + std::to_string(c.lon));
    MapOrigin origin;
    const TilePosition p = LatLonToTile(c.L, c.lat, c.lon, origin);
    EXPECT_EQ(p.PixelX, c.expected.PixelX);
    EXPECT_EQ(p.PixelY, c.expected.PixelY);
    EXPECT_EQ(p.OffsetX, c.expected.OffsetX);
    EXPECT_EQ(p.OffsetY, c.expected.OffsetY);
    EXPECT_EQ(p.TileX, c.expected.TileX);
    EXPECT_EQ(p.TileY, c.expected.TileY);
    EXPECT_EQ(origin.MapOriginX, c.originX);
    EXPECT_EQ(origin.MapOriginY, c.originY);
    EXPECT_EQ(origin.MapZoom, c.L);
  }
}

// The sine of 95 degrees equals that of 85, so both land on the same row.
TEST(LatLonToTile, LatitudeBeyondNinetyEntersOnlyThroughItsSine) {
  MapOrigin origin;
  EXPECT_EQ(LatLonToTile(10, 95, 0, origin).PixelY, LatLonToTile(10, 85, 0, origin).PixelY);
}

TEST(LatLonToTile, PolesGiveFiniteRowsBeyondTheWorldEdges) {
  for (int32_t L = 1; L <= 20; ++L) {
    SCOPED_TRACE("L " + std::to_string(L));
    MapOrigin origin;
    const int32_t world = 256 << (L - 1);
    const TilePosition north = LatLonToTile(L, 90, 0, origin);
    // The pole must still lie north of a point just short of it, so it may not collapse onto that
    // row or reach the integer limit.
    EXPECT_LT(north.PixelY, LatLonToTile(L, 89.9999, 0, origin).PixelY);
    EXPECT_GT(north.PixelY, std::numeric_limits<int32_t>::min());
    const TilePosition south = LatLonToTile(L, -90, 0, origin);
    EXPECT_GE(south.PixelY, world);
    EXPECT_LT(south.PixelY, std::numeric_limits<int32_t>::max());
    // Flooring a row a and its mirror world - a gives world - 1 in total when a is not whole, just
    // as the first row 0 pairs with the last row world - 1.
    EXPECT_EQ(north.PixelY + south.PixelY, world - 1);  // symmetric about the equator
  }
}

TEST(LatLonToTile, WildInputStaysInRange) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {0, 1e300, -1e300, inf, -inf, nan, 180, -180};
  const int32_t levels[] = {std::numeric_limits<int32_t>::min(), -1, 0, 1, 20, 21, 40,
                            std::numeric_limits<int32_t>::max()};
  // Runs 8 levels by 8 latitudes by 8 longitudes. The raw level also goes to TileKey and
  // PixelToLatLon, so those two must cope with a level such as -1 or 40 themselves.
  for (int32_t L : levels) {
    for (double lat : values) {
      for (double lon : values) {
        MapOrigin origin;
        const TilePosition p = LatLonToTile(L, lat, lon, origin);
        EXPECT_TRUE(p.OffsetX >= 0 && p.OffsetX <= 255 && p.OffsetY >= 0 && p.OffsetY <= 255)
            << L << " " << lat << " " << lon;
        EXPECT_GE(origin.MapZoom, 1);
        std::string key = TileKey(p.TileX, p.TileY, L, false);
        // A key has one letter per level, so an unbounded level would show up here as an overlong
        // name.
        EXPECT_LE(key.size(), 32u);
        double backLat = 0, backLon = 0;
        PixelToLatLon(L, p.PixelX, p.PixelY, backLat, backLon);
        EXPECT_FALSE(std::isnan(backLat) || std::isnan(backLon));
      }
    }
  }
}

TEST(TileKey, QuadtreeAndStreetMapForms) {
  struct Case {
    int32_t x, y, L;
    bool street;
    std::string key;
  };
  // The first t is the whole world, and each further letter picks a quarter: q top left, r top
  // right, t bottom left, s bottom right. Columns wrap, so -5 at level 3 becomes -5 + 8 = 3, while
  // rows are clamped, so 9 becomes 3. The street form keeps the numbers as given. Going from
  // column 103503 to 103504 carries through five binary digits, which changes the last five
  // letters.
  const Case cases[] = {
      {103503, 43131, 18, false, "trsqtrtrqqqsttsrss"},
      {103504, 43131, 18, false, "trsqtrtrqqqststqtt"},
      {103503, 43131, 18, true, "map/18_103503_43131"},
      {0, 0, 1, false, "t"},
      {5, -7, 1, false, "t"},
      {1, 0, 2, false, "tr"},
      {1, 1, 2, false, "ts"},
      {0, 1, 2, false, "tt"},
      {-1, 0, 3, false, "trr"},  // the column wraps around the world
      {-5, 0, 3, false, "trr"},
      {4, 0, 3, false, "tqq"},
      {8, 0, 3, false, "tqq"},
      {0, -1, 3, false, "tqq"},  // the row never wraps
      {0, 9, 3, false, "ttt"},
      {-1, 0, 3, true, "map/3_-1_0"},
      {std::numeric_limits<int32_t>::min(), 0, 20, false, "tqqqqqqqqqqqqqqqqqqq"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(TileKey(c.x, c.y, c.L, c.street), c.key);
  }
}

TEST(PixelToLatLon, InvertsTheProjectionAtThePixelCorner) {
  double lat = 0, lon = 0;
  PixelToLatLon(18, 26496999, 11041583, lat, lon);
  // The result is the pixel's top left corner, so it lies slightly north and west of the example
  // point 52.276246, 104.281969 that projects into this pixel.
  EXPECT_GE(lat, 52.276252);
  EXPECT_LT(lat, 52.276253);
  EXPECT_GE(lon, 104.281958);
  EXPECT_LT(lon, 104.281959);

  PixelToLatLon(1, 128, 128, lat, lon);
  EXPECT_DOUBLE_EQ(lat, 0);
  EXPECT_DOUBLE_EQ(lon, 0);

  // Each pixel's corner projects back onto that pixel at every level.
  for (int32_t L = 1; L <= 20; ++L) {
    const int32_t world = 256 << (L - 1);
    for (int32_t px : {0, world / 3, world / 2 + 1, world - 1}) {
      PixelToLatLon(L, px, px, lat, lon);
      MapOrigin origin;
      // The small push east keeps rounding from dropping the longitude into the pixel to the left;
      // even at level 20 a pixel spans about 2.7e-6 degrees. The latitude gets no push, so its row
      // may be off by one.
      const TilePosition p = LatLonToTile(L, lat, lon + 1e-9, origin);
      EXPECT_EQ(p.PixelX, px) << L;
      EXPECT_NEAR(p.PixelY, px, 1) << L;
    }
  }
}

TEST(PixelToLatLon, FoldsLongitudeOnce) {
  struct Case {
    int32_t x;
    double lon;
  };
  // At level 1 a pixel is 360 / 256 degrees wide. Pixel 511 gives 538.59375, and one turn less is
  // 178.59375. Pixel 1000 gives 1226.25 and stays at 866.25, because only a single turn is taken
  // off.
  const Case cases[] = {{-256, -180}, {511, 178.59375}, {384, 0}, {-128, 0}, {1000, 866.25}, {-800, -945}};
  for (const Case& c : cases) {
    double lat = 0, lon = 0;
    PixelToLatLon(1, c.x, 128, lat, lon);
    EXPECT_DOUBLE_EQ(lon, c.lon) << c.x;
  }
}

}  // namespace
