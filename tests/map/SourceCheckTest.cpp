// Trying one tile of a list line before it is kept: the same source and tile
// policy as a map build, against the recording server; the bad sources of the
// builds' table each say which source failed and why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "MbtilesWriter.h"
#include "common/Cp1251.h"
#include "map/HttpClient.h"
#include "map/RecordingServer.h"
#include "map/SourceCheck.h"
#include "map/SourcePictures.h"
#include "map/TilePolicy.h"
#include "support/TempWorkDir.h"

namespace {

namespace fs = std::filesystem;

constexpr char kContact[] = "mailto:maps@example.org";
constexpr char kCentrePath[] = "/17/103503/43131.png";
const QRgb kColour = qRgb(30, 140, 210);

ScriptedReply Reply(int status, std::string body, std::multimap<std::string, std::string> headers = {}) {
  ScriptedReply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.headers = std::move(headers);
  return reply;
}

// A failed check has no picture, so null is ruled out before a pixel is read. The pictures are of
// one flat colour, so a single pixel is enough; a channel may be off by up to 11, which leaves
// room for JPEG loss.
bool Shows(const SourceCheckResult& result, QRgb colour) {
  if (result.picture.isNull()) return false;
  const QColor at = result.picture.pixelColor(2, 2);
  return std::abs(at.red() - qRed(colour)) < 12 && std::abs(at.green() - qGreen(colour)) < 12 &&
         std::abs(at.blue() - qBlue(colour)) < 12;
}

// Members are built before the constructor body, so the temporary folder exists when the relative
// sat/map is created. The client is declared after the server and is released first, which lets
// its connection end before the server stops.
class SourceCheckTest : public ::testing::Test {
 protected:
  SourceCheckTest() { fs::create_directories("sat/map"); }

  // Tries the line as the street layer unless told otherwise. Level and coordinates are fixed, so
  // any difference between two results comes from the line, the layer or the server. The two
  // version values reappear in the original form's requests as v=24 and v=w2.87.
  SourceCheckResult Check(const std::string& line, bool satellite = false) {
    SourceCheckInputs in;
    in.line = line;
    in.satelliteLayer = satellite;
    in.satelliteVersion = 24;
    in.mapVersion = "2.87";
    in.http = http;
    in.tileContact = kContact;
    CentreTileOf(52.276246, 104.281969, 18, in.x, in.y);
    in.level = 18;
    return CheckTileSource(in);
  }
  // Puts the running server's address in place of the six characters "<base>"; a line without them
  // comes back unchanged.
  std::string Base(const std::string& line) const {
    std::string out = line;
    if (size_t at = out.find("<base>"); at != std::string::npos) out.replace(at, 6, server.base());
    return out;
  }

  TempWorkDir work;
  RecordingServer server;
  std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>();
};

TEST(SourceCheckTile, IsTheCentreOfTheView) {
  // Level 18 means zoom 17, a grid of 2^17 = 131072 columns. The column is (104.281969 + 180) /
  // 360 * 131072, about 103503.9, cut down to 103503; rounding to the nearest would land one tile
  // too far east.
  int32_t x = 0, y = 0;
  CentreTileOf(52.276246, 104.281969, 18, x, y);
  EXPECT_EQ(x, 103503);
  EXPECT_EQ(y, 43131);
}

TEST_F(SourceCheckTest, ATemplateTileComesFromTheServerThenFromTheCache) {
  server.Script(kCentrePath, Reply(200, FlatPng(kColour), {{"ETag", "\"v1\""}}));
  const std::string line = Base("Local|<base>/{z}/{x}/{y}.png");

  const SourceCheckResult first = Check(line);
  ASSERT_TRUE(first.ok) << FromCp1251(first.text).toStdString();
  EXPECT_TRUE(Shows(first, kColour));
  EXPECT_EQ(first.origin, TileOrigin::kNetwork);
  EXPECT_GT(first.trafficBytes, 0);
  // The text gives the view's level, 18, while the request path carries the source's zoom, 17; the
  // column and row are the same in both.
  EXPECT_EQ(first.text, Ru("Снимок получен (масштаб 18, клетка 103503, 43131), с сервера."));
  const std::vector<RecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, kCentrePath);
  EXPECT_EQ(requests[0].Header("user-agent"), TileUserAgent(kContact));

  // A build would take the fresh tile from the cache: so does the check.
  const SourceCheckResult second = Check(line);
  EXPECT_TRUE(second.ok);
  EXPECT_EQ(second.origin, TileOrigin::kFreshCache);
  EXPECT_TRUE(Shows(second, kColour));
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(SourceCheckTest, AnOriginalFormLineAsksInItsLayersFormAndDecodesAsItsLayer) {
  // Both paths return the same JPEG, so the different outcomes below come from the layer alone.
  server.Script("/sat/kh", Reply(200, FlatJpeg(kColour)));
  server.Script("/map/mt", Reply(200, FlatJpeg(kColour)));

  const SourceCheckResult satellite = Check(Base("<base>/sat/"), true);
  EXPECT_TRUE(satellite.ok) << FromCp1251(satellite.text).toStdString();
  EXPECT_TRUE(Shows(satellite, kColour));

  // The street layer decodes PNG only, as a build does.
  const SourceCheckResult street = Check(Base("<base>/map/"), false);
  EXPECT_FALSE(street.ok);
  EXPECT_EQ(street.failure, TileFailure::kNotAPicture);
  EXPECT_TRUE(street.picture.isNull());
  EXPECT_EQ(street.text, Ru("Источник «") + server.base() + Ru("/map/»: снимок не читается."));

  const std::vector<RecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // After the leading t there is one letter for each of the 17 zoom steps. With q, r, t, s for 0,
  // 1, 2, 3 they spell the quadkey 13021210003223133 of the same tile, starting r, s, q for 1, 3,
  // 0.
  EXPECT_EQ(requests[0].target, "/sat/kh?v=24&t=trsqtrtrqqqsttsrss");
  EXPECT_EQ(requests[1].target, "/map/mt?v=w2.87&x=103503&y=43131&zoom=0");
  // Requests in the original form go out with the plain user agent; the contact set in Check goes
  // to template sources.
  EXPECT_EQ(requests[1].Header("user-agent"), kTileUserAgent);
  // What does not decode is never cached; what does is kept as a build keeps it.
  EXPECT_TRUE(!fs::exists("sat/map") || fs::is_empty("sat/map"));
}

TEST_F(SourceCheckTest, ABadSourceSaysWhichAndWhy) {
  // The file exists, so this case gets past the "not found" check and fails later, when SQLite
  // tries to read it as a database.
  work.write("text.mbtiles", "this is no database, only some text that SQLite will refuse to open as one");
  struct Case {
    const char* name;
    std::string line;  // "<base>" stands for the server's address
    ScriptedReply reply;
    TileFailure failure;
    const char* why;  // a part of the text
    // False for "no server" as well: that request goes to port 1, where nothing is expected to
    // listen, and not to the recording server.
    bool asks;        // a request reaches the server
  } const cases[] = {
      {"unknown placeholder", "Bad|<base>/{z}/{x}/{w}.png", {}, TileFailure::kUnusableSource,
       "неизвестная подстановка {w}", false},
      {"not http", "Bad|ftp://127.0.0.1/{z}/{x}/{y}.png", {}, TileFailure::kUnusableSource, "http://", false},
      {"missing file", "Bad|absent.mbtiles", {}, TileFailure::kFileUnusable, "файл не найден (absent.mbtiles)", false},
      {"a file that is no MBTiles file", "Bad|text.mbtiles", {}, TileFailure::kFileUnusable,
       "файл не в формате MBTiles (file is not a database)", false},
      {"not a picture", "Bad|<base>/{z}/{x}/{y}.png", Reply(200, "<html>quota exceeded</html>"),
       TileFailure::kNotAPicture, "JPEG или PNG", true},
      {"redirect", "Bad|<base>/{z}/{x}/{y}.png", Reply(302, "", {{"Location", "http://127.0.0.1:1/elsewhere"}}),
       TileFailure::kRedirect, "302", true},
      {"over 4096 pixels", "Bad|<base>/{z}/{x}/{y}.png", Reply(200, FlatPicture(qRgb(200, 0, 0), "PNG", 4097, 4)),
       TileFailure::kNotAPicture, "4096", true},
      {"an error status", "Bad|<base>/{z}/{x}/{y}.png", Reply(403, "forbidden"), TileFailure::kHttpStatus, "403", true},
      {"no server", "Bad|http://127.0.0.1:1/{z}/{x}/{y}.png", {}, TileFailure::kUnreachable,
       "сервер недоступен (нет соединения с сервером)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Script(kCentrePath, c.reply);
    // One server serves all the cases and its log keeps growing, so the count is compared with the
    // one before the case. Exactly one more also means that a bad answer is not retried and a
    // redirect is not followed.
    const size_t before = server.Requests().size();

    const SourceCheckResult result = Check(Base(c.line));

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failure, c.failure);
    EXPECT_TRUE(result.picture.isNull());
    EXPECT_EQ(result.text.rfind(Ru("Источник «Bad»: "), 0), 0u) << FromCp1251(result.text).toStdString();
    EXPECT_NE(result.text.find(Ru(c.why)), std::string::npos) << FromCp1251(result.text).toStdString();
    EXPECT_EQ(server.Requests().size(), before + (c.asks ? 1 : 0));
  }
  // Counted once after the loop, which covers every case because they share the folder. Empty
  // folders are allowed, files are not. The exists check comes first because the iterator throws
  // on a missing folder.
  size_t kept = 0;
  if (fs::exists("sat/src")) {
    for (const auto& e : fs::recursive_directory_iterator("sat/src")) kept += e.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(kept, 0u) << "nothing but whole pictures is kept";
}

TEST_F(SourceCheckTest, AnMbtilesFileGivesItsTileWithoutTheNetwork) {
  MbtilesContent content;
  // The row is given as the templates count it, from the north. Nothing is scripted on the server,
  // so the picture can come from the file alone.
  content.tiles.push_back({17, 103503, 43131, FlatPng(kColour)});
  std::string why;
  ASSERT_TRUE(WriteMbtiles(work.path() + "/region.mbtiles", content, why)) << why;

  const SourceCheckResult result = Check("Offline|region.mbtiles");

  EXPECT_TRUE(result.ok) << FromCp1251(result.text).toStdString();
  EXPECT_EQ(result.origin, TileOrigin::kFile);
  EXPECT_TRUE(Shows(result, kColour));
  EXPECT_EQ(result.text, Ru("Снимок получен (масштаб 18, клетка 103503, 43131), из файла."));
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
