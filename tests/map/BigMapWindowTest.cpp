// The large map window offscreen, its tiles from the recording server: what
// it asks for at two levels and after a drag, its cache, its connections, the
// mouse and keys, following reports, and a source that fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/Cp1251.h"
#include "coords/PositionText.h"
#include "map/RecordingServer.h"
#include "map/TileGeometry.h"
#include "map/TilePictures.h"
#include "map/ViewportTiles.h"
#include "support/TempWorkDir.h"
#include "ui/BigMapWindow.h"
#include "ui/MapMarker.h"

namespace {

using namespace std::chrono_literals;

constexpr double kLat = 52.276246, kLon = 104.281969;
// Far from the placeholder's grey, so a pixel check can tell a loaded tile from a missing one.
const QColor kTileColour(60, 130, 60);

::testing::AssertionResult WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
  // Keeps the event loop running while it waits, since replies and paints are delivered through
  // it; a plain sleep would hold back the very thing waited for. A condition that already holds
  // returns before any event is handled.
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limit.count()) return ::testing::AssertionFailure() << "timed out";
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return ::testing::AssertionSuccess();
}

// The server counts zoom from 0 and the program's levels from 1, so level 18 is asked for under
// /t/17/.
std::string PathOf(int32_t level, int64_t x, int64_t y) {
  return "/t/" + std::to_string(level - 1) + "/" + std::to_string(x) + "/" + std::to_string(y) + ".png";
}

// The tiles a view shows, counted from its centre pixel the plain way.
std::set<std::string> Expected(const BigMapView& view) {
  const int32_t level = view.Level();
  // The number of tiles along one side of the world: 4 at level 3, 131072 at level 18.
  const int64_t n = int64_t{1} << (level - 1);
  // The view's corner falls on a whole pixel. Without the same rounding here, a tile that shows by
  // a fraction of a pixel could be counted on one side only.
  const double left = std::llround(view.CentrePixel().x() - view.width() / 2.0);
  const double top = std::llround(view.CentrePixel().y() - view.height() / 2.0);
  std::set<std::string> paths;
  // Rounds down and not towards zero: with a left edge at -10 the first column is -1, where a
  // plain cast would give 0 and miss it.
  for (int64_t c = static_cast<int64_t>(std::floor(left / 256)); c * 256 < left + view.width(); ++c) {
    for (int64_t r = static_cast<int64_t>(std::floor(top / 256)); r * 256 < top + view.height(); ++r) {
      // Columns go round the world, so -1 becomes 3 when n is 4, and rows beyond the poles are
      // dropped. A window wider than the world meets a column more than once, and the set keeps
      // one of each.
      if (r >= 0 && r < n) paths.insert(PathOf(level, ((c % n) + n) % n, r));
    }
  }
  return paths;
}

// Records the rectangles the view is painted in.
class PaintWatch : public QObject {
 public:
  std::vector<QRect> rects;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(event)->rect());
    // Returning false lets the event go on to the view, which still paints as usual.
    return false;
  }
};

// Each test scripts the server's answers, opens a window, waits until it has settled and then
// compares the server's request log or a picture of the view. The order matters: a tile that is
// not scripted before the window opens is answered with a 404.
class BigMapWindowTest : public ::testing::Test {
 protected:
  BigMapWindowTest() {
    // The members are already built when this body runs, so these relative paths lie in the
    // temporary work directory. The placeholder has to be there before a window draws a missing
    // tile.
    std::filesystem::create_directories("sat/map");
    work.write("sat/empty.jpg", Encoded(Solid(QColor(128, 128, 128)), "JPG"));
  }
  // Closes the window while all other members still exist. The member now is declared after the
  // window and would be destroyed before it, although the view's clock may read it.
  ~BigMapWindowTest() override { window.reset(); }

  // The tail ends the address and can carry further fields after a bar: a credit, the range of
  // levels and the tile size, as in ".png|c|0-19|512".
  TileSettings Template(const std::string& tail = ".png") const {
    TileSettings s;
    s.mapServer = "Test|" + server.base() + "/t/{z}/{x}/{y}" + tail;
    return s;
  }
  // Every tile within radius tiles of the point at the level, answered with a picture.
  void ScriptAround(int32_t level, double lat, double lon, int radius, std::chrono::milliseconds delay = 0ms) {
    // LatLonToTile also fills in an origin, which is not needed here.
    MapOrigin scratch;
    const TilePosition p = LatLonToTile(level, lat, lon, scratch);
    const int64_t n = int64_t{1} << (level - 1);
    ScriptedReply reply;
    reply.body = Encoded(Solid(kTileColour), "PNG");
    reply.delay = delay;
    // Columns are wrapped at the date line and rows are clamped at the poles, as the map does. A
    // radius of 6 gives up to 13 by 13 tiles; where the world is narrower, the same path is simply
    // scripted again.
    for (int64_t x = p.TileX - radius; x <= p.TileX + radius; ++x) {
      for (int64_t y = std::max<int64_t>(0, p.TileY - radius); y <= std::min<int64_t>(n - 1, p.TileY + radius); ++y) {
        server.Script(PathOf(level, ((x % n) + n) % n, y), reply);
      }
    }
  }
  // Source, position and size are set before the window is shown, so its first paint already asks
  // for the right tiles. The new window is built before the assignment destroys an old one, so
  // tests that open a second one reset the first themselves.
  void Open(const TileSettings& settings, std::optional<GeoPoint> at, int level, QSize size = {1600, 1000}) {
    window = std::make_unique<BigMapWindow>();
    window->resize(size);
    window->View().SetTileSettings(settings);
    window->View().ShowAt(at, level);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  BigMapView& View() { return window->View(); }
  ::testing::AssertionResult Settle() { return WaitFor([this] { return View().Settled(); }); }
  // Collects what was asked for from a given place in the request log onwards. Repeated requests
  // merge in the set, so the tests that care about them also compare the log's length.
  std::set<std::string> Targets(size_t from = 0) const {
    std::set<std::string> out;
    const auto requests = server.Requests();
    for (size_t i = from; i < requests.size(); ++i) out.insert(requests[i].target);
    return out;
  }
  // Sends the press, five moves and the release straight to the view. They are handled before this
  // returns, so the centre can be read right after it.
  void Drag(QPoint from, QPoint to) {
    QWidget* w = &View();
    QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    for (int i = 1; i <= 5; ++i) {
      // Divides after multiplying, so the fifth step lands exactly on the end point.
      const QPoint at = from + (to - from) * i / 5;
      // As in real move events, no button causes the event, but the left one is reported as held;
      // the view could not tell a drag from a plain move without it.
      QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  }
  QImage Shot() { return View().grab().toImage(); }
  // The view's clock from now on: the test's, which it moves on itself.
  void UseTestClock() {
    // The clock reads the member at each call, so a test lets time pass just by changing now.
    View().SetClock([this] { return now; });
  }

  TempWorkDir work;
  RecordingServer server;
  std::unique_ptr<BigMapWindow> window;
  QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
};

}  // namespace

TEST_F(BigMapWindowTest, AFullWindowAsksForExactlyTheTilesItShowsAtEachLevel) {
  // One close and one distant level, each with its own window and its own part of the request log.
  for (int32_t level : {18, 11}) {
    SCOPED_TRACE(level);
    ScriptAround(level, kLat, kLon, 6);
    const size_t before = server.Requests().size();
    Open(Template(), GeoPoint{kLat, kLon}, level);
    ASSERT_TRUE(Settle());
    const std::set<std::string> expected = Expected(View());
    // Six whole tiles are 1536 pixels, so a width of 1600 touches at least seven columns wherever
    // the view starts.
    EXPECT_GE(expected.size(), 28u) << "a 1600 x 1000 window shows some 7 x 5 tiles";
    EXPECT_EQ(Targets(before), expected);
    // The sets above are equal even if a tile was asked for twice; the count is what rules that
    // out.
    EXPECT_EQ(server.Requests().size() - before, expected.size()) << "each once";
    EXPECT_TRUE(View().Status().isEmpty()) << View().Status().toStdString();
    EXPECT_TRUE(Near(Shot().pixelColor(5, 5), kTileColour));
    // Closed before the next level is scripted and counted, so that no late request of this window
    // falls into the next comparison.
    window.reset();
  }
  EXPECT_LE(server.MaxConcurrent(), 2);
}

TEST_F(BigMapWindowTest, ASourceOfLargeTilesIsAskedOneLevelUpOnAPlainScreen) {
  // Only level 17 is scripted although the window opens at 18: a request at the view's own level
  // would get a 404 and spoil both checks below.
  ScriptAround(17, kLat, kLon, 4);
  Open(Template(".png|c|0-19|512"), GeoPoint{kLat, kLon}, 18, {1000, 700});
  ASSERT_TRUE(Settle());
  // Each 512-pixel tile of level 17 covers four of level 18's: the view's pixels in 512-pixel squares.
  const double left = std::llround(View().CentrePixel().x() - View().width() / 2.0);
  const double top = std::llround(View().CentrePixel().y() - View().height() / 2.0);
  std::set<std::string> expected;
  // The column of a 512-pixel tile is the level 18 pixel divided by 512. Column c of level 17
  // covers columns 2c and 2c + 1 of level 18.
  for (int64_t c = static_cast<int64_t>(std::floor(left / 512)); c * 512 < left + View().width(); ++c) {
    for (int64_t r = static_cast<int64_t>(std::floor(top / 512)); r * 512 < top + View().height(); ++r) {
      expected.insert(PathOf(17, c, r));
    }
  }
  EXPECT_EQ(Targets(), expected);
  EXPECT_TRUE(Near(Shot().pixelColor(7, 7), kTileColour));
}

TEST_F(BigMapWindowTest, ADragAsksOnlyForTheTilesThatCameIntoView) {
  ScriptAround(18, kLat, kLon, 7);
  Open(Template(), GeoPoint{kLat, kLon}, 18);
  ASSERT_TRUE(Settle());
  const std::set<std::string> shown = Expected(View());
  const size_t before = server.Requests().size();
  bool panned = false;
  QObject::connect(&View(), &BigMapView::UserPanned, [&] { panned = true; });
  const QPoint middle(View().width() / 2, View().height() / 2);
  // Pulls the map 300 pixels to the left, a little more than one tile, so one or two new columns
  // come in from the east.
  Drag(middle, middle + QPoint(-300, 0));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(panned);
  std::set<std::string> cameIntoView;
  // What is in view now and was not before the drag. Nothing else may be asked for, since the rest
  // is already loaded.
  for (const std::string& path : Expected(View())) {
    if (!shown.count(path)) cameIntoView.insert(path);
  }
  ASSERT_FALSE(cameIntoView.empty());
  EXPECT_EQ(Targets(before), cameIntoView);
  EXPECT_EQ(server.Requests().size() - before, cameIntoView.size());
  // Back again: the decoded tiles are still at hand.
  const size_t after = server.Requests().size();
  Drag(middle + QPoint(-300, 0), middle);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(server.Requests().size(), after);
}

TEST_F(BigMapWindowTest, AFreshCacheMakesNoRequest) {
  ScriptAround(18, kLat, kLon, 6);
  Open(Template(), GeoPoint{kLat, kLon}, 18);
  ASSERT_TRUE(Settle());
  const size_t first = server.Requests().size();
  // Without a first load that really used the server, the comparison of counts below would prove
  // nothing.
  ASSERT_GT(first, 0u);
  // A new window has no decoded tiles of its own, so what it shows without a request has to come
  // from the cache on disk.
  window.reset();
  Open(Template(), GeoPoint{kLat, kLon}, 18);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(server.Requests().size(), first);
  EXPECT_TRUE(Near(Shot().pixelColor(View().width() / 2 + 80, 9), kTileColour));
}

TEST_F(BigMapWindowTest, AtMostTwoConnectionsToTheServer) {
  // The delay keeps requests open long enough to overlap. With instant answers, a second
  // connection might never be seen in use.
  ScriptAround(18, kLat, kLon, 6, 20ms);
  Open(Template(), GeoPoint{kLat, kLon}, 18);
  ASSERT_TRUE(Settle());
  // Exactly two, not at most two: the view has to use both connections as well as keep to the
  // limit.
  EXPECT_EQ(server.MaxConcurrent(), 2);
}

TEST_F(BigMapWindowTest, ATileThatArrivesRepaintsItsOwnSquareAlone) {
  ScriptAround(18, kLat, kLon, 6);
  MapOrigin scratch;
  const TilePosition p = LatLonToTile(18, kLat, kLon, scratch);
  const std::string late = PathOf(18, p.TileX + 1, p.TileY);
  ScriptedReply missing;
  missing.status = 404;
  // Scripted after the surrounding tiles, so it replaces the good answer for this one path.
  server.Script(late, missing);
  Open(Template(), GeoPoint{kLat, kLon}, 18);
  UseTestClock();
  ASSERT_TRUE(Settle());
  // The tile that failed comes a minute later, once the view moves; everything
  // else is in and painted before it arrives: the server holds its answer
  // until the paints are being watched, however slowly the view moved.
  const auto release = std::make_shared<std::atomic<bool>>(false);
  const std::string blue = Encoded(Solid(Qt::blue), "PNG");
  server.Respond(late, [release, blue](const RecordedRequest&) {
    // Waits for the flag for ten seconds at most, so a test that fails before setting it does not
    // hang.
    for (int i = 0; i < 1000 && !release->load(); ++i) std::this_thread::sleep_for(10ms);
    ScriptedReply reply;
    reply.body = blue;
    return reply;
  });
  // One second past the pause after a failure, from which on the tile may be asked for again.
  now = now.addSecs(BigMapView::kRetryAfter.count() + 1);
  // The two steps cancel out. They make the view look for missing tiles again and leave the centre
  // where the square below is computed.
  QTest::keyClick(&View(), Qt::Key_Right);
  QTest::keyClick(&View(), Qt::Key_Left);
  // Paints at once whatever the key steps left pending, so that the watch does not record it as
  // part of the tile's arrival.
  View().repaint();
  PaintWatch watch;
  View().installEventFilter(&watch);
  release->store(true);
  const double left = std::llround(View().CentrePixel().x() - View().width() / 2.0);
  const double top = std::llround(View().CentrePixel().y() - View().height() / 2.0);
  const QRect square(static_cast<int>((p.TileX + 1) * 256.0 - left), static_cast<int>(p.TileY * 256.0 - top), 256, 256);
  // The square may reach past the view's edge, and a paint event only covers the part inside.
  const QRect shown = square.intersected(View().rect());
  ASSERT_TRUE(WaitFor([&] { return std::find(watch.rects.begin(), watch.rects.end(), shown) != watch.rects.end(); }));
  ASSERT_TRUE(Settle());
  QApplication::processEvents();
  View().removeEventFilter(&watch);
  // Its square is painted, and no paint is larger than a tile: the map is not drawn again.
  for (const QRect& r : watch.rects) {
    // A paint elsewhere is allowed, but one that touches the tile's square has to be exactly that
    // square.
    EXPECT_TRUE(r == shown || !r.intersects(shown)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_LE(r.width() * r.height(), 256 * 256);
  }
  EXPECT_TRUE(Near(Shot().pixelColor(square.center()), Qt::blue));
}

TEST_F(BigMapWindowTest, TheWheelZoomsRoundThePointerAndKeysMoveAndZoom) {
  ScriptAround(18, kLat, kLon, 5);
  ScriptAround(19, kLat, kLon, 8);
  Open(Template(), GeoPoint{kLat, kLon}, 18);
  ASSERT_TRUE(Settle());
  QStringList pointer;
  QObject::connect(&View(), &BigMapView::PointerText, [&](const QString& t) { pointer << t; });
  // Well away from the centre: zooming round the centre instead of the pointer would shift the
  // place under it by many pixels.
  const QPoint at(View().width() / 2 + 300, View().height() / 2 - 150);
  QTest::mouseMove(&View(), at);
  ASSERT_FALSE(pointer.isEmpty());
  const QString under = pointer.back();
  // An angle of 120 is one notch of an ordinary mouse wheel, and one notch is one level.
  QWheelEvent wheel(at, View().mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&View(), &wheel);
  EXPECT_EQ(View().Level(), 19);
  pointer.clear();
  // Goes one pixel aside and back, so that the pointer really moves and the text is written anew
  // for the same spot.
  QTest::mouseMove(&View(), at + QPoint(1, 0));
  QTest::mouseMove(&View(), at);
  ASSERT_FALSE(pointer.isEmpty());
  // The same place under the pointer, to the pixel of the finer level.
  double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
  ASSERT_EQ(std::sscanf(under.toUtf8().constData(), "%lf %lf", &lat0, &lon0), 2);
  ASSERT_EQ(std::sscanf(pointer.back().toUtf8().constData(), "%lf %lf", &lat1, &lon1), 2);
  const double pixel = 360.0 / (256 << 17);
  EXPECT_NEAR(lon1, lon0, 1.5 * pixel);
  EXPECT_NEAR(lat1, lat0, 1.5 * pixel);

  struct Key {
    Qt::Key key;
    int level;
    QPointF move;  // of the centre pixel, at the level after the key
  };
  // The rows run in order and each starts from the state the last one left. The wheel ended at
  // level 19, so minus leads to 18 and the final plus back to 19.
  const Key keys[] = {{Qt::Key_Minus, 18, {0, 0}},
                      {Qt::Key_Right, 18, {BigMapView::kKeyStep, 0}},
                      {Qt::Key_Up, 18, {0, -BigMapView::kKeyStep}},
                      {Qt::Key_Plus, 19, {0, 0}}};
  for (const Key& k : keys) {
    SCOPED_TRACE(k.key);
    // World pixels double with each level, so the old centre is scaled by 2 or 0.5 before it is
    // compared with the new one.
    const QPointF before = View().CentrePixel() * (k.level > View().Level() ? 2 : k.level < View().Level() ? 0.5 : 1);
    QTest::keyClick(&View(), k.key);
    EXPECT_EQ(View().Level(), k.level);
    EXPECT_NEAR(View().CentrePixel().x(), before.x() + k.move.x(), 1e-6);
    EXPECT_NEAR(View().CentrePixel().y(), before.y() + k.move.y(), 1e-6);
  }
}

// Walks through the rule in order: a report recentres, a drag suspends that, Home recentres by
// hand, a new drag suspends it again, and after the pause a report recentres once more.
TEST_F(BigMapWindowTest, AReportRecentresUnlessTheUserMovedTheMapInTheLastMinute) {
  ScriptAround(16, kLat, kLon, 9);
  Open(Template(), GeoPoint{kLat, kLon}, 16);
  UseTestClock();
  const GeoPoint report{kLat + 0.01, kLon + 0.02};
  View().FollowReport(report, MarkerKind::kNormal);
  double x = 0, y = 0;
  LatLonToWorld(16, report.lat, report.lon, x, y);
  EXPECT_NEAR(View().CentrePixel().x(), x, 1e-6);
  EXPECT_NEAR(View().CentrePixel().y(), y, 1e-6);

  // The user drags the map away; the next report, far east, leaves it there and points to it.
  const QPoint middle(View().width() / 2, View().height() / 2);
  Drag(middle, middle + QPoint(200, 100));
  const QPointF moved = View().CentrePixel();
  // Half a minute after the drag, still inside the pause.
  now = now.addSecs(30);
  // At level 16, 0.2 degrees of longitude are about 4660 pixels, far beyond the edge of a window
  // 1600 pixels wide.
  const GeoPoint away{kLat, kLon + 0.2};
  View().FollowReport(away, MarkerKind::kLastKnown);
  // Compared exactly: the report may not shift the centre even by a fraction of a pixel.
  EXPECT_EQ(View().CentrePixel(), moved);
  EXPECT_TRUE(View().ReportArrowShown());
  EXPECT_NE(window->Message().text().indexOf(QString::fromUtf8("за краем карты")), -1)
      << window->Message().text().toStdString();
  // The arrow on the east edge, in the marker's red.
  const QImage shot = Shot();
  bool red = false;
  for (int y2 = 0; y2 < shot.height(); ++y2) {
    // Looks through the last 45 columns for pure red, which the tiles, all of one green, do not
    // contain.
    for (int x2 = shot.width() - 45; x2 < shot.width(); ++x2) red = red || shot.pixel(x2, y2) == qRgb(255, 0, 0);
  }
  EXPECT_TRUE(red);

  // Home goes to it; a minute after the last move a report recentres again.
  QTest::keyClick(&View(), Qt::Key_Home);
  LatLonToWorld(16, away.lat, away.lon, x, y);
  EXPECT_NEAR(View().CentrePixel().x(), x, 1e-6);
  EXPECT_FALSE(View().ReportArrowShown());
  // This drag starts the pause afresh, so the report that follows tests its end and not the effect
  // of Home.
  Drag(middle, middle + QPoint(-50, 0));
  now = now.addSecs(BigMapView::kFollowPause.count() + 1);
  View().FollowReport(report, MarkerKind::kNormal);
  LatLonToWorld(16, report.lat, report.lon, x, y);
  EXPECT_NEAR(View().CentrePixel().x(), x, 1e-6);
}

TEST_F(BigMapWindowTest, ADoubleClickChoosesThePositionUnderThePointer) {
  ScriptAround(18, kLat, kLon, 5);
  Open(Template(), GeoPoint{kLat, kLon}, 18);
  std::vector<std::pair<double, double>> chosen;
  QObject::connect(&View(), &BigMapView::PositionChosen, [&](double lat, double lon) { chosen.push_back({lat, lon}); });
  const QPoint at(View().width() / 2 - 111, View().height() / 2 + 77);
  QTest::mouseDClick(&View(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_EQ(chosen.size(), 1u);
  // The view's edge is rounded to a whole pixel first and the pointer is added afterwards. The
  // same integer pixel has to come out here for the positions to match as closely as the checks
  // below ask.
  const int32_t px = static_cast<int32_t>(std::llround(View().CentrePixel().x() - View().width() / 2.0) + at.x());
  const int32_t py = static_cast<int32_t>(std::llround(View().CentrePixel().y() - View().height() / 2.0) + at.y());
  double lat = 0, lon = 0;
  PixelToLatLon(18, px, py, lat, lon);
  EXPECT_DOUBLE_EQ(chosen[0].first, lat);
  EXPECT_DOUBLE_EQ(chosen[0].second, lon);
  // The pointer's position in each notation, as the coordinate texts write it.
  for (int notation : {1, 2, 3}) {
    SCOPED_TRACE(notation);
    View().SetNotation(notation);
    // The label is written when the pointer moves, so after a change of notation it is moved aside
    // and back to the pixel whose position is known.
    QTest::mouseMove(&View(), at + QPoint(1, 0));
    QTest::mouseMove(&View(), at);
    EXPECT_EQ(window->Pointer().text(), FromCp1251(PositionText(lat, lon, notation)));
  }
  // The label still shows the last notation, 3, which starts with degrees and whole minutes: 0.276
  // of a degree is 16 minutes and a fraction.
  EXPECT_TRUE(window->Pointer().text().startsWith(QString::fromUtf8("52 16 ")));
}

TEST_F(BigMapWindowTest, WithoutAPositionItShowsTheDefaultPointOfTheSmallView) {
  ScriptAround(18, 0, 0, 5);
  Open(Template(), std::nullopt, 18);
  double x = 0, y = 0;
  LatLonToWorld(18, 0, 0, x, y);
  // No position means latitude 0 and longitude 0, with the centre exactly on that point.
  EXPECT_EQ(View().CentrePixel(), QPointF(x, y));
  ASSERT_TRUE(Settle());
}

TEST_F(BigMapWindowTest, AFailingSourceShowsPlaceholdersAndSaysWhyAsTheSmallViewDoes) {
  // Nothing scripted: every tile is a 404.
  Open(Template(), GeoPoint{kLat, kLon}, 18, {800, 600});
  ASSERT_TRUE(Settle());
  const int cells = static_cast<int>(View().VisibleTiles().size());
  // Both places marked %1 take the same number: every cell in view is missing.
  const QString expected = QString::fromUtf8("Карта: нет снимков в %1 из %1 клеток — ").arg(cells);
  EXPECT_TRUE(window->Message().text().startsWith(expected)) << window->Message().text().toStdString();
  EXPECT_NE(window->Message().text().indexOf("404"), -1);
  EXPECT_TRUE(Near(Shot().pixelColor(3, 3), QColor(128, 128, 128))) << "the placeholder";

  // A level the source does not have: placeholders, no request and no complaint.
  window.reset();
  // Taken after the first window is closed, so its failed requests are not counted against the
  // second one.
  const size_t before = server.Requests().size();
  // Level 18 is zoom 17 in the address, beyond the 12 that this source offers.
  Open(Template(".png|c|0-12"), GeoPoint{kLat, kLon}, 18, {800, 600});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(server.Requests().size(), before);
  EXPECT_TRUE(window->Message().text().isEmpty()) << window->Message().text().toStdString();
  EXPECT_TRUE(Near(Shot().pixelColor(3, 3), QColor(128, 128, 128)));
}

TEST_F(BigMapWindowTest, OverTheDateLineAndThePolesOnlyTilesOfTheWorldAreAskedFor) {
  // Level 3: sixteen tiles; the window is wider than the world and sees it more than once.
  ScriptAround(3, 0, 180, 4);
  Open(Template(), GeoPoint{0, 180}, 3);
  ASSERT_TRUE(Settle());
  const auto requests = server.Requests();
  // The world is 1024 pixels wide at this level, so some columns show twice in the window. The
  // copies have to share one request.
  EXPECT_EQ(Targets().size(), requests.size()) << "each tile once";
  EXPECT_EQ(requests.size(), 16u);
  for (const RecordedRequest& r : requests) {
    int z = 0, x = 0, y = 0;
    ASSERT_EQ(std::sscanf(r.target.c_str(), "/t/%d/%d/%d.png", &z, &x, &y), 3) << r.target;
    EXPECT_TRUE(x >= 0 && x < 4 && y >= 0 && y < 4) << r.target;
  }
  // Beyond the poles there is no tile, and nothing is drawn there but the empty ground.
  window.reset();
  ScriptAround(8, 85, 0, 6);
  const size_t before = server.Requests().size();
  // This latitude lies just inside the map's northern edge, so about half of the view is beyond
  // the world.
  Open(Template(), GeoPoint{85.05, 0}, 8);
  ASSERT_TRUE(Settle());
  for (size_t i = before; i < server.Requests().size(); ++i) {
    int z = 0, x = 0, y = 0;
    ASSERT_EQ(std::sscanf(server.Requests()[i].target.c_str(), "/t/%d/%d/%d.png", &z, &x, &y), 3);
    EXPECT_GE(y, 0);
  }
  // Near the top there is only empty ground, while the check below finds tiles at the bottom edge
  // of the same picture.
  EXPECT_FALSE(Near(Shot().pixelColor(View().width() / 2, 5), kTileColour)) << "north of the world";
  EXPECT_TRUE(Near(Shot().pixelColor(View().width() / 2, View().height() - 5), kTileColour));
}

TEST_F(BigMapWindowTest, TheTrackAndTheMarkerAreDrawnOverTheTiles) {
  ScriptAround(17, kLat, kLon, 6);
  Open(Template(), GeoPoint{kLat, kLon}, 17, {900, 700});
  TrackModel track;
  // Both ends have the same latitude, so the line is level and its middle can be sampled at a row
  // known in advance.
  track.Insert(0, {GeoPoint{kLat - 0.002, kLon - 0.004}, GeoPoint{kLat - 0.002, kLon + 0.004}});
  // The view is given a pointer, so points added later are in the same track and the view only has
  // to be told of the change.
  View().SetTrack(&track);
  View().SetMarker(GeoPoint{kLat, kLon}, MarkerKind::kNormal);
  ASSERT_TRUE(Settle());
  const QImage shot = Shot();
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  LatLonToWorld(17, kLat - 0.002, kLon - 0.004, x0, y0);
  LatLonToWorld(17, kLat - 0.002, kLon + 0.004, x1, y1);
  const double left = std::llround(View().CentrePixel().x() - View().width() / 2.0);
  const double top = std::llround(View().CentrePixel().y() - View().height() / 2.0);
  const QPoint middle(static_cast<int>((x0 + x1) / 2 - left), static_cast<int>(std::floor(y0) - top));
  EXPECT_EQ(shot.pixel(middle), TrackLayer::kColour);
  // The marker's centre is red, on the point.
  EXPECT_EQ(shot.pixel(View().width() / 2, View().height() / 2), qRgb(255, 0, 0));
  // A new report row: drawn on the next paint.
  track.Append(GeoPoint{kLat + 0.003, kLon + 0.004});
  View().TrackChanged();
  double x2 = 0, y2 = 0;
  LatLonToWorld(17, kLat + 0.003, kLon + 0.004, x2, y2);
  // Only the new step's few pixels are painted again, not the map.
  const QPoint step(static_cast<int>(std::floor(x1) - left), static_cast<int>((y1 + y2) / 2 - top));
  EXPECT_TRUE(View().TrackRepaint().contains(step));
  // The new step runs due north from the old end, a few hundred pixels long but narrow, so the
  // area to repaint stays below a twentieth of the view.
  EXPECT_LT(View().TrackRepaint().width() * View().TrackRepaint().height(), View().width() * View().height() / 20);
  EXPECT_EQ(Shot().pixel(step), TrackLayer::kColour);
}
