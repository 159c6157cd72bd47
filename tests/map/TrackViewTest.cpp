// The history's track on the map's overlay: drawn on its own for known
// points, and through the real window with every build and list change.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "common/Cp1251.h"
#include "history/HistoryLines.h"
#include "map/MapViewHarness.h"
#include "map/TileGeometry.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/MapCells.h"
#include "ui/MapTab.h"
#include "ui/MapTrack.h"
#include "ui/WindowMapSink.h"

namespace {

constexpr int kView = MapOverlay::kSize;
// A dot reaches its radius plus the pen from its point, a line half its width from its axis.
constexpr double kReach = MapTrack::kDotRadius + MapTrack::kLineWidth;

struct Step {
  QPointF from, to;
};

double DistanceToStep(QPointF p, const Step& s) {
  const QPointF d = s.to - s.from;
  const double length2 = QPointF::dotProduct(d, d);
  const double t = length2 == 0 ? 0 : std::clamp(QPointF::dotProduct(p - s.from, d) / length2, 0.0, 1.0);
  const QPointF nearest = s.from + t * d;
  return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

bool IsTrack(QRgb pixel) { return pixel == MapTrack::kColour; }

// Pixel (x, y) of the image is track; its centre is (x + 0.5, y + 0.5).
::testing::AssertionResult TrackAt(const QImage& image, QPointF at) {
  const QPoint p(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
  if (!image.rect().contains(p)) return ::testing::AssertionFailure() << "outside the image";
  if (IsTrack(image.pixel(p))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no track at " << p.x() << "," << p.y() << ": " << std::hex << image.pixel(p);
}

// Every track pixel lies on one of the steps (a point is a step to itself).
::testing::AssertionResult TrackOnlyOn(const QImage& image, const std::vector<Step>& steps) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!IsTrack(image.pixel(x, y))) continue;
      const QPointF centre(x + 0.5, y + 0.5);
      bool near = false;
      for (const Step& s : steps) near = near || DistanceToStep(centre, s) <= kReach + 0.75;
      if (!near) return ::testing::AssertionFailure() << "stray track pixel at " << x << "," << y;
    }
  }
  return ::testing::AssertionSuccess();
}

int TrackPixelCount(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += IsTrack(image.pixel(x, y)) ? 1 : 0;
  }
  return count;
}

std::string Degrees(double value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6).ptr;
  return std::string(buffer, end);
}

std::string Line(double lat, double lon) { return Degrees(lat) + " " + Degrees(lon) + " () 12:00:00"; }

HistoryLines Of(const std::vector<std::string>& lines) {
  HistoryLines out;
  for (const std::string& line : lines) out.push_back(line);
  return out;
}

// Inserts lines before row, as the list reports new rows.
void Insert(MapTrack& track, int row, const std::vector<std::string>& lines) {
  track.Insert(row, Of(lines), 0, lines.size());
}

// ---- The drawing on its own: a painter on a blank 768 x 768 picture. ----

struct Drawn {
  QImage image{kView, kView, QImage::Format_ARGB32_Premultiplied};
  Drawn(MapTrack& track, int32_t originX, int32_t originY, int32_t level) {
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    track.Paint(canvas, originX, originY, level);
  }
};

// Where a position falls in the view whose corner is (originX, originY), as the view's pixel centre.
QPointF InView(double lat, double lon, int32_t level, int32_t originX, int32_t originY) {
  MapOrigin scratch;
  const TilePosition p = LatLonToTile(level, lat, lon, scratch);
  return {p.PixelX - originX + 0.5, p.PixelY - originY + 0.5};
}

TEST(MapTrack, DrawsEachStepAndDotInsideTheViewAndNothingElse) {
  // Level 18 around the worked example; the view's corner is its origin.
  MapOrigin origin;
  LatLonToTile(18, 52.276246, 104.281969, origin);
  const int32_t ox = origin.MapOriginX, oy = origin.MapOriginY;
  struct Point {
    double lat, lon;
  } const points[] = {{52.2770, 104.2790},
                      {52.2768, 104.2830},
                      {52.2745, 104.2812},
                      {52.2600, 104.2812},  // far south, out of the view
                      {52.2750, 104.2835}};
  MapTrack track;
  std::vector<std::string> lines;
  for (const Point& p : points) lines.push_back(Line(p.lat, p.lon));
  lines.insert(lines.begin() + 2, "not a position");
  Insert(track, 0, lines);
  const Drawn drawn(track, ox, oy, 18);

  std::vector<QPointF> at;
  for (const Point& p : points) at.push_back(InView(p.lat, p.lon, 18, ox, oy));
  ASSERT_TRUE(QRectF(0, 0, kView, kView).contains(at[0]) && QRectF(0, 0, kView, kView).contains(at[2]));
  ASSERT_GT(at[3].y(), kView + 100) << "the fourth point lies below the view";
  // A pixel on each step, at its middle or, for the steps that leave the view, just inside it.
  EXPECT_TRUE(TrackAt(drawn.image, (at[0] + at[1]) / 2));
  EXPECT_TRUE(TrackAt(drawn.image, (at[1] + at[2]) / 2));
  const auto atRow = [](QPointF a, QPointF b, double y) { return a + (b - a) * ((y - a.y()) / (b.y() - a.y())); };
  EXPECT_TRUE(TrackAt(drawn.image, atRow(at[2], at[3], kView - 2)));
  EXPECT_TRUE(TrackAt(drawn.image, atRow(at[3], at[4], kView - 2)));
  for (int i : {0, 1, 2, 4}) EXPECT_TRUE(TrackAt(drawn.image, at[i] + QPointF(0, MapTrack::kDotRadius - 1))) << i;
  EXPECT_TRUE(TrackOnlyOn(drawn.image, {{at[0], at[1]}, {at[1], at[2]}, {at[2], at[3]}, {at[3], at[4]}}));
}

TEST(MapTrack, TakesTheShortWayRoundTheWorldAndRepeatsWhereTheViewShowsItAgain) {
  struct Case {
    const char* name;
    int32_t level, originX, originY;
    std::vector<double> lons;  // on the equator
    std::vector<Step> steps;   // in view pixels
  };
  // Level 3: the world is 1024 pixels wide; -179.5 is pixel 1, 179.5 pixel 1022, and the equator
  // row 512. The view from (512, 384) shows 179.5 at 510 and -179.5 one world on, at 513.
  const double y = 128.5;
  const Case cases[] = {
      {"east to west over the meridian", 3, 512, 384, {179.5, -179.5}, {{{510.5, y}, {513.5, y}}}},
      {"west to east over the meridian", 3, 512, 384, {-179.5, 179.5}, {{{513.5, y}, {510.5, y}}}},
      {"there and back", 3, 512, 384, {179.5, -179.5, 179.5}, {{{510.5, y}, {513.5, y}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapTrack track;
    std::vector<std::string> lines;
    for (double lon : c.lons) lines.push_back(Line(0, lon));
    Insert(track, 0, lines);
    const Drawn drawn(track, c.originX, c.originY, c.level);
    for (const Step& s : c.steps) EXPECT_TRUE(TrackAt(drawn.image, (s.from + s.to) / 2));
    EXPECT_TRUE(TrackOnlyOn(drawn.image, c.steps));
  }
  // Level 1: the world is 256 pixels, and the view from (-256, -256) shows it three times over.
  MapTrack track;
  Insert(track, 0, {Line(0, 0)});
  const Drawn drawn(track, -256, -256, 1);
  std::vector<Step> copies;
  for (double x : {128.5, 384.5, 640.5}) {
    EXPECT_TRUE(TrackAt(drawn.image, {x, 384.5})) << x;
    copies.push_back({{x, 384.5}, {x, 384.5}});
  }
  EXPECT_TRUE(TrackOnlyOn(drawn.image, copies));
}

TEST(MapTrack, FollowsTheListsRowsAndItsZoom) {
  MapOrigin origin;
  LatLonToTile(18, 52.276246, 104.281969, origin);
  const int32_t ox = origin.MapOriginX, oy = origin.MapOriginY;
  const QPointF a = InView(52.2770, 104.2790, 18, ox, oy), b = InView(52.2750, 104.2835, 18, ox, oy);
  MapTrack track;
  Insert(track, 0, {Line(52.2770, 104.2790), Line(52.2750, 104.2835)});
  EXPECT_TRUE(TrackAt(Drawn(track, ox, oy, 18).image, (a + b) / 2));
  // The same points at another level move; the pixels follow.
  MapOrigin origin17;
  LatLonToTile(17, 52.276246, 104.281969, origin17);
  const QPointF a17 = InView(52.2770, 104.2790, 17, origin17.MapOriginX, origin17.MapOriginY);
  const QPointF b17 = InView(52.2750, 104.2835, 17, origin17.MapOriginX, origin17.MapOriginY);
  const Drawn at17(track, origin17.MapOriginX, origin17.MapOriginY, 17);
  EXPECT_TRUE(TrackAt(at17.image, (a17 + b17) / 2));
  EXPECT_TRUE(TrackOnlyOn(at17.image, {{a17, b17}}));

  track.Remove(1, 1);
  const Drawn alone(track, ox, oy, 18);
  EXPECT_FALSE(TrackAt(alone.image, (a + b) / 2));
  EXPECT_TRUE(TrackOnlyOn(alone.image, {{a, a}}));
  track.Replace(0, Line(52.2750, 104.2835));
  EXPECT_TRUE(TrackOnlyOn(Drawn(track, ox, oy, 18).image, {{b, b}}));
  Insert(track, 0, {Line(52.2770, 104.2790)});
  EXPECT_TRUE(TrackAt(Drawn(track, ox, oy, 18).image, (a + b) / 2));
  track.Clear();
  EXPECT_EQ(TrackPixelCount(Drawn(track, ox, oy, 18).image), 0);
}

// ---- Through the window: the track with the map's builds and the list. ----

const QColor kTileColour(40, 120, 40);

class TrackViewTest : public MapViewTest {
 protected:
  void SetUp() override {
    Start(Settings(/*useCache=*/true));
    for (int k = 1; k <= 9; ++k) {
      WriteTile("sat/" + TileKey(kCentreX - 1 + (k - 1) % 3, kCentreY - 1 + (k - 1) / 3, 18, false) + ".jpg",
                kTileColour);
    }
    LatLonToTile(18, 52.276246, 104.281969, origin);
  }
  QImage Overlay() { return form().mapTab->PaintBox1->Image(); }
  QPointF At(double lat, double lon) const { return InView(lat, lon, 18, origin.MapOriginX, origin.MapOriginY); }
  void SetList(const std::vector<std::string>& lines) {
    HistoryList* list = window->history().ListBox1;
    list->clear();
    for (const std::string& line : lines) list->AddLine(line);
  }
  static void Settle() { QCoreApplication::processEvents(); }

  MapOrigin origin;
  // The final marker: the worked example at (231, 47) in the centre cell.
  const QPoint centre{256 + 231, 256 + 47};
};

TEST_F(TrackViewTest, ABuildDrawsTheTrackUnderTheFinalMarker) {
  // The second step runs through the marker's centre.
  const QPointF a = At(52.2770, 104.2790), b = At(52.2768, 104.2830);
  const QPointF c = QPointF(centre) + QPointF(0.5, 0.5) + (QPointF(centre) + QPointF(0.5, 0.5) - b);
  double cLat = 0, cLon = 0;
  PixelToLatLon(18, origin.MapOriginX + static_cast<int>(c.x()), origin.MapOriginY + static_cast<int>(c.y()), cLat,
                cLon);
  SetList({Line(52.2770, 104.2790), Line(52.2768, 104.2830), Line(cLat, cLon)});
  const QPointF cc = At(std::stod(Degrees(cLat)), std::stod(Degrees(cLon)));

  BuildAndWait();

  const QImage overlay = Overlay();
  EXPECT_TRUE(TrackAt(overlay, (a + b) / 2));
  EXPECT_TRUE(TrackAt(overlay, b + (cc - b) / 4));
  EXPECT_TRUE(TrackOnlyOn(overlay, {{a, b}, {b, cc}}));
  // The marker lies over the track: its cross and rings where the track passes.
  EXPECT_EQ(overlay.pixel(centre), qRgb(255, 0, 0));
  EXPECT_EQ(overlay.pixel(centre + QPoint(10, 0)), qRgb(255, 0, 0));
  EXPECT_EQ(overlay.pixel(centre + QPoint(50, 1)), qRgb(255, 255, 255));
}

// The marker drawn again is the one the build drew: red for a current fix,
// grey for a last known position.
TEST_F(TrackViewTest, AddingOrClearingLinesDrawsAgainAndKeepsTheMarker) {
  const QPointF a = At(52.2770, 104.2790), b = At(52.2768, 104.2830);
  struct Case {
    const char* name;
    bool lastKnown;
    QRgb cross;  // on the horizontal stroke, clear of the rings
  } const cases[] = {{"current fix", false, qRgb(255, 0, 0)}, {"last known position", true, qRgb(128, 128, 128)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->history().ListBox1->clear();
    form().lastKnownPoint = c.lastKnown ? PointText(ReadViewPoint(form())) : std::string();
    BuildAndWait();
    ASSERT_EQ(TrackPixelCount(Overlay()), 0) << "an empty history draws nothing";
    const QImage before = Overlay();
    ASSERT_EQ(before.pixel(centre + QPoint(10, 0)), c.cross);

    window->history().AddHistoryLine(Degrees(52.2770), Degrees(104.2790), "");
    window->history().AddHistoryLine(Degrees(52.2768), Degrees(104.2830), "012.5 km/h");
    Settle();
    EXPECT_TRUE(TrackAt(Overlay(), (a + b) / 2));
    EXPECT_TRUE(TrackOnlyOn(Overlay(), {{a, b}}));
    EXPECT_EQ(Overlay().pixel(centre + QPoint(10, 0)), c.cross) << "the marker stays";

    QTest::mouseClick(window->history().Button2, Qt::LeftButton);
    Settle();
    EXPECT_EQ(Overlay(), before) << "a cleared list leaves the marker alone";
  }
}

TEST_F(TrackViewTest, ALoadedHistoryOfManyLinesDrawsWhatFallsInTheView) {
  // 100,000 positions far to the west, then two in the view.
  std::string file;
  for (int i = 0; i < 100000; ++i) file += Line(52.0 + (i % 1000) * 1e-4, 30.0 + (i / 1000) * 1e-3) + "\r\n";
  file += Line(52.2770, 104.2790) + "\r\n" + Line(52.2768, 104.2830) + "\r\n";
  work->write("history/long.txt", file);
  window->history().runOpenDialog = [this](const FileDialogRequest&) {
    return QString::fromStdString(work->path() + "/history/long.txt");
  };
  BuildAndWait();
  QTest::mouseClick(window->history().Button4, Qt::LeftButton);
  // The file is read on a worker; its lines replace the list at once.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !window->history().Loading(); }, 30000));
  Settle();
  ASSERT_EQ(window->history().ListBox1->count(), 100002);
  const QPointF a = At(52.2770, 104.2790), b = At(52.2768, 104.2830);
  EXPECT_TRUE(TrackAt(Overlay(), (a + b) / 2));
  // The long step from the west enters the view on its left edge.
  const QPointF west = At(52.0 + 999e-4, 30.0 + 99e-3);
  const QPointF entry = west + (a - west) * ((0.5 - west.x()) / (a.x() - west.x()));
  EXPECT_TRUE(TrackAt(Overlay(), entry + QPointF(1, 0)));
  EXPECT_TRUE(TrackOnlyOn(Overlay(), {{west, a}, {a, b}}));
}

}  // namespace
