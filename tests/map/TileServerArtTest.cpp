/*
 * Checks the tile server's own drawing helpers: reading tile names, finding tile corners and
 * painting pictures. The names and the example point match those used for the map code, so both
 * sides agree on which tile a request means.
 */
#include <gtest/gtest.h>

#include "TileArt.h"
#include "map/TileDecoder.h"

TEST(TileServerArt, TileNamesDecodeToLevelColumnAndRow) {
  struct Case {
    const char* key;
    int level;
    int64_t x, y;
  };
  // The level is the length of the key. For ttq the second t selects row 1, and q then doubles it
  // to row 2 in column 0.
  const Case cases[] = {
      {"t", 1, 0, 0},
      {"tr", 2, 1, 0},
      {"ts", 2, 1, 1},
      {"ttq", 3, 0, 2},
      {"trsqtrtrqqqsttsrss", 18, 103503, 43131},
      {"trsqtrtrqqqststqtt", 18, 103504, 43131},
  };
  for (const auto& c : cases) {
    auto tile = TileFromQuadKey(c.key);
    ASSERT_TRUE(tile) << c.key;
    EXPECT_EQ(tile->level, c.level) << c.key;
    EXPECT_EQ(tile->x, c.x) << c.key;
    EXPECT_EQ(tile->y, c.y) << c.key;
  }
  for (const char* bad : {"", "q", "trx", "map/18_1_2"}) EXPECT_FALSE(TileFromQuadKey(bad)) << bad;

  // The street form carries zoom, and the level is 18 minus it, so -2 means level 20.
  TileId street = TileFromStreetMap(103503, 43131, 0);
  EXPECT_EQ(street.level, 18);
  EXPECT_EQ(TileFromStreetMap(-1, 0, -2).level, 20);
}

TEST(TileServerArt, CornersEncloseThePointOfTheirTile) {
  // Level 18, tile (103503, 43131) holds 52.276246 N 104.281969 E.
  EXPECT_LT(TileLatitude(18, 43132), 52.276246);
  // Rows count southward, so row 43131 gives the tile's top edge and row 43132 its bottom edge.
  EXPECT_GT(TileLatitude(18, 43131), 52.276246);
  EXPECT_LT(TileLongitude(18, 103503), 104.281969);
  EXPECT_GT(TileLongitude(18, 103504), 104.281969);
  EXPECT_DOUBLE_EQ(TileLongitude(1, 0), -180);
  EXPECT_NEAR(TileLatitude(1, 0), 85.051129, 1e-6);
}

TEST(TileServerArt, TilesAreDecodablePicturesOfTheirLayer) {
  TileId tile{18, 103503, 43131};
  QImage out;
  ASSERT_TRUE(DecodeJpeg(EncodeImage(DrawTile(tile, true), "JPG"), out));
  EXPECT_EQ(out.size(), QSize(256, 256));
  // Read before the next decode, which reuses the same image. The same pixel must be dark on the
  // satellite layer and light on the street layer.
  int satelliteGround = qGray(out.pixel(20, 70));
  ASSERT_TRUE(DecodePng(EncodeImage(DrawTile(tile, false), "PNG"), out));
  EXPECT_EQ(out.size(), QSize(256, 256));
  EXPECT_LT(satelliteGround, 80);
  EXPECT_GT(qGray(out.pixel(20, 70)), 200);
}
