// Whole map builds against the recording sink: the order of every effect,
// texts that make no view, a build a newer one superseded, and "Стоп".
#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <thread>

#include "common/Cp1251.h"
#include "map/MapEngineFixture.h"

namespace {

const QColor kCellColours[9] = {QColor(220, 30, 30),  QColor(30, 200, 30),  QColor(30, 30, 220),
                                QColor(220, 220, 30), QColor(30, 210, 210), QColor(210, 30, 210),
                                QColor(120, 60, 0),   QColor(0, 90, 120),   QColor(240, 150, 90)};
const QColor kTileColour(200, 40, 160);
constexpr char kAddressTarget[] = "/g/addr.pl?B=52.276246&L=104.281969&tel=89001234567&pass=p%26ss%20w%3D1";

class MapBuildEngine : public MapEngineTest {
 protected:
  // Every tile and the address from the server, nothing from the cache.
  void ServeEverything() {
    server.Script("/kh", {.body = Encoded(Solid(kTileColour), "JPG")});
    server.Script("/g/addr.pl", {.body = "somewhere"});
    ConfigureAddressService();
    sink.tiles.useCache = false;
  }
  static bool Contains(const std::vector<std::string>& calls, const std::string& line) {
    return std::find(calls.begin(), calls.end(), line) != calls.end();
  }
  // The calls without the lines of the address's answer, which arrives beside
  // the tiles wherever the lookup's own transfer ends.
  static std::vector<std::string> Without(const std::vector<std::string>& calls,
                                          const std::vector<std::string>& answer) {
    std::vector<std::string> rest;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(rest), [&](const std::string& line) {
      return std::find(answer.begin(), answer.end(), line) == answer.end();
    });
    return rest;
  }
  // The answer's lines, in their order and once, after the line was emptied for it.
  static ::testing::AssertionResult AnswerArrivedOnce(const std::vector<std::string>& calls,
                                                      const std::vector<std::string>& answer) {
    const auto cleared = std::find(calls.begin(), calls.end(), "message ");
    const auto at = std::search(calls.begin(), calls.end(), answer.begin(), answer.end());
    if (at == calls.end()) return ::testing::AssertionFailure() << "the answer never arrived whole";
    if (at < cleared) return ::testing::AssertionFailure() << "the answer came before the line was emptied";
    if (std::search(at + 1, calls.end(), answer.begin(), answer.end()) != calls.end())
      return ::testing::AssertionFailure() << "the answer arrived twice";
    return ::testing::AssertionSuccess();
  }
};

TEST_F(MapBuildEngine, FromAWarmCacheEveryEffectComesInItsOrder) {
  CacheView(kCellColours);
  ConfigureAddressService();
  const std::string reply = Ru("ул. Ленина, 1\r\nИркутск\r\n");
  server.Script("/g/addr.pl", {.body = reply});

  Build();

  const std::vector<std::string> expected = {"begin",  // the build's number is taken before anything is read
                                             "read view", "origin 26496512 11041280 18", "read tile settings",
                                             "background", "count 0",
                                             // The address is asked for before any tile, and answers beside them.
                                             "read address", "message ",
                                             // The centre tile first, alone, with the first marker on it.
                                             "read tile settings", "tile 5", "centre marker 231 47", "count 1",
                                             // Then all nine row by row, two on their way at a time: the settings of
                                             // each are read as it starts, two cells before it is shown. The centre
                                             // comes again from its first fetch, without a step of the count.
                                             "read tile settings", "read tile settings",  // cells 1 and 2 start
                                             "read tile settings", "tile 1", "count +1",  // 3 starts, 1 is shown
                                             "read tile settings", "tile 2", "count +1",  // 4, 2
                                             "read tile settings", "tile 3", "count +1",  // 6, 3
                                             "read tile settings", "tile 4", "count +1",  // 7, 4
                                             "tile 5",                                    //
                                             "read tile settings", "tile 6", "count +1",  // 8, 6
                                             "read tile settings", "tile 7", "count +1",  // 9, 7
                                             "tile 8", "count +1", "tile 9", "count +1",  //
                                             // The final marker at the point, in the middle cell of the overlay.
                                             "overlay marker 487 303", "count 9"};
  const std::vector<std::string> answer = {"traffic " + std::to_string(reply.size()),
                                           "message " + Ru("ул. Ленина, 1 Иркутск")};
  EXPECT_EQ(Without(sink.calls, answer), expected);
  EXPECT_TRUE(AnswerArrivedOnce(sink.calls, answer));
  EXPECT_EQ(Targets(), std::vector<std::string>{kAddressTarget}) << "a cached tile costs no request";
  for (int k = 1; k <= 9; ++k) EXPECT_TRUE(CellShows(k, kCellColours[k - 1]));
  ASSERT_FALSE(sink.progress.empty());
  EXPECT_EQ(sink.progress.back(), static_cast<int64_t>(reply.size()));
}

TEST_F(MapBuildEngine, BothMarkersShowTheKindTheViewAsksFor) {
  CacheView(kCellColours);
  sink.view.marker = MarkerKind::kLastKnown;
  Build();
  std::vector<std::string> markers;
  std::copy_if(sink.calls.begin(), sink.calls.end(), std::back_inserter(markers),
               [](const std::string& line) { return line.find("marker") != std::string::npos; });
  EXPECT_EQ(markers,
            (std::vector<std::string>{"centre marker 231 47 last known", "overlay marker 487 303 last known"}));
}

TEST_F(MapBuildEngine, AStopLeftFromAnEarlierBuildIsClearedFirst) {
  CacheView(kCellColours);
  stopRequested = true;
  Build();
  EXPECT_FALSE(stopRequested.load());
  ASSERT_FALSE(sink.calls.empty());
  EXPECT_EQ(sink.calls.back(), "count 9");
}

TEST_F(MapBuildEngine, TextsThatMakeNoViewGiveNoEffectAtAll) {
  struct Case {
    const char* name;
    ViewInputs view;
  } const cases[] = {
      {"no zoom", {kExampleLat, kExampleLon, ""}},
      {"zoom below the range", {kExampleLat, kExampleLon, "0"}},
      {"zoom above the range", {kExampleLat, kExampleLon, "21"}},
      {"zoom with a fraction", {kExampleLat, kExampleLon, "18.5"}},
      {"zoom with a blank after it", {kExampleLat, kExampleLon, "18 "}},
      {"zoom that is no number", {kExampleLat, kExampleLon, "x18"}},
      {"empty latitude", {"", kExampleLon, "18"}},
      {"latitude that is no number", {"north", kExampleLon, "18"}},
      {"longitude with two points", {kExampleLat, "104.28.1", "18"}},
  };
  ServeEverything();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.Reset();
    sink.view = c.view;
    Build();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin", "read view"}));
  }
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(CachedTiles(), 0);
}

// Tiles of a build are on their way two at a time; those still on their way
// when a newer build begins or "Стоп" is pressed are counted, never shown.
TEST_F(MapBuildEngine, ASupersededBuildChangesNothingAndAsksForNothingMore) {
  const int64_t tile = static_cast<int64_t>(Encoded(Solid(kTileColour), "JPG").size());
  // Cells 3 and 4 have started by the second cell: each asks unless the newer
  // build began before its request went out, and what it brings is kept only
  // if it came before that. Every body that arrives is counted.
  struct Case {
    const char* name;
    std::string at;  // the call, by the start of its line, after which a newer build begins
    int occurrence;
    size_t fewestRequests, mostRequests;
    int fewestCached, mostCached;
    bool addressAsked;
  } const cases[] = {
      {"after the view was read", "read view", 1, 0, 0, 0, 0, false},
      {"after the origin", "origin", 1, 0, 0, 0, 0, false},
      {"after the background", "background", 1, 0, 0, 0, 0, false},
      // The lookup goes on beside; its traffic is counted when it ends.
      {"after the lookup went out", "message", 1, 1, 1, 0, 0, true},
      {"after the second cell", "tile 2", 1, 4, 6, 3, 5, true},
      // Its body arrives and is counted, but it is neither kept nor shown.
      {"while the centre tile is on its way", "progress " + std::to_string(tile), 1, 2, 2, 0, 0, true},
  };
  ServeEverything();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.Reset();
    EmptyCache();
    const size_t before = server.Requests().size();
    size_t callsBefore = 0;
    At(c.at, c.occurrence, [this, &callsBefore] {
      callsBefore = sink.calls.size();
      sink.Supersede();
    });
    Build();

    const size_t requests = server.Requests().size() - before;
    EXPECT_GE(requests, c.fewestRequests);
    EXPECT_LE(requests, c.mostRequests);
    EXPECT_GE(CachedTiles(), c.fewestCached);
    EXPECT_LE(CachedTiles(), c.mostCached);
    const int64_t tileRequests = static_cast<int64_t>(requests) - (c.addressAsked ? 1 : 0);
    EXPECT_EQ(sink.traffic, (c.addressAsked ? int64_t{9} : 0) + tileRequests * tile)
        << "traffic is counted for a superseded build too";
    // Nothing after the newer build began reaches the window, except traffic.
    ASSERT_GT(callsBefore, 0u);
    for (size_t i = callsBefore; i < sink.calls.size(); ++i)
      EXPECT_EQ(sink.calls[i].rfind("traffic", 0), 0u) << sink.calls[i];
  }
}

TEST_F(MapBuildEngine, StopEndsTheBuildBetweenTilesAndStillDrawsTheFinalMarker) {
  ServeEverything();
  const int64_t tile = static_cast<int64_t>(Encoded(Solid(kTileColour), "JPG").size());
  const std::string tileTraffic = "traffic " + std::to_string(tile);
  // Cells 3 and 4 have started by the second cell: each asks unless the stop
  // came before its request went out; a body that arrives after it is counted,
  // not kept, and nothing of either cell is shown.
  struct Case {
    const char* name;
    std::string at;  // the call, by the start of its line, at which "Стоп" is pressed
    int occurrence;
    size_t fewestRequests, mostRequests;
    int fewestCached, mostCached;
    bool centrePlaceholder;
    std::vector<std::string> tail;  // without the traffic of cells that were on their way
  } const cases[] = {
      {"after the second cell", "tile 2", 1, 4, 6, 3, 5, false, {"tile 2", "count +1", "overlay marker 487 303"}},
      // The body that arrives is counted but not kept.
      {"while the centre tile is on its way",
       "progress " + std::to_string(tile),
       1,
       2,
       2,
       0,
       0,
       true,
       {"transfer 0", tileTraffic, "tile 5", "centre marker 231 47", "count 1", "overlay marker 487 303"}},
      // The lookup's reply is not shown; the centre tile is still asked for.
      {"during the address lookup",
       "message",
       1,
       2,
       2,
       0,
       0,
       true,
       {"message ", "read tile settings", "transfer 0", tileTraffic, "tile 5", "centre marker 231 47", "count 1",
        "overlay marker 487 303"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.Reset();
    EmptyCache();
    const size_t before = server.Requests().size();
    size_t callsBefore = 0;
    At(c.at, c.occurrence, [this, &callsBefore] {
      callsBefore = sink.calls.size();
      stopRequested = true;
    });
    Build();

    const size_t requests = server.Requests().size() - before;
    EXPECT_GE(requests, c.fewestRequests);
    EXPECT_LE(requests, c.mostRequests);
    EXPECT_GE(CachedTiles(), c.fewestCached);
    EXPECT_LE(CachedTiles(), c.mostCached);
    EXPECT_EQ(sink.traffic, 9 + static_cast<int64_t>(requests - 1) * tile) << "every body that arrived";
    // The lookup's body is counted wherever it ends, and not shown after the stop.
    std::vector<std::string> calls = Without(sink.calls, {"traffic 9"});
    EXPECT_EQ(sink.calls.size() - calls.size(), 1u);
    // Cells on their way when the build stopped are counted just before the final marker.
    const auto marker = std::find(calls.begin(), calls.end(), "overlay marker 487 303");
    ASSERT_NE(marker, calls.end());
    auto counted = marker;
    while (counted - calls.begin() >= 2 && *(counted - 1) == tileTraffic && *(counted - 2) != "transfer 0") --counted;
    calls.erase(counted, marker);
    ASSERT_GT(callsBefore, 0u);
    EXPECT_EQ(
        std::find(sink.calls.begin() + static_cast<std::ptrdiff_t>(callsBefore), sink.calls.end(), "message somewhere"),
        sink.calls.end())
        << "shown after the stop";
    ASSERT_GE(calls.size(), c.tail.size());
    EXPECT_EQ(std::vector<std::string>(calls.end() - c.tail.size(), calls.end()), c.tail);
    EXPECT_FALSE(Contains(sink.calls, "count 9")) << "a stopped build never shows the full count";
    if (c.centrePlaceholder) {
      EXPECT_TRUE(CellShows(5, kPlaceholderColour));
    }
  }
}

}  // namespace

namespace {

// An address service that trickles just above the client's rate floor used to
// hold every build before its first tile for as long as it went on. Now the
// nine tiles come while the lookup is still out; only the end of the build
// waits for it, and a newer build, "Стоп" or closing (each breaks the
// client's transfers off) ends that wait at once.
TEST_F(MapBuildEngine, ASlowAddressHoldsNoTile) {
  ServeEverything();
  server.Script("/g/addr.pl", AboveTheRateFloor());
  bool addressStillOut = false;
  At("count 9", 1, [this, &addressStillOut] {
    // The server has the lookup and the nine tile requests; the lookup has not ended.
    addressStillOut = server.Requests().size() == 10 &&
                      sink.traffic == 9 * static_cast<int64_t>(Encoded(Solid(kTileColour), "JPG").size());
    http.Disconnect();
  });
  // Should the lookup hold the tiles after all, the test ends in seconds rather than with the trickle.
  std::mutex mutex;
  std::condition_variable built;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!built.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) http.Disconnect();
  });
  const auto start = std::chrono::steady_clock::now();
  Build();
  const auto took = std::chrono::steady_clock::now() - start;
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  built.notify_all();
  watchdog.join();
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_TRUE(addressStillOut);
  for (int k = 1; k <= 9; ++k) EXPECT_TRUE(CellShows(k, kTileColour));
  EXPECT_EQ(sink.calls.back(), "count 9") << "the broken lookup shows nothing";
  const std::vector<std::string> targets = Targets();
  EXPECT_EQ(std::count(targets.begin(), targets.end(), kAddressTarget), 1);
}

}  // namespace
