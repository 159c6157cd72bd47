// Whole map builds from template and MBTiles lines against the recording sink
// and server: what each cell asks for and shows, the tile policy across
// builds (fresh, stale, 304, server down), bad sources, the credit line, and
// what each cell's outcome keeps for the window.
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "common/Cp1251.h"
#include "map/MapEngineFixture.h"
#include "map/MapViewBuild.h"
#include "map/SourcePictures.h"
#include "map/TilePolicy.h"
#include "map/TileStore.h"
#include "support/ComputerTimeZone.h"

namespace {

namespace fs = std::filesystem;

constexpr char kContact[] = "mailto:maps@example.org";
// The quotes belong to the value, as HTTP entity tags are quoted, so If-None-Match has to bring
// back this exact text, quotes included.
constexpr char kEtag[] = "\"v1\"";
constexpr int kZ = 17;  // the sources' zoom of level 18

// Cells count from 1 to 9, left to right and top to bottom, with cell 5 in the centre: (5 - 1) % 3
// = 1 cancels the -1 and gives kCentreX. Cell 7 gives 6 % 3 = 0, the column west of the centre,
// and 6 / 3 = 2 in Row, the row below it.
int Column(int cell) { return kCentreX - 1 + (cell - 1) % 3; }
int Row(int cell) { return kCentreY - 1 + (cell - 1) / 3; }
// A colour of its own for each cell, so a tile put in the wrong cell is noticed. The arguments
// stay in 0..255 for cells 1 to 9: cell 9 gives 255, 20, 195, and a cell 10 would push red out of
// range.
QColor ColourOf(int cell) { return QColor(30 + 25 * cell, 200 - 20 * cell, 60 + 15 * cell); }
std::string XyzPath(int cell) {
  return "/" + std::to_string(kZ) + "/" + std::to_string(Column(cell)) + "/" + std::to_string(Row(cell)) + ".png";
}

ScriptedReply Reply(int status, std::string body, std::multimap<std::string, std::string> headers = {}) {
  ScriptedReply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.headers = std::move(headers);
  return reply;
}

// Every .meta below folder, with its fresh-until moved into the past.
int MakeStale(const fs::path& folder) {
  // The count goes back to the caller, who asserts it: a build that stored fewer files than
  // expected would otherwise leave the rest of the test checking nothing.
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".meta") continue;
    // The file is read whole into memory first, because it is rewritten under the same name and
    // opening it with trunc empties it. Other lines, such as the validators, pass through
    // unchanged.
    std::ifstream in(entry.path());
    std::stringstream text;
    std::string line;
    while (std::getline(in, line)) text << (line.rfind("fresh-until=", 0) == 0 ? "fresh-until=1" : line) << "\n";
    in.close();
    std::ofstream(entry.path(), std::ios::trunc) << text.str();
    ++count;
  }
  return count;
}

// Every test starts with the satellite list pointing at the fixture's server through a template
// line. A test that needs another source, layer or server overwrites the sink's settings before it
// builds.
class SourceBuild : public MapEngineTest {
 protected:
  SourceBuild() {
    sink.tiles.tileContact = kContact;
    sink.tiles.satelliteServer = XyzLine(server);
  }
  // Fields are split by bars: name, address pattern, credit. Tests append the optional zoom range
  // and tile size after these, so the credit has to stay the last field here.
  static std::string XyzLine(const RecordingServer& on) {
    return "Local|" + on.base() + "/{z}/{x}/{y}.png|" + Ru("© Местные участники");
  }
  // All nine tiles of the view on the server, cell k in ColourOf(k).
  void ServeView(RecordingServer& on, int status = 200) {
    // Any status but 200 goes out with an empty body and the same validators, which is what a 304
    // needs. Calling this again replaces the earlier answers for the same paths, so a test can
    // change the server's behaviour between two builds.
    for (int k = 1; k <= 9; ++k) {
      on.Script(XyzPath(k), Reply(status, status == 200 ? Encoded(Solid(ColourOf(k)), "PNG") : "",
                                  {{"ETag", kEtag}, {"Last-Modified", "Wed, 01 Nov 2023 10:00:00 GMT"}}));
    }
  }
  MapViewOutcome BuildWithOutcome() { return BuildWith(http); }
  // With a client of the caller's: a server of the test's own that goes away
  // would otherwise wait for the fixture's kept-alive connection to end.
  MapViewOutcome BuildWith(HttpClient& client) {
    return BuildMapView(sink, client, stopRequested, std::chrono::milliseconds(0));
  }
  ::testing::AssertionResult ViewShowsEveryTile() const {
    // The first cell that is wrong hands back its own result, so the failure text speaks of that
    // cell rather than of the whole view.
    for (int k = 1; k <= 9; ++k) {
      if (auto shown = CellShows(k, ColourOf(k)); !shown) return shown;
    }
    return ::testing::AssertionSuccess();
  }
  // Picks the messages out of the sink's mixed call log in the order they came; 8 is the length of
  // the prefix "message " with its space.
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const std::string& call : sink.calls) {
      if (call.rfind("message ", 0) == 0) messages.push_back(call.substr(8));
    }
    return messages;
  }
  // Template sources keep their copies here, one folder per source and below it zoom/column/row,
  // with a picture and a .meta file for each tile.
  fs::path SourceCache() const { return fs::path(work.path()) / "sat" / "src"; }
  // The copy of cell k in the one source folder, as if the server gave it at unixSeconds.
  void SetReceived(int cell, int64_t unixSeconds) const {
    // The folder's name is taken from disk, not worked out, so a build must already have stored
    // tiles, and from one source alone: with several folders the first one listed would be taken.
    const fs::path folder = fs::begin(fs::directory_iterator(SourceCache()))->path();
    const fs::path meta =
        folder / std::to_string(kZ) / std::to_string(Column(cell)) / (std::to_string(Row(cell)) + ".meta");
    std::ifstream in(meta);
    std::stringstream text;
    std::string line;
    while (std::getline(in, line)) {
      // The old received line is dropped and a new one appended at the end, so the file holds
      // exactly one, whether or not it had one before.
      if (line.rfind("received=", 0) != 0) text << line << "\n";
    }
    in.close();
    std::ofstream(meta, std::ios::trunc) << text.str() << "received=" << unixSeconds << "\n";
  }
  // The worked example's files in the one source folder, without extension.
  std::string CentreStem() const {
    // The path is relative to the work folder, as work.read takes it. The same precondition holds
    // as for SetReceived: one source folder, already filled by a build.
    return "sat/src/" + fs::begin(fs::directory_iterator(SourceCache()))->path().filename().string() +
           "/17/103503/43131";
  }
};

TEST_F(SourceBuild, EachTemplateFormAsksForTheWorkedExampleOncePerCell) {
  // All three paths name tile 17/103503/43131. Counted from the south the row is 2^17 - 1 - 43131
  // = 87940. A quadkey digit is the column's bit plus twice the row's bit, from the highest of 17
  // bits down: the top bits are 1 and 0, giving 1, the next are 1 and 1, giving 3.
  struct Case {
    const char* form;
    std::string pattern;
    std::string centrePath;
  } const cases[] = {
      {"xyz", "/{z}/{x}/{y}.png", "/17/103503/43131.png"},
      {"rows from the south", "/tms/{z}/{x}/{-y}.png", "/tms/17/103503/87940.png"},
      {"quadkey", "/q/{q}.png", "/q/13021210003223133.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // The server is declared before the client so that the client is destroyed first. Its
    // kept-alive connection then ends before the server shuts down, which would otherwise wait for
    // it.
    RecordingServer on;
    HttpClient client;
    // The centre alone is scripted; the other eight cells get 404, so one build shows both a good
    // cell and failed ones.
    on.Script(c.centrePath, Reply(200, Encoded(Solid(ColourOf(5)), "PNG")));
    sink.Reset();
    sink.tiles.satelliteServer = "Form|" + on.base() + c.pattern;

    const MapViewOutcome outcome = BuildWith(client);

    const std::vector<RecordedRequest> requests = on.Requests();
    // Eight outer cells and the centre make nine. The centre goes out first, ahead of cell 1, and
    // a second request for it when its own cell is drawn would make ten.
    ASSERT_EQ(requests.size(), 9u) << "the centre is asked for once, then taken from the cache";
    EXPECT_EQ(requests.front().target, c.centrePath);
    EXPECT_TRUE(CellShows(5, ColourOf(5)));
    EXPECT_TRUE(outcome.cells[5].shown);
    for (int k : {1, 9}) {
      EXPECT_TRUE(CellShows(k, kPlaceholderColour)) << "cell " << k;
      EXPECT_EQ(outcome.cells[k].failure, TileFailure::kHttpStatus);
      EXPECT_NE(outcome.cells[k].reason.find(Ru("«Form»")), std::string::npos) << outcome.cells[k].reason;
    }
    for (const RecordedRequest& r : requests) {
      EXPECT_EQ(r.Header("user-agent"), TileUserAgent(kContact));
      EXPECT_EQ(r.Header("cache-control"), "");
      EXPECT_EQ(r.Header("pragma"), "");
    }
  }
}

TEST_F(SourceBuild, EveryCellShowsItsTileAndTheSourcesCredit) {
  ServeView(server);
  Build();
  EXPECT_TRUE(ViewShowsEveryTile());
  // Comparing the whole vector checks two things: the text, and that the credit is given once per
  // build and not once per cell.
  EXPECT_EQ(sink.attributions, std::vector<std::string>{Ru("© Местные участники")});
  EXPECT_TRUE(Messages().empty()) << "a source that works says nothing";
}

TEST_F(SourceBuild, ALargeTileFillsItsCellWhole) {
  // A 512-pixel tile in four colours: the cell shows all four quarters, a quarter each.
  const QColor quarters[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
  // q % 2 picks the left or right half and q / 2 the upper or lower one, so green (q = 1) starts
  // at 256, 0 and blue (q = 2) at 0, 256.
  QImage large(512, 512, QImage::Format_RGB32);
  for (int q = 0; q < 4; ++q) {
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) large.setPixelColor(x + 256 * (q % 2), y + 256 * (q / 2), quarters[q]);
    }
  }
  ServeView(server);
  // Replaces the centre's answer alone; the other eight stay at 256 pixels although the line
  // announces 512, so both sizes meet in one view.
  server.Script(XyzPath(5), Reply(200, Encoded(large, "PNG")));
  sink.tiles.satelliteServer = XyzLine(server) + "|0-19|512";
  Build();
  const QImage& cell = sink.cells[5];
  ASSERT_EQ(cell.size(), QSize(256, 256));
  // The samples lie at 64 and 192, the middle of each 128-pixel quarter, away from the seams where
  // scaling mixes colours. A cell that merely cropped the tile's top left corner would be red at
  // all four points.
  for (int q = 0; q < 4; ++q) {
    EXPECT_TRUE(Near(cell.pixelColor(64 + 128 * (q % 2), 64 + 128 * (q / 2)), quarters[q])) << q;
  }
  EXPECT_TRUE(CellShows(4, ColourOf(4))) << "tiles of 256 pixels as they are";
}

TEST_F(SourceBuild, AFreshViewSendsNoRequest) {
  ServeView(server);
  Build();
  // Without this the final check could pass for the wrong reason: the nine requests have to come
  // from the first build for an unchanged count to prove that the second one sent none.
  ASSERT_EQ(server.Requests().size(), 9u);
  // Reset clears what the sink recorded but leaves its settings, so the next build uses the same
  // source line.
  sink.Reset();

  Build();

  EXPECT_EQ(server.Requests().size(), 9u);
  EXPECT_TRUE(ViewShowsEveryTile());
}

TEST_F(SourceBuild, AStaleViewAsksConditionallyAndA304KeepsEachFile) {
  ServeView(server);
  Build();
  ASSERT_EQ(MakeStale(SourceCache()), 9);
  const std::string centreBefore = work.read(CentreStem() + ".png");
  // A 304 has no body, so from here on the pictures can come from the cached files and nowhere
  // else.
  ServeView(server, 304);
  sink.Reset();

  Build();

  const std::vector<RecordedRequest> requests = server.Requests();
  // The server's log runs on across builds: entries 0 to 8 are the first build's plain requests,
  // and 9 to 17 are the conditional ones checked below.
  ASSERT_EQ(requests.size(), 18u);
  for (size_t i = 9; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].Header("if-none-match"), kEtag) << requests[i].target;
    EXPECT_EQ(requests[i].Header("if-modified-since"), "Wed, 01 Nov 2023 10:00:00 GMT");
  }
  EXPECT_TRUE(ViewShowsEveryTile());
  EXPECT_EQ(work.read(CentreStem() + ".png"), centreBefore);
  // MakeStale wrote fresh-until=1, so its absence shows that the .meta file was rewritten even
  // though the picture beside it was not.
  EXPECT_EQ(work.read(CentreStem() + ".meta").find("fresh-until=1\n"), std::string::npos)
      << "the 304 renewed the freshness";
  sink.Reset();
  Build();
  EXPECT_EQ(server.Requests().size(), 18u) << "renewed tiles are fresh again";
}

TEST_F(SourceBuild, WithTheServerDownTheStaleViewIsShownAndSaysHowOld) {
  // The note prints a local time, so the zone is pinned: 1700000000 is 14.11.2023 22:13:20 in UTC,
  // and the expected text would differ in another zone.
  const ComputerTimeZone utc("UTC0");
  // Held by pointer so the test can stop this server halfway through, while the cache it filled
  // stays in place.
  auto down = std::make_unique<RecordingServer>();
  sink.tiles.satelliteServer = XyzLine(*down);
  ServeView(*down);
  {
    // The client lives in a block of its own so that its connection is closed before down.reset()
    // stops the server.
    HttpClient client;
    BuildWith(client);
  }
  ASSERT_EQ(MakeStale(SourceCache()), 9);
  // Each copy dates from its download; cell 7's is the oldest.
  for (int k = 1; k <= 9; ++k) SetReceived(k, k == 7 ? 1700000000 : 1700003600);
  down.reset();
  sink.Reset();

  // The source line still names the stopped server's address. The fixture's client has not talked
  // to it before, so the build meets a refused connection and falls back on the stale copies.
  const MapViewOutcome outcome = BuildWithOutcome();

  EXPECT_TRUE(ViewShowsEveryTile());
  for (int k = 1; k <= 9; ++k) {
    EXPECT_TRUE(outcome.cells[k].shown);
    EXPECT_NE(outcome.cells[k].reason.find(Ru("показан снимок из кэша от ")), std::string::npos)
        << outcome.cells[k].reason;
  }
  ASSERT_EQ(sink.buildNotes.size(), 1u);
  const MapBuildNote& note = sink.buildNotes[0];
  EXPECT_EQ(note.staleCells, 9);
  // The note takes the oldest copy among the nine: cell 7's is an hour (3600 seconds) older than
  // the others. A stale cell still shows a picture, so it is not counted as failed.
  EXPECT_EQ(note.staleSince, 1700000000);
  EXPECT_EQ(note.failedCells, 0);
  EXPECT_EQ(MapBuildNoteText(note), Ru("Карта: показаны снимки из кэша от 14.11.2023 22:13: источник «Local»: "
                                       "сервер недоступен (нет соединения с сервером)."));
  EXPECT_TRUE(sink.failureReports.empty());
}

// A build's note is whole and its own: a bad source said once with the count
// it cost, then a mended source's build says nothing, so the window can put
// each note in place of the one before.
TEST_F(SourceBuild, EachBuildReportsItsWholeNoteAndTheNextOneHasItsOwn) {
  // Status 200 with a page instead of a picture: the status alone does not make a tile good, the
  // body has to decode as well.
  for (int k = 1; k <= 9; ++k) server.Script(XyzPath(k), Reply(200, "<html>quota exceeded</html>"));
  Build();
  ASSERT_EQ(sink.buildNotes.size(), 1u);
  EXPECT_EQ(MapBuildNoteText(sink.buildNotes[0]),
            Ru("Карта: нет снимков в 9 из 9 клеток — источник «Local»: ответ сервера не является снимком (нужен JPEG "
               "или PNG до 4096 x 4096)."));

  // The line is unchanged and only the answers are mended. The bad replies must leave nothing in
  // the cache, and no lasting mark on the source, that would keep this build from asking again.
  ServeView(server);
  sink.Reset();
  Build();
  EXPECT_TRUE(ViewShowsEveryTile());
  ASSERT_EQ(sink.buildNotes.size(), 1u) << "a build with nothing to say says so";
  EXPECT_TRUE(sink.buildNotes[0].Empty());
  EXPECT_EQ(MapBuildNoteText(sink.buildNotes[0]), "");
}

TEST_F(SourceBuild, AStoppedBuildReportsItsNoteWithoutCountingTheCells) {
  // The stop is raised from inside the build, when the sink sees cell 5, so some cells have
  // already failed with 404 by then. The note must still count none, as a stopped build has not
  // judged the whole view.
  At("tile 5", 1, [this] { stopRequested = true; });
  Build();  // no tile on the server: 404 for every one
  ASSERT_EQ(sink.buildNotes.size(), 1u);
  EXPECT_TRUE(sink.buildNotes[0].stopped);
  EXPECT_EQ(sink.buildNotes[0].failedCells, 0);
  EXPECT_EQ(MapBuildNoteText(sink.buildNotes[0]), "");
}

TEST_F(SourceBuild, ABuildThatEndsBeforeTheViewChangesReportsNoNote) {
  // Coordinates that cannot be read end the build before it touches any cell, so not even an empty
  // note may be sent: an empty note would wipe the one that belongs to the view still on screen.
  sink.view.latitude = "not a number";
  Build();
  EXPECT_TRUE(sink.buildNotes.empty()) << "the view shown is still the previous build's, and so is its note";
}

TEST_F(SourceBuild, OutsideTheSourcesZoomRangeNothingIsAsked) {
  ServeView(server);
  // The credit is left empty but its bars stay, so that 0-12 is read as the zoom range. The view
  // needs zoom 17, above 12, and the server has every tile, so a request sent by mistake would
  // succeed and show up.
  sink.tiles.satelliteServer = "Low|" + server.base() + "/{z}/{x}/{y}.png||0-12";

  const MapViewOutcome outcome = BuildWithOutcome();

  EXPECT_TRUE(server.Requests().empty());
  for (int k = 1; k <= 9; ++k) {
    EXPECT_TRUE(CellShows(k, kPlaceholderColour)) << "cell " << k;
    EXPECT_EQ(outcome.cells[k].failure, TileFailure::kZoomOutOfRange);
  }
  EXPECT_TRUE(Messages().empty()) << "a level the source lacks is no fault of the source";
}

TEST_F(SourceBuild, ABadSourceShowsPlaceholdersAndSaysOnceWhichAndWhy) {
  // The first three cases fail before any request, so their scripted reply is left at its default.
  // The last one is a real PNG just one pixel over the width limit, which tests the size rule
  // apart from decoding.
  struct Case {
    const char* name;
    std::string line;  // "<base>" stands for the server's address
    ScriptedReply reply;
    TileFailure failure;
  } const cases[] = {
      {"unknown placeholder", "Bad|<base>/{z}/{x}/{w}.png", {}, TileFailure::kUnusableSource},
      {"not http", "Bad|ftp://127.0.0.1/{z}/{x}/{y}.png", {}, TileFailure::kUnusableSource},
      {"missing file", "Bad|absent.mbtiles", {}, TileFailure::kFileUnusable},
      {"not a picture", "Bad|<base>/{z}/{x}/{y}.png", Reply(200, "<html>quota exceeded</html>"),
       TileFailure::kNotAPicture},
      {"redirect", "Bad|<base>/{z}/{x}/{y}.png", Reply(302, "", {{"Location", "http://127.0.0.1:1/elsewhere"}}),
       TileFailure::kRedirect},
      {"over 4096 pixels", "Bad|<base>/{z}/{x}/{y}.png", Reply(200, FlatPicture(qRgb(200, 0, 0), "PNG", 4097, 4)),
       TileFailure::kNotAPicture},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingServer on;
    HttpClient client;
    for (int k = 1; k <= 9; ++k) on.Script(XyzPath(k), c.reply);
    std::string line = c.line;
    // The server's port is known only once it runs, hence the placeholder in the table. Lines
    // without it, such as the ftp one, stay as they are.
    if (size_t at = line.find("<base>"); at != std::string::npos) line.replace(at, 6, on.base());
    sink.Reset();
    sink.tiles.satelliteServer = line;

    const MapViewOutcome outcome = BuildWith(client);

    for (int k = 1; k <= 9; ++k) {
      EXPECT_TRUE(CellShows(k, kPlaceholderColour)) << "cell " << k;
      EXPECT_EQ(outcome.cells[k].failure, c.failure) << "cell " << k;
    }
    const std::vector<std::string> messages = Messages();
    // Nine cells fail but one message is allowed, and its text is the same as the reason kept with
    // the cell.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(Ru("Источник «Bad»: "), 0), 0u) << FromCp1251(messages[0]).toStdString();
    EXPECT_EQ(messages[0], outcome.cells[5].reason);
    // The work folder is shared by all the cases, so a file left by one would also fail those
    // after it.
    EXPECT_EQ(CachedTiles(), 0) << "nothing but whole pictures is kept";
  }
}

TEST_F(SourceBuild, LinesInTheOriginalFormCarryNoCredit) {
  sink.tiles.satelliteServer = server.base() + "/";
  server.Script("/kh", Reply(200, Encoded(Solid(ColourOf(1)), "JPG")));
  Build();
  // The credit is still reported, as one empty string; leaving out the call would be a different
  // result from having no credit.
  EXPECT_EQ(sink.attributions, std::vector<std::string>{""});
}

// Nothing is scripted, so each request gets 404. Unlike a template source's, the reason here is
// expected without the source's name.
TEST_F(SourceBuild, EachCellKeepsTheReasonOfAFailedOriginalFormRequest) {
  sink.tiles.satelliteServer = server.base() + "/";
  sink.tiles.useCache = false;

  const MapViewOutcome outcome = BuildWithOutcome();

  for (int k = 1; k <= 9; ++k) {
    EXPECT_FALSE(outcome.cells[k].shown);
    EXPECT_EQ(outcome.cells[k].failure, TileFailure::kHttpStatus);
    EXPECT_EQ(outcome.cells[k].reason, Ru("сервер ответил кодом 404"))
        << FromCp1251(outcome.cells[k].reason).toStdString();
  }
  EXPECT_TRUE(Messages().empty()) << "the counts of failed cells are the window's to tell";
}

// A tile that arrived whole is worth showing even when the disk cannot keep it.
TEST_F(SourceBuild, AnOriginalFormTileThatCannotBeCachedIsStillShown) {
  sink.tiles.satellite = false;
  sink.tiles.streetMapKey = true;
  // Turning the cache off stops reading from it, yet the build still tries to save what it
  // downloads; that attempt, with the folder removed below, is what produces the note.
  sink.tiles.useCache = false;
  sink.tiles.mapServer = server.base() + "/";
  server.Script("/mt", Reply(200, Encoded(Solid(ColourOf(2)), "PNG")));
  fs::remove_all(fs::path(work.path()) / "sat" / "map");

  const MapViewOutcome outcome = BuildWithOutcome();

  for (int k = 1; k <= 9; ++k) EXPECT_TRUE(CellShows(k, ColourOf(2))) << "cell " << k;
  EXPECT_TRUE(outcome.cells[5].shown);
  EXPECT_EQ(outcome.cells[5].note, Ru("Снимок не сохранён в кэше: нет папки кэша."));
  EXPECT_EQ(Messages(), std::vector<std::string>{outcome.cells[5].note}) << "said once, not nine times";
}

TEST_F(SourceBuild, ATemplateTileThatCannotBeCachedIsStillShown) {
  ServeView(server);
  // A plain file in the folder's place makes creating the source's folder fail for any user, root
  // included, which taking away permissions would not do.
  work.write("sat/src", "a file where the sources' folder should be");

  const MapViewOutcome outcome = BuildWithOutcome();

  EXPECT_TRUE(ViewShowsEveryTile());
  EXPECT_TRUE(outcome.cells[5].shown);
  // Only the beginning is compared, since the cause that follows it depends on the error the
  // system reports.
  EXPECT_EQ(outcome.cells[5].note.rfind(Ru("Источник «Local»: снимок не сохранён в кэше"), 0), 0u)
      << FromCp1251(outcome.cells[5].note).toStdString();
  EXPECT_EQ(Messages(), std::vector<std::string>{outcome.cells[5].note});
  ASSERT_EQ(sink.buildNotes.size(), 1u);
  EXPECT_EQ(MapBuildNoteText(sink.buildNotes[0]), outcome.cells[5].note) << "said once in the whole note too";
}

TEST(CacheWriteFailure, AFullDiskIsCalledSo) {
  // A full disk and a used-up quota share one text, as do a denied access and a read-only file
  // system. EIO stands for the errors without a text of their own, where the number is printed, 5
  // on Linux.
  struct Case {
    int error;
    const char* text;
  } const cases[] = {
      {ENOSPC, "Диск переполнен: снимок не сохранён в кэше."},
      {EDQUOT, "Диск переполнен: снимок не сохранён в кэше."},
      {ENOENT, "Снимок не сохранён в кэше: нет папки кэша."},
      {EACCES, "Снимок не сохранён в кэше: доступ запрещён."},
      {EROFS, "Снимок не сохранён в кэше: доступ запрещён."},
      {EIO, "Снимок не сохранён в кэше: ошибка ввода-вывода 5."},
  };
  for (const Case& c : cases) EXPECT_EQ(CacheWriteFailureText(c.error), Ru(c.text)) << c.error;
}

// An MBTiles file written with plain SQL, rows flipped by hand, so the build is
// checked against the format rather than against the reader's own arithmetic.
void WriteMbtiles(const std::string& path, const std::string& attributionUtf8) {
  // The function returns void because the ASSERT macros need that. A failed one leaves just the
  // function or lambda it stands in.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  auto exec = [&](const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  };
  exec(
      "CREATE TABLE metadata (name text, value text);"
      "CREATE TABLE tiles (zoom_level integer, tile_column integer, tile_row integer, tile_data blob);");
  // The credit is pasted into the SQL text as it is, so it must not contain a single quote. An
  // empty one is stored as an empty value.
  exec("INSERT INTO metadata VALUES ('attribution', '" + attributionUtf8 + "');");
  sqlite3_stmt* insert = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO tiles VALUES (?, ?, ?, ?)", -1, &insert, nullptr), SQLITE_OK);
  for (int k = 1; k <= 9; ++k) {
    // Odd cells are stored as PNG and even ones as JPEG, so one view covers both formats.
    const std::string picture = Encoded(Solid(ColourOf(k)), k % 2 ? "PNG" : "JPG");
    sqlite3_bind_int(insert, 1, kZ);
    sqlite3_bind_int(insert, 2, Column(k));
    // MBTiles counts rows from the south: the centre row 43131 is stored as 131071 - 43131 =
    // 87940. Left unflipped, the tiles would not be found where the build looks for them.
    sqlite3_bind_int(insert, 3, (1 << kZ) - 1 - Row(k));
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes; picture lives for one turn of
    // the loop.
    sqlite3_bind_blob(insert, 4, picture.data(), static_cast<int>(picture.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    // A statement that has run to SQLITE_DONE is reset before new values can be bound for the next
    // row, and it is finalized before the close, which fails with SQLITE_BUSY while statements are
    // open.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

TEST_F(SourceBuild, AnMbtilesFileShowsEachTileInItsCellWithoutTheNetwork) {
  WriteMbtiles((fs::path(work.path()) / "region.mbtiles").string(), "© Offline makers");
  // The line has no credit field, so the credit comes from the file's metadata table. The file
  // name is relative to the work folder.
  sink.tiles.satelliteServer = "Offline|region.mbtiles";

  const MapViewOutcome outcome = BuildWithOutcome();

  EXPECT_TRUE(ViewShowsEveryTile());
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(sink.attributions, std::vector<std::string>{Ru("© Offline makers")}) << "the file's own credit";
  for (int k = 1; k <= 9; ++k) EXPECT_TRUE(outcome.cells[k].shown);
  EXPECT_EQ(sink.traffic, 0);
}

// An MBTiles file that does not cover the place used to show the placeholders
// and no word; the build's note says what the file lacks.
TEST_F(SourceBuild, AnMbtilesFileWithoutThePlaceSaysSo) {
  WriteMbtiles((fs::path(work.path()) / "elsewhere.mbtiles").string(), "");
  sink.tiles.satelliteServer = "Offline|elsewhere.mbtiles";
  // Sources are asked one zoom below the view's level, so level 17 looks for zoom 16 while the
  // file has rows for zoom 17 alone. The note names the view's level, 17.
  sink.view.zoom = "17";  // the file holds level 18 only

  const MapViewOutcome outcome = BuildWithOutcome();

  for (int k = 1; k <= 9; ++k) EXPECT_EQ(outcome.cells[k].failure, TileFailure::kNoSuchTile) << "cell " << k;
  ASSERT_EQ(sink.buildNotes.size(), 1u);
  EXPECT_EQ(
      MapBuildNoteText(sink.buildNotes[0]),
      Ru("Карта: нет снимков в 9 из 9 клеток — источник «Offline»: в файле нет снимков этого места (масштаб 17)."));
}

TEST_F(SourceBuild, TheStreetLayerUsesTheStreetList) {
  ServeView(server);
  sink.tiles.satellite = false;
  sink.tiles.streetMapKey = true;
  // The satellite list gets a line in the original form, so a build that took the wrong list would
  // ask for another path and the last check would catch it.
  sink.tiles.satelliteServer = server.base() + "/";
  sink.tiles.mapServer = XyzLine(server);
  Build();
  EXPECT_TRUE(ViewShowsEveryTile());
  EXPECT_EQ(server.Requests().front().target, "/17/103503/43131.png");
}

}  // namespace
