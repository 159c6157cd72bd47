// The track's pixels per level: projection, the two thinning steps, the
// 180th meridian, and rows that change after a level was worked out.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "map/TileGeometry.h"
#include "map/TrackModel.h"
#include "map/TrackSimplify.h"

namespace {

using Points = std::vector<std::optional<GeoPoint>>;

// Every point of the first step lies within half a pixel of the simplified line.
::testing::AssertionResult WithinTolerance(const TrackLevel& level) {
  const auto& xs = level.X();
  const auto& ys = level.Y();
  // A block covers the points first to last, both included, and the entries lineBegin up to but
  // not including lineEnd of Line(), each of which is an index into X() and Y().
  for (const TrackLevel::Block& b : level.Blocks()) {
    const auto& line = level.Line();
    for (uint32_t v = b.lineBegin; v + 1 < b.lineEnd; ++v) {
      const uint32_t from = line[v], to = line[v + 1];
      // Indices must rise strictly, or the loop below would have no points to measure and the
      // fault would go unseen.
      if (from >= to) return ::testing::AssertionFailure() << "vertices out of order at " << v;
      // The two vertices lie on their own segment, so only the points dropped between them are
      // measured.
      for (uint32_t i = from + 1; i < to; ++i) {
        const double d = DistanceToSegment(static_cast<double>(xs[i]), ys[i], static_cast<double>(xs[from]),
                                           ys[from], static_cast<double>(xs[to]), ys[to]);
        if (d > TrackLevel::kTolerance) return ::testing::AssertionFailure() << "point " << i << " is " << d << " off";
      }
    }
    // The ends of a block must survive simplification, since the neighbouring blocks join on them.
    if (line[b.lineBegin] != b.first || line[b.lineEnd - 1] != b.last) {
      return ::testing::AssertionFailure() << "a block lost an end";
    }
    for (uint32_t i = b.first; i <= b.last; ++i) {
      if (xs[i] < b.minX || xs[i] > b.maxX || ys[i] < b.minY || ys[i] > b.maxY) {
        return ::testing::AssertionFailure() << "point " << i << " outside its block's box";
      }
    }
  }
  // Neighbouring blocks share a point, the last of one being the first of the next, so the step
  // across the seam is not lost. With no blocks at all the check passes, so callers make sure of
  // the size first.
  for (size_t b = 1; b < level.Blocks().size(); ++b) {
    if (level.Blocks()[b].first != level.Blocks()[b - 1].last) return ::testing::AssertionFailure() << "gap at " << b;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameLevel(const TrackLevel& a, const TrackLevel& b) {
  // Coordinates and rows come first, because Line() holds indices that mean the same only when the
  // points are equal.
  if (a.X() != b.X() || a.Y() != b.Y() || a.Rows() != b.Rows()) return ::testing::AssertionFailure() << "points differ";
  if (a.Line() != b.Line()) return ::testing::AssertionFailure() << "lines differ";
  return ::testing::AssertionSuccess();
}

// A wandering track with stops, some rows without a position.
Points Wander(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> step(0, 0.0004);
  Points points;
  double lat = 52.27, lon = 104.28;
  for (size_t i = 0; i < count; ++i) {
    // Rows 5, 102, 199 and so on have no position; the walk goes on afterwards from where it was.
    if (i % 97 == 5) {
      points.push_back(std::nullopt);
      continue;
    }
    // The first 50 rows of every 150 stand still, which gives runs of reports on one pixel for the
    // first thinning step to drop.
    if ((i / 50) % 3 != 0) {
      lat += step(random);
      lon += step(random);
    }
    points.push_back(GeoPoint{lat, lon});
  }
  return points;
}

}  // namespace

TEST(TrackModel, ProjectsAsTheTileGeometryDoes) {
  // Beside ordinary places these are the edges: the Mercator limit near 85.05 degrees, latitudes
  // beyond it up to the poles, and both sides of the 180th meridian.
  const GeoPoint points[] = {{52.276246, 104.281969}, {-33.9, -70.6}, {85.05112878, 180}, {-89.9999, -180},
                             {0, 0},                  {10, 10},      {90, 0},                {-90, 0}};
  for (int32_t level = 1; level <= 20; ++level) {
    for (const GeoPoint& g : points) {
      SCOPED_TRACE(std::to_string(level) + " " + std::to_string(g.lat) + " " + std::to_string(g.lon));
      MapOrigin scratch;
      const TilePosition p = LatLonToTile(level, g.lat, g.lon, scratch);
      int32_t x = 0, y = 0;
      TrackModel::Project(g.lat, g.lon, level, x, y);
      EXPECT_EQ(x, p.PixelX);
      EXPECT_EQ(y, p.PixelY);
    }
  }
}

TEST(TrackModel, DropsPointsOnTheSamePixelAndKeepsTheTurnOfAnOutAndBack) {
  // Level 3 on the equator: a pixel is 360 / 1024 degrees wide.
  const double px = 360.0 / 1024;
  TrackModel track;
  // Longitude 0 is pixel 512, so the positions fall on 512, 512, 514, 517, 521, 516 and 513.
  track.Insert(0, {GeoPoint{0, 0.1 * px}, GeoPoint{0, 0.4 * px},  // one pixel, two reports
                   GeoPoint{0, 2.5 * px}, GeoPoint{0, 5.5 * px},  // straight on east
                   GeoPoint{0, 9.5 * px},                         // the turn
                   GeoPoint{0, 4.5 * px}, std::nullopt, GeoPoint{0, 1.5 * px}});
  const TrackLevel& level = track.Level(3);
  ASSERT_EQ(level.X().size(), 6u) << "the second report on the first pixel is dropped";
  EXPECT_EQ(level.X()[0], 512);
  // Row 1 is missing because it repeats the pixel of row 0, and row 6 because it has no position;
  // of reports on one pixel the earlier row stays.
  EXPECT_EQ(level.Rows(), (std::vector<uint32_t>{0, 2, 3, 4, 5, 7}));
  // The block is still open, so every point is a vertex; once closed, the
  // points on the straight way drop out and the turn stays.
  std::vector<uint32_t> kept;
  // All six points lie on one straight line, so distance to the endless line would drop the turn.
  // Measured to the segment from 512 to 513, pixel 521 is 8 pixels off and stays; 514, 517 and 516
  // then lie on the two segments that meet there.
  SimplifyRun(level.X().data(), level.Y().data(), 0, 5, TrackLevel::kTolerance, kept);
  EXPECT_EQ(kept, (std::vector<uint32_t>{0, 3, 5}));
  EXPECT_TRUE(WithinTolerance(level));
}

TEST(TrackModel, SimplifiedBlocksStayWithinHalfAPixelOfEveryPoint) {
  TrackModel track;
  track.Insert(0, Wander(20000, 3));
  for (int32_t level : {8, 14, 18, 21}) {
    SCOPED_TRACE(level);
    const TrackLevel& l = track.Level(level);
    // The last block may still be open and keep every point, so more than two blocks are needed
    // for at least two simplified ones.
    ASSERT_GT(l.Blocks().size(), 2u);
    EXPECT_TRUE(WithinTolerance(l));
  }
  // A road due east: each full block keeps its two ends and nothing between.
  TrackModel straight;
  // At level 18 a step of 2e-4 degrees is about 18.6 pixels, so no two reports share a pixel and
  // all 300 stay.
  for (int i = 0; i < 300; ++i) straight.Append(GeoPoint{52.0, 104.0 + i * 2e-4});
  const TrackLevel& l = straight.Level(18);
  ASSERT_EQ(l.X().size(), 300u);
  // Leaves out the last block, which may still be open. Written as b + 1 because size() - 1 would
  // wrap round on an empty list.
  for (size_t b = 0; b + 1 < l.Blocks().size(); ++b) {
    EXPECT_EQ(l.Blocks()[b].lineEnd - l.Blocks()[b].lineBegin, 2u) << b;
  }
  EXPECT_TRUE(WithinTolerance(l));
}

TEST(TrackModel, StepsGoTheShortWayRoundTheWorld) {
  TrackModel track;
  track.Insert(0, {GeoPoint{0, 179.5}, GeoPoint{0, -179.5}, GeoPoint{0, -170}, GeoPoint{0, 179.9},
                   GeoPoint{0, 10}, GeoPoint{0, -100}});
  const TrackLevel& level = track.Level(3);  // 1024 pixels round
  // X does not wrap at the edge of the world but runs on: 1022, 1025, 1052, 1023, 540, 227.
  // Longitude -179.5 is pixel 1, stored one world on as 1025.
  const auto& xs = level.X();
  ASSERT_EQ(xs.size(), 6u);
  EXPECT_EQ(xs[1] - xs[0], 3) << "east over the meridian, not 1021 pixels west";
  // Half the world is 512 pixels, and no shorter way round can be longer than that.
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_LE(std::llabs(xs[i] - xs[i - 1]), 512) << i;
}

TEST(TrackModel, ALevelKeptUpToDateMatchesOneWorkedOutAnew) {
  const Points all = Wander(3000, 11);
  struct Case {
    const char* name;
    // Run on a model whose levels are already worked out; result holds the rows the model must
    // then have.
    std::function<void(TrackModel&)> change;
    Points result;
  };
  Points middle = all;
  middle.insert(middle.begin() + 1200, {GeoPoint{52.3, 104.3}, std::nullopt});
  Points removed = all;
  // Rows 700 to 1999, the same 1300 rows that Remove takes as a start and a count.
  removed.erase(removed.begin() + 700, removed.begin() + 2000);
  Points replaced = all;
  // The last row and one near the start, so both ends of the list are changed.
  replaced[2999] = GeoPoint{52.0, 104.0};
  replaced[10] = std::nullopt;
  const Case cases[] = {
      {"appended row by row",
       [&](TrackModel& t) {
         for (size_t i = 1000; i < all.size(); ++i) t.Append(all[i]);
       },
       all},
      {"inserted in the middle", [&](TrackModel& t) { t.Insert(1200, {GeoPoint{52.3, 104.3}, std::nullopt}); },
       middle},
      {"removed", [&](TrackModel& t) { t.Remove(700, 1300); }, removed},
      {"replaced",
       [&](TrackModel& t) {
         t.Replace(2999, GeoPoint{52.0, 104.0});
         t.Replace(10, std::nullopt);
       },
       replaced},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackModel kept;
    const bool appending = std::string(c.name) == "appended row by row";
    kept.Insert(0, appending ? Points(all.begin(), all.begin() + 1000) : all);
    // Without these two calls there would be no level to keep up to date, and both models would be
    // worked out from nothing. A usual step of 0.0004 degrees of longitude is about 19 pixels at
    // level 17 and about half a pixel at level 12, so the two levels thin very differently.
    kept.Level(17);  // worked out before the change
    kept.Level(12);
    const uint64_t structure = kept.Structure();
    c.change(kept);
    // Structure() must stay the same when rows are appended, and must change for an insertion, a
    // removal or a replacement.
    EXPECT_EQ(kept.Structure() == structure, appending) << "only rows added at the end keep the drawing's ground";
    TrackModel fresh;
    fresh.Insert(0, c.result);
    ASSERT_EQ(kept.Rows(), fresh.Rows());
    for (int32_t level : {17, 12}) {
      SCOPED_TRACE(level);
      // Appending fills blocks one after another, and equal lines show that they are simplified
      // just as when all rows come at once.
      EXPECT_TRUE(SameLevel(kept.Level(level), fresh.Level(level)));
    }
  }
}

TEST(TrackModel, RowsWithoutAPositionKeepTheirPlace) {
  TrackModel track;
  track.Insert(0, {GeoPoint{1, 2}, std::nullopt, GeoPoint{-3, -4}});
  EXPECT_EQ(track.Rows(), 3u);
  EXPECT_FALSE(track.At(1));
  // Asserted, because the next lines read through the optional.
  ASSERT_TRUE(track.At(2));
  EXPECT_NEAR(track.At(2)->lat, -3, 1e-9);
  EXPECT_NEAR(track.At(2)->lon, -4, 1e-12);
  EXPECT_NEAR(track.Last()->lat, -3, 1e-9);
  track.Append(std::nullopt);
  EXPECT_NEAR(track.Last()->lon, -4, 1e-12) << "the last row with a position";
  // Rows 1 and 3 have no position and leave no point, while the others keep their own numbers.
  EXPECT_EQ(track.Level(10).Rows(), (std::vector<uint32_t>{0, 2}));
  track.Clear();
  EXPECT_FALSE(track.Last());
  // Level 10 was worked out before Clear, so its old points must be gone too.
  EXPECT_TRUE(track.Level(10).X().empty());
}
