/*
 * Checks the path from a view's tile position to the URL of its tile. ToTemplateTile turns column,
 * row and level into a TemplateTile or gives the reason for refusing it, and ExpandTileTemplate
 * writes that tile into a pattern; Expand joins the two for the tests. Tiles and quadkeys are also
 * compared with a second source, the plain Mercator formulas and StandardQuadKey.
 * CheckTileTemplate, which judges a pattern, and ResolveScalePlaceholder, which fills in {r}, are
 * tried on their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "map/TileGeometry.h"
#include "map/TileTemplate.h"

namespace {

// The worked example: level 18 around lat 52.276246, lon 104.281969 (Irkutsk),
// whose satellite key is "trsqtrtrqqqsttsrss".
constexpr int32_t kLevel = 18;
constexpr int32_t kX = 103503;
// Level 18 is zoom 17 with 131072 rows, so {-y}, which counts from the south, gives 131071 - 43131
// = 87940.
constexpr int32_t kY = 43131;

std::string Expand(const std::string& pattern, int32_t x, int32_t y, int32_t level, ZoomRange range = {}) {
  TemplateTile tile;
  // A refusal becomes a text that no expected URL equals, so it shows as a mismatch and the tile
  // is not expanded.
  if (ToTemplateTile(x, y, level, range, tile) != TileAddressFailure::kNone) return "<none>";
  return ExpandTileTemplate(pattern, tile);
}

// The quadkey as map services define it, digit by digit from the bits of column and row.
std::string StandardQuadKey(int64_t x, int64_t y, int z) {
  std::string key;
  // From the highest bit down, one digit per zoom step, so zoom 0 gives an empty key. Column 3
  // (011) and row 5 (101) at zoom 3 give 0+2, 1+0 and 1+2, which is "213".
  for (int i = z; i > 0; --i) {
    const int64_t mask = int64_t{1} << (i - 1);
    key += static_cast<char>('0' + ((x & mask) ? 1 : 0) + ((y & mask) ? 2 : 0));
  }
  return key;
}

}  // namespace

TEST(TileTemplate, EachFormExpandsTheWorkedExample) {
  struct Case {
    std::string pattern;
    int32_t x, y, level;
    std::string url;
  };
  // Columns are taken modulo the tiles in a row: level 3 is zoom 2 with 4 columns, so -1 becomes 3
  // and 4 becomes 0. The smallest int32_t is a multiple of 2^19 and so lands on column 0. From kX
  // to kX + 1 the carry runs through the low five bits, which changes the last five digits of the
  // quadkey.
  const Case cases[] = {
      // Computed by hand from the Web-Mercator formulas: tile 17/103503/43131 of
      // the public OpenStreetMap tiling shows Irkutsk.
      {"https://tile.example/{z}/{x}/{y}.png", kX, kY, kLevel, "https://tile.example/17/103503/43131.png"},
      {"http://tms.example/{z}/{x}/{-y}.jpg", kX, kY, kLevel, "http://tms.example/17/103503/87940.jpg"},
      {"http://q.example/a{q}.jpeg?g=1", kX, kY, kLevel, "http://q.example/a13021210003223133.jpeg?g=1"},
      {"http://q.example/{q}", kX + 1, kY, kLevel, "http://q.example/13021210003232022"},
      // The example of the published quadkey description: column 3, row 5 at zoom 3 is "213".
      {"http://q.example/{q}", 3, 5, 4, "http://q.example/213"},
      {"http://w.example/{z}/{x}/{y}/{-y}/{q}", 0, 0, 1, "http://w.example/0/0/0/0/"},
      {"http://w.example/{z}/{x}/{y}", 524287, 524287, 20, "http://w.example/19/524287/524287"},
      // Columns wrap round the world as the view crosses the 180th meridian.
      {"http://w.example/{z}/{x}/{y}", -1, 0, 3, "http://w.example/2/3/0"},
      {"http://w.example/{z}/{x}/{y}", 4, 1, 3, "http://w.example/2/0/1"},
      {"http://w.example/{x}/{q}", -1, 0, 3, "http://w.example/3/11"},
      {"http://w.example/{z}/{x}/{y}", std::numeric_limits<int32_t>::min(), 0, 20, "http://w.example/19/0/0"},
      // Placeholders may repeat; other braces were refused before expansion.
      {"http://w.example/{z}-{z}/{x}/{y}", 1, 1, 2, "http://w.example/1-1/1/1"},
      // The sharp suffix is empty unless the window asked for the sharper tiles.
      {"http://w.example/{z}/{x}/{y}{r}.png", kX, kY, kLevel, "http://w.example/17/103503/43131.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + " " + std::to_string(c.x) + " " + std::to_string(c.y) + " L" + std::to_string(c.level));
    EXPECT_EQ(Expand(c.pattern, c.x, c.y, c.level), c.url);
  }
}

TEST(TileTemplate, ZoomIsOneBelowTheLevelAndTilesMatchTheStandardTiling) {
  const double lat = 52.276246, lon = 104.281969;
  for (int32_t level = 1; level <= 20; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    MapOrigin origin;
    const TilePosition p = LatLonToTile(level, lat, lon, origin);
    TemplateTile tile;
    // The checks below read the tile, which has a meaning only when the position was accepted.
    ASSERT_EQ(ToTemplateTile(p.TileX, p.TileY, level, {}, tile), TileAddressFailure::kNone);
    const int z = level - 1;
    // The number of tiles along each side of the world, 2^z.
    const double n = std::ldexp(1.0, z);
    const double phi = lat * std::numbers::pi / 180;
    EXPECT_EQ(tile.z, z);
    // At level 18 this is 284.281969 / 360 * 131072, about 103503.9, so column 103503.
    EXPECT_EQ(tile.x, static_cast<int64_t>(std::floor((lon + 180) / 360 * n)));
    // The asinh term is the Mercator height, positive to the north; taking it from 1 makes row 0
    // the northernmost.
    EXPECT_EQ(tile.y, static_cast<int64_t>(std::floor((1 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2 * n)));
    EXPECT_EQ(QuadKeyDigits(tile), StandardQuadKey(tile.x, tile.y, z));
  }
}

TEST(TileTemplate, NoTileOutsideTheZoomRangeOrNorthAndSouthOfTheWorld) {
  struct Case {
    int32_t x, y, level;
    ZoomRange range;
    TileAddressFailure failure;
  };
  // Both ends of a range belong to it: level 18 is zoom 17, which {0, 17} takes and {0, 16}
  // refuses. Level 0 would be zoom -1. Rows do not wrap as columns do: level 3 has rows 0 to 3, so
  // -1 and 4 lie outside the world.
  const Case cases[] = {
      {kX, kY, kLevel, {0, 17}, TileAddressFailure::kNone},
      {kX, kY, kLevel, {0, 16}, TileAddressFailure::kZoomOutOfRange},
      {kX, kY, kLevel, {18, 19}, TileAddressFailure::kZoomOutOfRange},
      {0, 0, 5, {4, 10}, TileAddressFailure::kNone},
      {0, 0, 4, {4, 10}, TileAddressFailure::kZoomOutOfRange},
      {0, 0, 0, {}, TileAddressFailure::kZoomOutOfRange},
      {0, 0, 32, {}, TileAddressFailure::kZoomOutOfRange},
      {0, -1, 3, {}, TileAddressFailure::kOutsideWorld},
      {0, 4, 3, {}, TileAddressFailure::kOutsideWorld},
      {0, 3, 3, {}, TileAddressFailure::kNone},
      {0, 1, 1, {}, TileAddressFailure::kOutsideWorld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " L" + std::to_string(c.level));
    TemplateTile tile;
    EXPECT_EQ(ToTemplateTile(c.x, c.y, c.level, c.range, tile), c.failure);
  }
}

TEST(TileTemplate, ChecksPlaceholdersAndScheme) {
  struct Case {
    std::string pattern;
    TemplateProblem problem;
    // The offending text with its braces, or a lone "{" when the brace is never closed; empty for
    // the other outcomes.
    std::string placeholder;
  };
  // A pattern needs {q}, or else {z}, {x} and one of {y} and {-y}; {r} does not count towards
  // that. The scheme may be in capitals, a placeholder may not. An unknown placeholder is reported
  // before a missing one: {Z} also leaves the pattern without {z}, yet the answer names {Z}.
  const Case cases[] = {
      {"https://t.example/{z}/{x}/{y}.png", TemplateProblem::kNone, ""},
      {"HTTP://t.example/{z}/{x}/{-y}.png", TemplateProblem::kNone, ""},
      {"http://t.example/{q}", TemplateProblem::kNone, ""},
      {"https://t.example/{z}/{x}/{y}{r}.png", TemplateProblem::kNone, ""},
      {"https://t.example/{r}.png", TemplateProblem::kMissingPlaceholder, ""},
      {"https://{s}.t.example/{z}/{x}/{y}.png", TemplateProblem::kUnknownPlaceholder, "{s}"},
      {"https://t.example/{z}/{x}/{y}.png?key={key}", TemplateProblem::kUnknownPlaceholder, "{key}"},
      {"https://t.example/{Z}/{x}/{y}.png", TemplateProblem::kUnknownPlaceholder, "{Z}"},
      {"https://t.example/{z}/{x}/{y", TemplateProblem::kUnknownPlaceholder, "{"},
      {"https://t.example/{z}/{x}.png", TemplateProblem::kMissingPlaceholder, ""},
      {"https://t.example/{x}/{y}.png", TemplateProblem::kMissingPlaceholder, ""},
      {"https://t.example/{z}/{y}.png", TemplateProblem::kMissingPlaceholder, ""},
      {"ftp://t.example/{z}/{x}/{y}.png", TemplateProblem::kNotHttp, ""},
      {"t.example/{z}/{x}/{y}.png", TemplateProblem::kNotHttp, ""},
      {"file:///tiles/{z}/{x}/{y}.png", TemplateProblem::kNotHttp, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const TemplateCheck check = CheckTileTemplate(c.pattern);
    EXPECT_EQ(check.problem, c.problem);
    EXPECT_EQ(check.placeholder, c.placeholder);
  }
}

TEST(TileTemplate, TheSharpSuffixFollowsTheDevicePixelRatio) {
  struct Case {
    double ratio;
    const char* suffix;
  };
  // The suffix starts at exactly 2 and does not grow with the ratio, so 3 still gives "@2x".
  const Case cases[] = {{1, ""}, {1.5, ""}, {1.99, ""}, {2, "@2x"}, {3, "@2x"}};
  // A whole line with fields split by bars, and {r} twice, so that replacing just the first would
  // show.
  const std::string line = "Sharp|https://t.example/{z}/{x}/{y}{r}.png?k={r}|c";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(ScaleSuffix(c.ratio), c.suffix);
    const std::string resolved = ResolveScalePlaceholder(line, c.ratio);
    // Below 2 the line is the very line of the 3 x 3 view, {r} and all, and so is its cache.
    EXPECT_EQ(resolved, c.suffix[0] ? "Sharp|https://t.example/{z}/{x}/{y}@2x.png?k=@2x|c" : line);
  }
  EXPECT_TRUE(HasScalePlaceholder(line));
  EXPECT_FALSE(HasScalePlaceholder("https://t.example/{z}/{x}/{y}.png"));
}
