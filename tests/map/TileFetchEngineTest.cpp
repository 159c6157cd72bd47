// Tiles of a build against the recording sink: the request of each cell in
// both layers, the cache option, and replies that are no tile.
#include <algorithm>

#include "map/MapEngineFixture.h"
#include "map/TileGeometry.h"

namespace {

// Differs from the blue seeded in the cache and the yellow painted in beforehand, so a cell's
// colour tells where its picture came from.
const QColor kTileColour(200, 40, 160);

class TileFetchEngine : public MapEngineTest {
 protected:
  // Matches whole lines, so "transfer 0" does not count a line that merely begins that way.
  int Count(const std::string& line) const {
    return static_cast<int>(std::count(sink.calls.begin(), sink.calls.end(), line));
  }
};

// Column and row of cell k (1..9) of the view around the example point.
int Column(int k) { return kCentreX - 1 + (k - 1) % 3; }
// Integer arithmetic walks the 3 x 3 view row by row: cell 6 gives the column offset 5 % 3 - 1 = 1
// and the row offset 5 / 3 - 1 = 0, one column past the centre in the same row. Cell 5 gives 0 and
// 0.
int Row(int k) { return kCentreY - 1 + (k - 1) / 3; }

TEST_F(TileFetchEngine, EachCellIsAskedForInItsLayersFormAndCachedUnderItsName) {
  struct Case {
    const char* name;
    bool satellite;
    const char* format;
    // The lambdas capture nothing, so they convert to plain function pointers; the expected
    // request and file name follow from the cell number alone.
    std::string (*target)(int cell);
    std::string (*file)(int cell);
  } const cases[] = {
      {"satellite", true, "JPG", [](int k) { return "/kh?v=24&t=" + TileKey(Column(k), Row(k), 18, false); },
       [](int k) { return "sat/" + TileKey(Column(k), Row(k), 18, false) + ".jpg"; }},
      {"street map", false, "PNG",
       [](int k) { return "/mt?v=w2.87&x=" + std::to_string(Column(k)) + "&y=" + std::to_string(Row(k)) + "&zoom=0"; },
       [](int k) { return "sat/map/18_" + std::to_string(Column(k)) + "_" + std::to_string(Row(k)) + ".png"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.Reset();
    EmptyCache();
    // The server's log keeps growing over the cases, so this mark separates the requests of this
    // build from the earlier ones.
    const size_t before = server.Requests().size();
    const std::string body = Encoded(Solid(kTileColour), c.format);
    server.Script(c.satellite ? "/kh" : "/mt", {.body = body});
    sink.tiles.satellite = c.satellite;
    sink.tiles.streetMapKey = !c.satellite;
    sink.tiles.useCache = false;

    Build();

    // The centre first and alone, then the other eight, two at a time, so
    // two neighbours may arrive in either order; the centre is asked for once,
    // also with the cache off.
    std::vector<std::string> expected;
    for (int k : {1, 2, 3, 4, 6, 7, 8, 9}) expected.push_back(c.target(k));
    const auto requests = server.Requests();
    std::vector<std::string> targets;
    for (size_t i = before; i < requests.size(); ++i) targets.push_back(requests[i].target);
    // A wrong count ends the test here, since front() and begin() + 1 below need a non-empty list.
    ASSERT_EQ(targets.size(), 9u);
    EXPECT_EQ(targets.front(), c.target(5));
    std::vector<std::string> rest(targets.begin() + 1, targets.end());
    // Sorting both lists takes the order of arrival out of the comparison, while a missing,
    // repeated or wrong target still fails it.
    std::sort(rest.begin(), rest.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rest, expected);
    EXPECT_EQ(requests.back().Header("user-agent"), kTileUserAgent);
    for (int k = 1; k <= 9; ++k) {
      EXPECT_TRUE(CellShows(k, kTileColour));
      EXPECT_EQ(work.read(c.file(k)), body) << "the cache holds the body byte for byte";
    }
    EXPECT_EQ(Count("transfer 0"), 9);
    EXPECT_EQ(Count("transfer full"), 9);
    EXPECT_EQ(sink.traffic, static_cast<int64_t>(9 * body.size()));
    // One download as the window sees it.
    const std::vector<std::string> centre = {
        "read tile settings", "transfer 0", "traffic " + std::to_string(body.size()),
        "transfer full",      "tile 5",     "centre marker 231 47"};
    // std::search wants the six lines as one unbroken run, which the centre can give because no
    // other tile is in flight to put its lines in between.
    EXPECT_NE(std::search(sink.calls.begin(), sink.calls.end(), centre.begin(), centre.end()), sink.calls.end());
  }
}

TEST_F(TileFetchEngine, ACachedTileIsTakenOnlyWithTheCacheOption) {
  struct Case {
    bool useCache;
    size_t requests;
    QColor centre;
  } const cases[] = {
      {true, 8, Qt::blue},      // the centre from the cache, decoded once, shown twice
      {false, 9, kTileColour},  // fetched again, once, and overwritten
  };
  server.Script("/kh", {.body = Encoded(Solid(kTileColour), "JPG")});
  const std::string centreFile = std::string("sat/") + kCentreQuadKey + ".jpg";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.useCache);
    sink.Reset();
    EmptyCache();
    // Seeded after the cache is emptied, and in blue, so that a blue cell 5 proves the picture
    // came from this file.
    work.write(centreFile, Encoded(Solid(Qt::blue), "JPG"));
    const size_t before = server.Requests().size();
    sink.tiles.useCache = c.useCache;
    Build();
    EXPECT_EQ(server.Requests().size() - before, c.requests);
    EXPECT_TRUE(CellShows(5, c.centre));
    EXPECT_TRUE(CellShows(1, kTileColour));
  }
  // Runs after the loop and so sees what the last case left: with the cache off, the server's body
  // has replaced the blue file. This relies on the order of the cases.
  EXPECT_EQ(work.read(centreFile), Encoded(Solid(kTileColour), "JPG"));
}

TEST_F(TileFetchEngine, RepliesThatAreNoTileShowThePlaceholderAndCacheNothing) {
  const std::string jpeg = Encoded(Solid(kTileColour), "JPG");
  struct Case {
    const char* name;
    bool satellite;
    ScriptedReply reply;
    // Whether the body goes into the traffic count. A complete body with a success status does,
    // even if it is no picture; an error status, a redirect or a broken transfer adds nothing.
    bool bodyCounted;
  } const cases[] = {
      {"not found", true, {.status = 404, .body = "<html>no such tile</html>"}, false},
      {"redirect", true, {.status = 302, .body = "moved", .headers = {{"Location", "http://127.0.0.1:1/kh"}}}, false},
      {"text page with a success status", true, {.body = "<html>quota exceeded</html>"}, true},
      {"empty body", true, {.body = ""}, true},
      {"picture cut short", true, {.body = jpeg.substr(0, jpeg.size() / 2)}, true},
      {"connection closed mid-body",
       true,
       {.body = jpeg, .ending = ScriptedReply::Ending::kCloseEarly, .sentBytes = jpeg.size() / 2},
       false},
      {"a JPEG where the street map wants PNG", false, {.body = jpeg}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.Reset();
    EmptyCache();
    const size_t before = server.Requests().size();
    server.Script(c.satellite ? "/kh" : "/mt", c.reply);
    sink.tiles.satellite = c.satellite;
    sink.tiles.streetMapKey = !c.satellite;
    // Yellow in advance, so a placeholder found later must have been drawn by this build.
    for (int k = 1; k <= 9; ++k) sink.cells[k] = Solid(Qt::yellow);

    Build();

    EXPECT_EQ(server.Requests().size() - before, 9u) << "each cell once, the centre too";
    EXPECT_EQ(CachedTiles(), 0);
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(CellShows(k, kPlaceholderColour));
    EXPECT_EQ(Count("transfer full"), 0);
    // The 27-byte quota page gives 9 * 27 = 243, the 404 page gives 0. For the empty body the sum
    // is 0 with either flag.
    EXPECT_EQ(sink.traffic, c.bodyCounted ? static_cast<int64_t>(9 * c.reply.body.size()) : 0);
    // The count still reaches nine, as failed cells are counted as done.
    EXPECT_EQ(sink.calls.back(), "count 9");
  }
}

}  // namespace
