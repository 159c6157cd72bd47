// The track's picture for a view: kept and extended as the view moves and the
// track grows, sharp on a screen of two device pixels to a pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "map/TrackLayer.h"
#include "map/TrackModel.h"
#include "map/ViewportTiles.h"

namespace {

constexpr int32_t kLevel = 16;

// A track going to and fro over the ground round the worked example, about
// 800 pixels each way at the tests' level, a little unsteady, some rows
// without a position.
std::vector<std::optional<GeoPoint>> Wander(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> unsteady(0, 0.00004);
  std::vector<std::optional<GeoPoint>> points;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) * 0.0031;
    if (i % 41 == 7) {
      points.push_back(std::nullopt);
    } else {
      points.push_back(GeoPoint{52.2762 + 0.02 * std::sin(3 * t) + unsteady(random),
                                104.2820 + 0.035 * std::sin(4 * t + 0.5) + unsteady(random)});
    }
  }
  return points;
}

QPointF Centre() {
  double x = 0, y = 0;
  LatLonToWorld(kLevel, 52.2762, 104.2820, x, y);
  return {x, y};
}

// The pixels of the track's colour, as a set of points.
std::vector<QPoint> Inked(const QImage& image) {
  std::vector<QPoint> out;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == TrackLayer::kColour) out.emplace_back(x, y);
    }
  }
  return out;
}

// Equal pictures, or where they first differ and in how many pixels.
::testing::AssertionResult SamePicture(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
  int differ = 0;
  QPoint first;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      if (differ++ == 0) first = QPoint(x, y);
    }
  }
  if (differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differ << " pixels differ, the first at " << first.x() << "," << first.y();
}

}  // namespace

TEST(TrackLayer, MovingOrGrowingDrawsWhatAFreshDrawingWould) {
  const auto points = Wander(4000, 5);
  TrackModel track;
  track.Insert(0, std::vector<std::optional<GeoPoint>>(points.begin(), points.begin() + 3000));
  const QPointF centre = Centre();
  TrackFrame frame{kLevel, std::floor(centre.x()) - 320, std::floor(centre.y()) - 240, 640, 480, 1};
  struct Step {
    const char* name;
    double dx, dy;   // the view moves by
    size_t append;   // rows added
  };
  // Rows added stay within the last block, which draws every point as it comes.
  const size_t fits = TrackLevel::kBlockSteps / 4;
  const Step steps[] = {
      {"east", 37, 0, 0},      {"north-west", -120, -45, 0}, {"rows added", 0, 0, fits},
      {"farther than the view", 650, 0, 0}, {"back", -650, 13, fits}, {"both", 260, 190, fits},
      {"south-east", 3, 200, 0},
  };
  TrackLayer kept;
  kept.Render(track, frame);
  // A last block just begun, so the rows added below do not fill it.
  while (track.Level(kLevel).Blocks().back().last - track.Level(kLevel).Blocks().back().first > 2) {
    track.Remove(track.Rows() - 1, 1);
  }
  kept.Render(track, frame);
  size_t rows = track.Rows();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    frame.originX += s.dx;
    frame.originY += s.dy;
    for (size_t i = 0; i < s.append; ++i) track.Append(points[rows++]);
    const QImage incremental = kept.Render(track, frame);
    TrackLayer fresh;
    const QImage whole = fresh.Render(track, frame);
    ASSERT_FALSE(Inked(whole).empty()) << "the view shows some of the track";
    EXPECT_TRUE(SamePicture(incremental, whole));
  }
  // A change inside the list draws anew as well.
  track.Remove(100, 2000);
  TrackLayer fresh;
  EXPECT_TRUE(SamePicture(kept.Render(track, frame), fresh.Render(track, frame)));
}

TEST(TrackLayer, ADotBesideWhatCameIntoViewIsDrawnWhole) {
  // A dot a few pixels inside the part of the picture kept from before the
  // move reaches into the strip the move brought in, for each way of moving.
  struct Case {
    const char* name;
    int dx, dy;  // the view moves by
    QPoint at;   // the dot's centre in the moved view
  };
  const Case cases[] = {
      {"west", -50, 0, {52, 75}},  {"east", 50, 0, {147, 75}},
      {"north", 0, -40, {100, 42}}, {"south", 0, 40, {100, 107}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QPointF centre = Centre();
    TrackFrame frame{kLevel, std::floor(centre.x()), std::floor(centre.y()), 200, 150, 1};
    double lat = 0, lon = 0;
    WorldToLatLon(kLevel, frame.originX + c.dx + c.at.x() + 0.5, frame.originY + c.dy + c.at.y() + 0.5, lat, lon);
    TrackModel track;
    track.Insert(0, {GeoPoint{lat, lon}});
    TrackLayer kept;
    kept.Render(track, frame);
    frame.originX += c.dx;
    frame.originY += c.dy;
    const QImage moved = kept.Render(track, frame);
    TrackLayer fresh;
    EXPECT_TRUE(SamePicture(moved, fresh.Render(track, frame)));
    EXPECT_EQ(moved.pixel(c.at), TrackLayer::kColour);
  }
}

TEST(TrackLayer, AFilledBlockKeepsItsStepsAsDrawnAndStraysNowhere) {
  // Rows enough to fill several blocks after the first drawing: the picture
  // keeps the steps drawn as they came, a fresh one draws the simplified
  // line, within half a pixel of them; no pixel of either lies far from the other.
  const auto points = Wander(1500, 17);
  TrackModel track;
  track.Insert(0, std::vector<std::optional<GeoPoint>>(points.begin(), points.begin() + 1000));
  const QPointF centre = Centre();
  const TrackFrame frame{kLevel, std::floor(centre.x()) - 320, std::floor(centre.y()) - 240, 640, 480, 1};
  TrackLayer kept;
  kept.Render(track, frame);
  for (size_t i = 1000; i < points.size(); ++i) track.Append(points[i]);
  const QImage grown = kept.Render(track, frame);
  TrackLayer fresh;
  const QImage whole = fresh.Render(track, frame);
  auto near = [](const QImage& image, QPoint p) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const QPoint q = p + QPoint(dx, dy);
        if (image.rect().contains(q) && image.pixel(q) == TrackLayer::kColour) return true;
      }
    }
    return false;
  };
  for (const QPoint& p : Inked(grown)) ASSERT_TRUE(near(whole, p)) << p.x() << "," << p.y();
  for (const QPoint& p : Inked(whole)) ASSERT_TRUE(near(grown, p)) << p.x() << "," << p.y();
}

TEST(TrackLayer, DrawnHoldsEveryPixelDrawn) {
  TrackModel track;
  track.Insert(0, Wander(800, 9));
  const QPointF centre = Centre();
  TrackLayer layer;
  const QImage& picture = layer.Render(track, {kLevel, centre.x() - 320, centre.y() - 240, 640, 480, 1});
  const std::vector<QPoint> inked = Inked(picture);
  ASSERT_FALSE(inked.empty());
  for (const QPoint& p : inked) ASSERT_TRUE(layer.Drawn().contains(p)) << p.x() << "," << p.y();
  // Nothing but the track's colour and transparency.
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb pixel = picture.pixel(x, y);
      ASSERT_TRUE(pixel == TrackLayer::kColour || qAlpha(pixel) == 0) << x << "," << y;
    }
  }
}

TEST(TrackLayer, ASharpScreenDrawsThePixelsOfTheNextLevel) {
  // Two points due east of each other: a dot on each and the line between.
  TrackModel track;
  track.Insert(0, {GeoPoint{52.2762, 104.2820}, GeoPoint{52.2762, 104.2850}});
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  TrackModel::Project(52.2762, 104.2820, kLevel + 1, x1, y1);
  TrackModel::Project(52.2762, 104.2850, kLevel + 1, x2, y2);
  // The view's corner in pixels of its level, on an even pixel of the next level.
  const double left = std::floor(x1 / 2.0) - 40, top = std::floor(y1 / 2.0) - 30;
  TrackLayer plain, sharp;
  const QImage one = plain.Render(track, {kLevel, left, top, 200, 60, 1});
  const QImage two = sharp.Render(track, {kLevel, left, top, 200, 60, 2});
  ASSERT_EQ(two.size(), QSize(400, 120));
  EXPECT_EQ(two.devicePixelRatio(), 2.0);
  // Each point is where the next level puts it, in device pixels.
  const QPoint first(static_cast<int>(x1 - 2 * left), static_cast<int>(y1 - 2 * top));
  const QPoint second(static_cast<int>(x2 - 2 * left), static_cast<int>(y2 - 2 * top));
  EXPECT_EQ(two.pixel(first), TrackLayer::kColour);
  EXPECT_EQ(two.pixel(second), TrackLayer::kColour);
  // The line between them twice as thick, the dots twice as wide, as vectors at full resolution.
  auto thickness = [](const QImage& image, int x) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) n += image.pixel(x, y) == TrackLayer::kColour ? 1 : 0;
    return n;
  };
  const int middle = (first.x() + second.x()) / 2;
  ASSERT_GT(second.x() - first.x(), 60) << "the dots leave the line's middle alone";
  EXPECT_EQ(thickness(two, middle), 2 * TrackLayer::kLineWidth);
  EXPECT_EQ(thickness(one, middle / 2), TrackLayer::kLineWidth);
  const int dot = thickness(one, first.x() / 2);
  EXPECT_GT(dot, 2 * TrackLayer::kDotRadius);
  EXPECT_NEAR(thickness(two, first.x()), 2 * dot, 1);
}

TEST(TrackLayer, StepsLeftToTheDotsAtTheirEndsChangeNoPixel) {
  // Short steps (a tracker crawling, or its fix wandering while it stands)
  // and long ones, at both ratios: the picture is the one every step walked gives.
  std::mt19937 random(23);
  std::normal_distribution<double> crawl(0, 0.00003), drive(0, 0.0008);
  std::vector<std::optional<GeoPoint>> points;
  double lat = 52.2762, lon = 104.2820;
  for (int i = 0; i < 3000; ++i) {
    const bool driving = (i / 100) % 2 == 1;
    lat = std::clamp(lat + (driving ? drive : crawl)(random), 52.2662, 52.2862);
    lon = std::clamp(lon + (driving ? drive : crawl)(random), 104.2670, 104.2970);
    points.push_back(GeoPoint{lat, lon});
  }
  TrackModel track;
  track.Insert(0, points);
  for (double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    const QPointF centre = Centre();
    const TrackFrame frame{kLevel, std::floor(centre.x()) - 320, std::floor(centre.y()) - 240, 640, 480, ratio};
    TrackLayer quick, walked;
    walked.SetWalkEveryStep(true);
    const QImage picture = quick.Render(track, frame);
    ASSERT_GT(Inked(picture).size(), 20000u);
    EXPECT_TRUE(SamePicture(picture, walked.Render(track, frame)));
  }
}
