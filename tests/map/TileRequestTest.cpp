/*
 * Fixes the exact text of the tile and address requests and of the cache paths. The URL builders
 * join a server prefix with their parameters, and PercentEncode keeps typed values from adding
 * parameters of their own. The results are plain strings, so no network is involved.
 */
#include <gtest/gtest.h>

#include "map/TileRequest.h"

TEST(TileRequest, SatelliteUrl) {
  // The prefix is used as it stands and has to bring its own closing slash.
  EXPECT_EQ(SatelliteTileUrl("http://khm0.example.test/", 24, "trsqtrtrqqqsttsrss"),
            "http://khm0.example.test/kh?v=24&t=trsqtrtrqqqsttsrss");
  EXPECT_EQ(SatelliteTileUrl("http://h/x/", 0, "t"), "http://h/x/kh?v=0&t=t");
}

TEST(TileRequest, StreetMapUrlCarriesZoomFromLevel) {
  struct Case {
    int32_t x, y, level;
    const char* tail;
  };
  // The zoom sent is 18 minus the level, so level 1 gives 17 and levels above 18 go negative.
  // Column 1048576 lies beyond the 524288 columns of level 20 and is still sent unchanged.
  const Case cases[] = {
      {103503, 43131, 18, "&x=103503&y=43131&zoom=0"},
      {0, 0, 1, "&x=0&y=0&zoom=17"},
      {-1, 5, 19, "&x=-1&y=5&zoom=-1"},  // columns go out unwrapped
      {1048576, 7, 20, "&x=1048576&y=7&zoom=-2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StreetMapTileUrl("http://mt1.example.test/", "2.43", c.x, c.y, c.level),
              std::string("http://mt1.example.test/mt?v=w2.43") + c.tail)
        << "level " << c.level;
  }
}

TEST(TileRequest, AddressUrlMatchesPlainValues) {
  EXPECT_EQ(AddressUrl("http://site.example.test", "52.276246", "104.281969", "89001234567", "secret"),
            "http://site.example.test/g/addr.pl?B=52.276246&L=104.281969&tel=89001234567&pass=secret");
  // An empty phone keeps its tel parameter, so the shape of the query stays the same.
  EXPECT_EQ(AddressUrl("http://s", "1.000000", "2.000000", "", "p"),
            "http://s/g/addr.pl?B=1.000000&L=2.000000&tel=&pass=p");
}

TEST(TileRequest, TypedValuesCannotReshapeTheRequest) {
  struct Case {
    std::string in, out;
  };
  // Letters, digits and - . _ ~ pass through; other bytes become a percent sign and two upper-case
  // hex digits. A space turns into %20, not a plus. The explicit length of 3 is needed because a
  // plain literal would end at the zero byte.
  const Case cases[] = {
      {"abcXYZ019-._~", "abcXYZ019-._~"},
      {"a&pass=x", "a%26pass%3Dx"},
      {"p w+d", "p%20w%2Bd"},
      {"#?/%", "%23%3F%2F%25"},
      {"\xCF\xE0\xF0\xEE\xEB\xFC", "%CF%E0%F0%EE%EB%FC"},  // cp1251 bytes one by one
      {std::string("a\0b", 3), "a%00b"},
      {"\r\n", "%0D%0A"},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentEncode(c.in), c.out) << c.in;

  EXPECT_EQ(AddressUrl("http://s", "1", "2", "+7 900", "a&b#c"),
            "http://s/g/addr.pl?B=1&L=2&tel=%2B7%20900&pass=a%26b%23c");
  // The map version is encoded as well, or its & would start a second x parameter.
  EXPECT_EQ(StreetMapTileUrl("http://m/", "2&x=1", 3, 4, 18), "http://m/mt?v=w2%26x%3D1&x=3&y=4&zoom=0");
}

TEST(TileRequest, CachePathsAndExtension) {
  EXPECT_EQ(TileExtension(true), ".jpg");
  EXPECT_EQ(TileExtension(false), ".png");
  EXPECT_EQ(TileCachePath("trsqtrtrqqqsttsrss", TileExtension(true)), "sat/trsqtrtrqqqsttsrss.jpg");
  EXPECT_EQ(TileCachePath("map/18_103503_43131", TileExtension(false)), "sat/map/18_103503_43131.png");
  // With no layer chosen, tiles are cached under quadtree names with the PNG extension.
  EXPECT_EQ(TileCachePath("trs", TileExtension(false)), "sat/trs.png");
}
