// The large map window as a user sees it, at the device pixel ratio the test
// runs with (CTest runs it at 1 and, with QT_SCALE_FACTOR=2, at 2): tiles of
// a template with {r} from the recording server, a track, the marker and the
// pointer's position. The picture goes into the build folder as
// big_map_ratio<r>.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <string>

#include "TileArt.h"
#include "common/Cp1251.h"
#include "map/RecordingServer.h"
#include "map/TileGeometry.h"
#include "map/TilePictures.h"
#include "map/ViewportTiles.h"
#include "support/TempWorkDir.h"
#include "ui/BigMapWindow.h"

namespace {

constexpr double kLat = 52.276246, kLon = 104.281969;
constexpr int32_t kLevel = 16;

bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 20000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace

TEST(BigMapScreenshot, TheWindowAtTheScreensPixelRatio) {
  TempWorkDir work;
  std::filesystem::create_directories("sat/map");
  work.write("sat/empty.jpg", Encoded(Solid(QColor(128, 128, 128)), "JPG"));
  RecordingServer server;
  MapOrigin scratch;
  const TilePosition p = LatLonToTile(kLevel, kLat, kLon, scratch);
  for (int64_t x = p.TileX - 5; x <= p.TileX + 5; ++x) {
    for (int64_t y = p.TileY - 4; y <= p.TileY + 4; ++y) {
      const QImage plain = DrawTile(TileId{kLevel, x, y}, false);
      const std::string path = "/t/" + std::to_string(kLevel - 1) + "/" + std::to_string(x) + "/" + std::to_string(y);
      ScriptedReply reply;
      reply.body = EncodeImage(plain, "PNG");
      server.Script(path + ".png", reply);
      reply.body = EncodeImage(plain.scaled(512, 512, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), "PNG");
      server.Script(path + "@2x.png", reply);
    }
  }
  TrackModel track;
  for (int i = 0; i <= 240; ++i) {
    const double t = i / 240.0 * 2 * M_PI;
    track.Append(GeoPoint{kLat + 0.012 * std::sin(t) - 0.004, kLon + 0.03 * std::sin(2 * t)});
  }
  // A stretch due east, to measure the line on.
  track.Append(GeoPoint{kLat - 0.01, kLon - 0.02});
  track.Append(GeoPoint{kLat - 0.01, kLon + 0.02});

  BigMapWindow window;
  window.resize(1200, 800);
  TileSettings settings;
  settings.mapServer = Ru("Тест|") + server.base() + Ru("/t/{z}/{x}/{y}{r}.png|© Тестовые снимки Plover|0-19");
  window.View().SetTileSettings(settings);
  window.View().ShowAt(GeoPoint{kLat, kLon}, kLevel);
  window.View().SetTrack(&track);
  window.View().SetMarker(GeoPoint{kLat, kLon}, MarkerKind::kNormal);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(WaitFor([&] { return window.View().Settled(); }));
  QTest::mouseMove(&window.View(), QPoint(400, 300));
  QApplication::processEvents();
  const double ratio = window.View().devicePixelRatioF();
  // The window draws at the ratio of its screen, whatever that is in this run.
  ASSERT_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());

  // The sharper tiles on a sharp screen, the plain ones otherwise.
  const auto requests = server.Requests();
  ASSERT_FALSE(requests.empty());
  for (const RecordedRequest& r : requests) {
    EXPECT_EQ(r.target.find("@2x") != std::string::npos, ratio >= 2) << r.target;
  }

  const QImage shot = window.grab().toImage();
  EXPECT_EQ(shot.width(), static_cast<int>(std::lround(window.width() * ratio)));
  EXPECT_EQ(shot.devicePixelRatio(), ratio);
  // The line due east, two pixels thick: twice as many device pixels at ratio 2, drawn at full resolution.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  LatLonToWorld(kLevel, kLat - 0.01, kLon - 0.02, x0, y0);
  LatLonToWorld(kLevel, kLat - 0.01, kLon + 0.02, x1, y1);
  const QPointF centre = window.View().CentrePixel();
  const QPoint origin = window.View().mapTo(&window, QPoint(0, 0));
  const int column = static_cast<int>(std::lround(((x0 + x1) / 2 - centre.x() + window.View().width() / 2.0 + origin.x()) * ratio));
  int thick = 0;
  const int row = static_cast<int>((y0 - centre.y() + window.View().height() / 2.0 + origin.y()) * ratio);
  for (int y = std::max(0, row - 20); y < std::min(shot.height(), row + 20); ++y) {
    thick += shot.pixel(column, y) == TrackLayer::kColour ? 1 : 0;
  }
  EXPECT_EQ(thick, static_cast<int>(std::lround(TrackLayer::kLineWidth * ratio)));

  const std::string file = std::string(PLOVER_SCREENSHOT_DIR) + "/big_map_ratio" +
                           std::to_string(static_cast<int>(std::lround(ratio))) + ".png";
  ASSERT_TRUE(shot.save(QString::fromStdString(file)));
  std::printf("screenshot: %s (%d x %d device pixels)\n", file.c_str(), shot.width(), shot.height());
}
