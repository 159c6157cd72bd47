// The large window's tile loader without a window: its requests to the
// recording server, its caches, its two connections and its generations.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/Cp1251.h"
#include "map/HttpClient.h"
#include "map/RecordingServer.h"
#include "map/TileCellFailure.h"
#include "map/TileGeometry.h"
#include "map/TileLoader.h"
#include "map/TilePictures.h"
#include "map/TileRequest.h"
#include "support/ComputerTimeZone.h"
#include "support/TempWorkDir.h"

namespace {

using namespace std::chrono_literals;

constexpr int32_t kLevel = 18;
constexpr int32_t kX = 103503;
constexpr int32_t kY = 43131;

// Serves the owner's thread until done() holds.
::testing::AssertionResult WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limit.count()) return ::testing::AssertionFailure() << "timed out";
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return ::testing::AssertionSuccess();
}

ScriptedReply Png(const QColor& colour, std::chrono::milliseconds delay = 0ms, int size = 256) {
  ScriptedReply reply;
  reply.body = Encoded(Solid(colour, size), "PNG");
  reply.contentType = "image/png";
  reply.delay = delay;
  return reply;
}

// Template tile paths: /t/<z>/<x>/<y>.png for Plover's level L.
std::string TemplatePath(const GridTile& t, const std::string& suffix = "") {
  return "/t/" + std::to_string(t.level - 1) + "/" + std::to_string(t.x) + "/" + std::to_string(t.y) + suffix + ".png";
}

class TileLoaderTest : public ::testing::Test {
 protected:
  TileLoaderTest() {
    std::filesystem::create_directories("sat/map");
    work.write("sat/empty.jpg", Encoded(Solid(Qt::gray), "JPG"));
  }
  ~TileLoaderTest() override {
    // The server waits for kept-alive connections when it stops: the loader's go first.
    loader.reset();
  }

  std::string TemplateLine(const std::string& tail = "") const {
    return "Test|" + server.base() + "/t/{z}/{x}/{y}" + tail;
  }
  TileLoaderSettings TemplateSettings(const std::string& line) const {
    TileLoaderSettings s;
    s.tiles.satellite = false;
    s.tiles.mapServer = line;
    s.tiles.tileContact = "test";
    s.now = [this] { return now; };
    return s;
  }
  void Start(const TileLoaderSettings& settings, int connections = TileLoader::kMaxConnections,
             const HttpClient* connectionsOf = nullptr) {
    loader = std::make_unique<TileLoader>(connections, nullptr, connectionsOf);
    QObject::connect(loader.get(), &TileLoader::TileLoaded, [this](const LoadedTile& t) { loaded.push_back(t); });
    QObject::connect(loader.get(), &TileLoader::TrafficAdded, [this](qint64 bytes) { traffic += bytes; });
    QObject::connect(loader.get(), &TileLoader::AttributionChanged,
                     [this](const QString& text) { attribution = text; });
    loader->SetSettings(settings);
  }
  // Final deliveries by tile.
  std::map<GridTile, LoadedTile> Final() const {
    std::map<GridTile, LoadedTile> out;
    for (const LoadedTile& t : loaded) {
      if (!t.provisional) out[t.tile] = t;
    }
    return out;
  }
  std::set<std::string> Targets() const {
    std::set<std::string> out;
    for (const RecordedRequest& r : server.Requests()) out.insert(r.target);
    return out;
  }
  static std::vector<GridTile> Row(int32_t first, int count, int32_t y = kY) {
    std::vector<GridTile> out;
    for (int i = 0; i < count; ++i) out.push_back({kLevel, first + i, y});
    return out;
  }

  TempWorkDir work;
  RecordingServer server;
  std::unique_ptr<TileLoader> loader;
  std::vector<LoadedTile> loaded;
  qint64 traffic = 0;
  QString attribution;
  int64_t now = 1700000000;
};

}  // namespace

TEST_F(TileLoaderTest, FetchesTheWantedTemplateTilesOnceEachAndCachesThem) {
  const std::vector<GridTile> tiles = Row(kX - 1, 4);
  for (const GridTile& t : tiles) server.Script(TemplatePath(t), Png(QColor(10, 20 + t.x % 7, 30)));
  Start(TemplateSettings(TemplateLine(Ru(".png|© Test|0-19"))));
  EXPECT_EQ(attribution, QString::fromUtf8("© Test"));
  loader->Want(tiles);
  loader->Want(tiles);  // asked again while on their way: no second request
  ASSERT_TRUE(WaitFor([&] { return Final().size() == tiles.size() && loader->Pending() == 0; }));
  std::set<std::string> expected;
  for (const GridTile& t : tiles) expected.insert(TemplatePath(t));
  EXPECT_EQ(Targets(), expected);
  EXPECT_EQ(server.Requests().size(), tiles.size());
  for (const auto& [tile, t] : Final()) {
    EXPECT_FALSE(t.picture.isNull());
    EXPECT_EQ(t.failure, TileFailure::kNone);
    EXPECT_FALSE(t.counted);
  }
  EXPECT_GT(traffic, 0);

  // A new loader over the same cache, as the next opening of the window: fresh tiles ask nothing.
  loader.reset();
  loaded.clear();
  Start(TemplateSettings(TemplateLine(Ru(".png|© Test|0-19"))));
  loader->Want(tiles);
  ASSERT_TRUE(WaitFor([&] { return Final().size() == tiles.size(); }));
  EXPECT_EQ(server.Requests().size(), tiles.size()) << "a fresh cache makes no request";
}

TEST_F(TileLoaderTest, AStaleTileIsShownAtOnceAndAgainOnceTheServerAnswered) {
  const GridTile tile{kLevel, kX, kY};
  server.Script(TemplatePath(tile), Png(QColor(200, 0, 0)));
  Start(TemplateSettings(TemplateLine(".png")));
  loader->Want({tile});
  ASSERT_TRUE(WaitFor([&] { return Final().size() == 1; }));
  // Eight days on the tile is stale; the server sends a new picture, slowly.
  now += 8 * 24 * 3600;
  server.Script(TemplatePath(tile), Png(QColor(0, 0, 200), 300ms));
  loader.reset();
  loaded.clear();
  Start(TemplateSettings(TemplateLine(".png")));
  loader->Want({tile});
  ASSERT_TRUE(WaitFor([&] { return Final().size() == 1; }));
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_TRUE(loaded[0].provisional);
  EXPECT_TRUE(Near(loaded[0].picture.pixelColor(5, 5), QColor(200, 0, 0)));
  EXPECT_FALSE(loaded[1].provisional);
  EXPECT_TRUE(Near(loaded[1].picture.pixelColor(5, 5), QColor(0, 0, 200)));
}

TEST_F(TileLoaderTest, AStaleTileTheServerCannotReplaceSaysItIsAnOldCopy) {
  const ComputerTimeZone utc("UTC0");
  const GridTile tile{kLevel, kX, kY};
  server.Script(TemplatePath(tile), Png(QColor(200, 0, 0)));
  Start(TemplateSettings(TemplateLine(".png")));
  loader->Want({tile});
  ASSERT_TRUE(WaitFor([&] { return Final().size() == 1; }));
  EXPECT_EQ(Final().at(tile).note, "");
  now += 8 * 24 * 3600;
  server.Script(TemplatePath(tile), {.status = 404, .body = "gone"});
  loader.reset();
  loaded.clear();
  Start(TemplateSettings(TemplateLine(".png")));
  loader->Want({tile});
  ASSERT_TRUE(WaitFor([&] { return Final().size() == 1; }));
  const LoadedTile shown = Final().at(tile);
  EXPECT_TRUE(Near(shown.picture.pixelColor(5, 5), QColor(200, 0, 0)));
  EXPECT_FALSE(shown.counted);
  EXPECT_EQ(shown.note, Ru("Карта: показаны снимки из кэша от 14.11.2023 22:13: источник «Test»: сервер ответил "
                           "ошибкой HTTP 404."));
}

TEST_F(TileLoaderTest, NeverMoreThanItsConnectionsAtOnce) {
  for (int connections : {1, 2}) {
    SCOPED_TRACE(connections);
    RecordingServer slow;
    const std::vector<GridTile> tiles = Row(kX - 3, 8, kY + connections);
    for (const GridTile& t : tiles) slow.Script(TemplatePath(t), Png(Qt::darkGreen, 80ms));
    loaded.clear();
    Start(TemplateSettings("Slow|" + slow.base() + "/t/{z}/{x}/{y}.png"), connections);
    loader->Want(tiles);
    ASSERT_TRUE(WaitFor([&] { return Final().size() == tiles.size(); }));
    EXPECT_EQ(slow.MaxConcurrent(), connections);
    loader.reset();
  }
}

TEST_F(TileLoaderTest, TilesNoLongerWantedAreNeverAskedFor) {
  const std::vector<GridTile> first = Row(kX - 10, 10), second = Row(kX + 20, 2);
  for (const GridTile& t : first) server.Script(TemplatePath(t), Png(Qt::darkGreen, 200ms));
  for (const GridTile& t : second) server.Script(TemplatePath(t), Png(Qt::darkBlue));
  Start(TemplateSettings(TemplateLine(".png")));
  loader->Want(first);
  ASSERT_TRUE(server.WaitForRequests(2, 5s));
  loader->Want(second);
  ASSERT_TRUE(WaitFor([&] { return Final().count(second[0]) && Final().count(second[1]) && loader->Pending() == 0; }));
  // The two on their way when the view moved on, and the two it wants now.
  EXPECT_EQ(server.Requests().size(), 4u);
  EXPECT_EQ(Final().size(), 4u);
}

TEST_F(TileLoaderTest, NewSettingsDropWhatTheOldOnesStillFetch) {
  const std::vector<GridTile> tiles = Row(kX, 3);
  for (const GridTile& t : tiles) {
    server.Script(TemplatePath(t), Png(Qt::red, 300ms));
    server.Script("/u/" + std::to_string(t.level - 1) + "/" + std::to_string(t.x) + "/" + std::to_string(t.y) + ".png",
                  Png(Qt::blue));
  }
  Start(TemplateSettings(TemplateLine(".png")));
  loader->Want(tiles);
  ASSERT_TRUE(server.WaitForRequests(1, 5s));
  const uint64_t before = loader->Generation();
  loader->SetSettings(TemplateSettings("U|" + server.base() + "/u/{z}/{x}/{y}.png"));
  EXPECT_GT(loader->Generation(), before);
  loader->Want(tiles);
  ASSERT_TRUE(WaitFor([&] { return Final().size() == tiles.size() && loader->Pending() == 0; }));
  for (const auto& [tile, t] : Final()) {
    EXPECT_EQ(t.generation, loader->Generation());
    EXPECT_TRUE(Near(t.picture.pixelColor(1, 1), Qt::blue));
  }
  for (const LoadedTile& t : loaded) EXPECT_EQ(t.generation, loader->Generation()) << "nothing of the old source";
}

TEST_F(TileLoaderTest, LinesInTheOriginalFormGoThroughTheirCacheAndFailAsTheSmallViewSays) {
  // The satellite layer's form, with the cache option.
  TileLoaderSettings settings;
  settings.tiles.satellite = true;
  settings.tiles.useCache = true;
  settings.tiles.satelliteServer = server.base() + "/sat/";
  settings.tiles.satelliteVersion = 24;
  const GridTile cached{kLevel, kX, kY}, fetched{kLevel, kX + 1, kY}, missing{kLevel, kX + 2, kY};
  work.write(TileCachePath(TileKey(cached.x, cached.y, kLevel, false), ".jpg"), Encoded(Solid(Qt::red), "JPG"));
  ScriptedReply jpeg;
  jpeg.body = Encoded(Solid(Qt::blue), "JPG");
  server.Script("/sat/kh", jpeg);  // both tiles ask for this path; only the fetched one's key is scripted below
  Start(settings);
  EXPECT_TRUE(attribution.isEmpty());
  loader->Want({cached, fetched});
  ASSERT_TRUE(WaitFor([&] { return Final().size() == 2; }));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u) << "the cached tile asks nothing";
  EXPECT_EQ(requests[0].target, "/sat/kh?v=24&t=" + TileKey(fetched.x, fetched.y, kLevel, false));
  EXPECT_EQ(requests[0].Header("user-agent"), kTileUserAgent);
  EXPECT_TRUE(Near(Final()[cached].picture.pixelColor(3, 3), Qt::red));
  EXPECT_TRUE(Near(Final()[fetched].picture.pixelColor(3, 3), Qt::blue));
  EXPECT_TRUE(work.exists(TileCachePath(TileKey(fetched.x, fetched.y, kLevel, false), ".jpg")));

  // A server that answers 404: the placeholder, counted, in the small view's words.
  ScriptedReply notFound;
  notFound.status = 404;
  server.Script("/sat/kh", notFound);
  loader->Want({missing});
  ASSERT_TRUE(WaitFor([&] { return Final().count(missing) > 0; }));
  const LoadedTile failed = Final()[missing];
  EXPECT_TRUE(failed.picture.isNull());
  EXPECT_TRUE(failed.counted);
  EXPECT_EQ(MapFailureText(1, 40, failed.why),
            Ru("Карта: нет снимков в 1 из 40 клеток — сервер ответил ошибкой HTTP 404."));
}

TEST_F(TileLoaderTest, NoRequestOutsideTheSourcesLevelsOrTheWorld) {
  Start(TemplateSettings(TemplateLine(".png|c|0-10")));
  const GridTile deep{kLevel, kX, kY};
  loader->Want({deep, {3, 0, -1}, {3, 4, 0}, {3, 0, 4}});
  ASSERT_TRUE(WaitFor([&] { return Final().size() == 1; }));
  const LoadedTile t = Final()[deep];
  EXPECT_EQ(t.failure, TileFailure::kZoomOutOfRange);
  EXPECT_TRUE(t.picture.isNull());
  EXPECT_FALSE(t.counted) << "a level the source has no tiles for is no failure of it";
  QCoreApplication::processEvents();
  EXPECT_EQ(loaded.size(), 1u) << "tiles outside the world are never fetched";
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(TileLoaderTest, ASharpScreenAsksForTheSharperTilesAtTheSizeItDrawsThem) {
  const GridTile tile{kLevel, kX, kY};
  server.Script(TemplatePath(tile), Png(Qt::red));
  server.Script(TemplatePath(tile, "@2x"), Png(Qt::blue, 0ms, 512));
  struct Case {
    double ratio;
    int side;
    std::string target;
    QColor colour;
  };
  const Case cases[] = {{1, 256, TemplatePath(tile), Qt::red}, {2, 512, TemplatePath(tile, "@2x"), Qt::blue}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    loaded.clear();
    TileLoaderSettings settings = TemplateSettings(TemplateLine("{r}.png"));
    settings.devicePixelRatio = c.ratio;
    settings.pictureSide = c.side;
    Start(settings);
    loader->Want({tile});
    ASSERT_TRUE(WaitFor([&] { return Final().size() == 1; }));
    EXPECT_EQ(server.Requests().back().target, c.target);
    EXPECT_EQ(Final()[tile].picture.size(), QSize(c.side, c.side));
    EXPECT_TRUE(Near(Final()[tile].picture.pixelColor(100, 100), c.colour));
    loader.reset();
  }
  // A plain tile on a sharp screen is scaled to the device's size.
  loaded.clear();
  std::filesystem::remove_all("sat/src");
  TileLoaderSettings settings = TemplateSettings(TemplateLine(".png"));
  settings.pictureSide = 512;
  Start(settings);
  loader->Want({tile});
  ASSERT_TRUE(WaitFor([&] { return Final().size() == 1; }));
  EXPECT_EQ(Final()[tile].picture.size(), QSize(512, 512));
}

TEST_F(TileLoaderTest, ClosingBreaksOffATransferAndJoinsItsWorkers) {
  const GridTile tile{kLevel, kX, kY};
  ScriptedReply stalled = Png(Qt::red);
  stalled.ending = ScriptedReply::Ending::kStall;
  stalled.sentBytes = 10;
  server.Script(TemplatePath(tile), stalled);
  Start(TemplateSettings(TemplateLine(".png")));
  loader->Want({tile});
  ASSERT_TRUE(server.WaitForRequests(1, 5s));
  QElapsedTimer clock;
  clock.start();
  loader.reset();
  EXPECT_LT(clock.elapsed(), 3000);
}

// Given the program's client, the loader asks over that one's connections:
// the two hold two to the server together, and what the loader breaks off
// (new settings, its end) is its own alone.
TEST_F(TileLoaderTest, WithTheProgramsClientBothKeepToItsTwoConnections) {
  const std::vector<GridTile> tiles = Row(kX - 3, 8);
  for (const GridTile& t : tiles) server.Script(TemplatePath(t), Png(Qt::darkGreen, 60ms));
  ScriptedReply stalled = Png(Qt::red);
  stalled.ending = ScriptedReply::Ending::kStall;
  stalled.sentBytes = 10;
  server.Script("/program", stalled);
  HttpClient program;
  auto held = std::async(std::launch::async, [&] { return program.Get(server.base() + "/program", "", 0); });
  ASSERT_TRUE(server.WaitForRequests(1, 5s));
  // Its handler has handed the body over: only the loader's requests count from here.
  ASSERT_TRUE(WaitFor([&] { return server.Concurrent() == 0; }));
  Start(TemplateSettings(TemplateLine(".png")), TileLoader::kMaxConnections, &program);
  loader->Want(tiles);
  ASSERT_TRUE(WaitFor([&] { return Final().size() == tiles.size(); }));
  // The server counts a reply while its handler runs, not while the held one stalls.
  EXPECT_EQ(server.MaxConcurrent(), 1) << "the loader has the one connection the program's transfer leaves";
  loader->SetSettings(TemplateSettings(TemplateLine(".png")));
  loader.reset();
  EXPECT_EQ(held.wait_for(300ms), std::future_status::timeout) << "the program's transfer goes on";
  program.Disconnect();
  ASSERT_EQ(held.wait_for(3s), std::future_status::ready);
  EXPECT_EQ(held.get().failure, HttpFailure::kBrokenOff);
}
