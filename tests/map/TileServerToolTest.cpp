/*
 * Runs the tile server as a separate process and talks to it over HTTP with the program's own
 * client. Each test that needs the server starts one, reads the port it announces and checks that
 * port before making requests; the path parsing test calls the parser directly. Together they
 * cover the older query forms, proxy use, template paths, conditional requests and a full cache
 * refresh through TemplateTileSource.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>

#include "TemplatePath.h"
#include "common/Cp1251.h"
#include "map/HttpClient.h"
#include "map/TemplateTileSource.h"
#include "map/TileDecoder.h"
#include "map/TileRequest.h"
#include "support/TempWorkDir.h"

namespace {

// Owns one server process for the length of a test. The port stays 0 if the process does not
// start, prints no full line in time or prints something else, so callers assert on port() first.
class TileServerProcess {
 public:
  explicit TileServerProcess(const QStringList& options = {}) {
    // The tool's own complaints (a sanitizer report among them) belong in the test's log.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 leaves the choice of a free port to the system, which keeps test runs from colliding;
    // the real number comes back on standard output.
    process_.start(PLOVER_TILE_SERVER_PATH, QStringList{"--port", "0"} + options);
    if (!process_.waitForStarted(5000)) return;
    // Output may arrive in pieces, so this waits until a whole line is there. It gives up when ten
    // seconds pass without new output or the process ends.
    while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
    }
    QByteArray line = process_.readLine().trimmed();
    // The number starts after the 10 characters of the prefix, blank included.
    if (line.startsWith("listening ")) port_ = line.mid(10).toInt();
  }
  ~TileServerProcess() {
    // The kill does not wait by itself, so the next call gives the process up to five seconds to
    // end.
    process_.kill();
    process_.waitForFinished(5000);
  }
  int port() const { return port_; }
  // Has no closing slash. The tile URL builders need one added, while AddressUrl supplies its own.
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  QProcess process_;
  int port_ = 0;
};

}  // namespace

TEST(TileServerTool, AnswersBothTileFormsAndTheAddressService) {
  TileServerProcess server;
  ASSERT_GT(server.port(), 0) << "no \"listening <port>\" line";
  HttpClient client;
  QImage image;

  // The extra path in front of kh must make no difference to the answer.
  HttpResult sat = client.Get(SatelliteTileUrl(server.base() + "/any/prefix/", 24, "trsqtrtrqqqsttsrss"), "", 0);
  ASSERT_TRUE(sat.ok) << sat.status << " " << FromCp1251(sat.reason).toStdString();
  EXPECT_TRUE(DecodeJpeg(sat.body, image));
  EXPECT_EQ(image.size(), QSize(256, 256));

  HttpResult map = client.Get(StreetMapTileUrl(server.base() + "/", "2.43", 103503, 43131, 18), "", 0);
  ASSERT_TRUE(map.ok) << map.status << " " << FromCp1251(map.reason).toStdString();
  EXPECT_TRUE(DecodePng(map.body, image));

  HttpResult address = client.Get(AddressUrl(server.base(), "52.276246", "104.281969", "89001234567", "pw"), "", 0);
  ASSERT_TRUE(address.ok);
  // The answer is in cp1251 and has to be converted before it can be compared with the UTF-8
  // literal.
  QString text = FromCp1251(address.body);
  EXPECT_TRUE(text.startsWith(QString::fromUtf8("Россия"))) << address.body;
  EXPECT_TRUE(text.contains("52.276246")) << address.body;

  // One request has a key that does not start with t, the other lacks its row and zoom; both must
  // be 404 and not some default tile.
  EXPECT_EQ(client.Get(server.base() + "/kh?v=24&t=xyz", "", 0).status, 404);
  EXPECT_EQ(client.Get(server.base() + "/mt?v=w1&x=1", "", 0).status, 404);
}

TEST(TileServerTool, ServesAsTheFarEndOfAProxy) {
  TileServerProcess server;
  ASSERT_GT(server.port(), 0);
  HttpClient client;
  // The last two arguments are the proxy host and port. The client connects to the test server,
  // and the made-up host name appears only in the request.
  HttpResult sat = client.Get("http://tiles.example.test/kh?v=24&t=trs", "127.0.0.1", server.port());
  ASSERT_TRUE(sat.ok) << sat.status << " " << FromCp1251(sat.reason).toStdString();
  QImage image;
  EXPECT_TRUE(DecodeJpeg(sat.body, image));
}

TEST(TileServerTool, TemplatePathsNameTheirTiles) {
  struct Case {
    std::string path;
    bool valid;
    int level;
    int64_t x, y;
    bool jpeg;
  };
  // Template zoom is one less than the level. The tms form counts rows from the south, so 87940
  // becomes 131071 - 87940 = 43131. Digits 0 to 3 in the q form stand for the letters q, r, t and
  // s after the first t, so an empty name is the whole world. At zoom 17 the last column is
  // 131071, which makes 131072 invalid.
  const Case cases[] = {
      {"/17/103503/43131.png", true, 18, 103503, 43131, false},
      {"/any/prefix/17/103503/43131.jpg", true, 18, 103503, 43131, true},
      {"/tms/17/103503/87940.png", true, 18, 103503, 43131, false},
      {"/q/13021210003223133.png", true, 18, 103503, 43131, false},
      {"/q/213.jpg", true, 4, 3, 5, true},
      {"/0/0/0.png", true, 1, 0, 0, false},
      {"/q/.png", true, 1, 0, 0, false},
      {"/19/524287/524287.png", true, 20, 524287, 524287, false},
      {"/17/131072/0.png", false},
      {"/2/0/-1.png", false},
      {"/20/0/0.png", false},
      {"/17/1/2.gif", false},
      {"/17/1/2", false},
      {"/q/4.png", false},
      {"/q/01234567890123012301.png", false},
      {"/kh", false},
      {"/mt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto request = TileFromTemplatePath(c.path);
    ASSERT_EQ(request.has_value(), c.valid);
    // A refused path holds no request, so the fields below may not be read.
    if (!c.valid) continue;
    EXPECT_EQ(request->tile.level, c.level);
    EXPECT_EQ(request->tile.x, c.x);
    EXPECT_EQ(request->tile.y, c.y);
    EXPECT_EQ(request->jpeg, c.jpeg);
  }
}

TEST(TileServerTool, AnswersTemplatePathsWithValidatorsAnd304s) {
  TileServerProcess server({"--max-age", "3600"});
  ASSERT_GT(server.port(), 0);
  HttpClient client;
  const HttpResult xyz = client.Get(server.base() + "/17/103503/43131.png", "", 0);
  ASSERT_TRUE(xyz.ok);
  QImage image;
  EXPECT_TRUE(DecodePng(xyz.body, image));
  EXPECT_EQ(image.size(), QSize(256, 256));
  const std::string tag = xyz.Header("etag");
  EXPECT_FALSE(tag.empty());
  EXPECT_EQ(xyz.Header("cache-control"), "max-age=3600");
  const std::string date = xyz.Header("last-modified");
  EXPECT_FALSE(date.empty());
  // The same tile by its other names; a JPEG when asked for one.
  EXPECT_EQ(client.Get(server.base() + "/tms/17/103503/87940.png", "", 0).body, xyz.body);
  EXPECT_EQ(client.Get(server.base() + "/q/13021210003223133.png", "", 0).body, xyz.body);
  const HttpResult jpeg = client.Get(server.base() + "/17/103503/43131.jpg", "", 0);
  EXPECT_TRUE(DecodeJpeg(jpeg.body, image));
  // The JPEG is a different body for the same tile and needs its own tag, or a cached PNG could be
  // confirmed in its place.
  EXPECT_NE(jpeg.Header("etag"), tag);
  EXPECT_EQ(client.Get(server.base() + "/17/131072/0.png", "", 0).status, 404);

  struct Case {
    std::vector<std::string> headers;
    long status;
  };
  // The tag and date come from the first answer, so these requests must go to the same server. A
  // weak tag, a list containing the tag and a star all count as a match.
  const Case cases[] = {
      {{"If-None-Match: " + tag}, 304},
      {{"If-None-Match: W/" + tag}, 304},
      {{"If-None-Match: \"other\", " + tag}, 304},
      {{"If-None-Match: *"}, 304},
      {{"If-None-Match: \"other\""}, 200},
      {{"If-Modified-Since: " + date}, 304},
      {{"If-Modified-Since: Tue, 02 Jan 2024 00:00:00 GMT"}, 200},
      // A tag that does not match outweighs a date that does.
      {{"If-None-Match: \"other\"", "If-Modified-Since: " + date}, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers[0]);
    const HttpResult r = client.Get(HttpRequest{server.base() + "/17/103503/43131.png", "", 0, "", c.headers});
    EXPECT_EQ(r.status, c.status);
    // A 304 repeats the tag and the lifetime but has no body, so the client can renew its stored
    // copy without downloading it again.
    EXPECT_EQ(r.Header("etag"), tag);
    EXPECT_EQ(r.Header("cache-control"), "max-age=3600");
    EXPECT_EQ(r.body.empty(), c.status == 304);
  }
}

TEST(TileServerTool, TemplateSourceRevalidatesAgainstItAndItsLogShowsTheHeaders) {
  TempWorkDir dir;
  std::filesystem::create_directory("sat");
  // The log path is absolute, so it does not depend on the server's working directory. The server
  // is declared after the directory and is therefore stopped before the directory object is
  // destroyed.
  const std::string log = dir.path() + "/requests.log";
  TileServerProcess server({"--log", QString::fromStdString(log)});
  ASSERT_GT(server.port(), 0);
  HttpClient client;
  int64_t now = 1700000000;
  TemplateSourceSettings settings;
  settings.connection = TileConnection{&client, "", 0, TileUserAgent("mailto:maps@example.org")};
  // The source reads the time through this reference, so changing now below moves its clock
  // without waiting.
  settings.now = [&now] { return now; };
  TemplateTileSource source(ParseTileSourceLine("Demo|" + server.base() + "/{z}/{x}/{y}.png"), settings);

  QImage picture;
  EXPECT_EQ(FetchPicture(source, 103503, 43131, 18, {}, picture).origin, TileOrigin::kNetwork);
  EXPECT_EQ(picture.size(), QSize(256, 256));
  // Eight days is past the seven-day minimum, so the stored tile is stale and has to be asked
  // about again. The unchanged answer then lets the cached picture be used.
  now += 8 * 24 * 60 * 60;
  EXPECT_EQ(FetchPicture(source, 103503, 43131, 18, {}, picture).origin, TileOrigin::kFreshCache);

  const std::string entries = dir.read("requests.log");
  const size_t first = entries.find("GET /17/103503/43131.png\n");
  ASSERT_NE(first, std::string::npos) << entries;
  // Searching from just past the first match finds the second request, which proves that the tile
  // was asked for twice.
  const size_t second = entries.find("GET /17/103503/43131.png\n", first + 1);
  ASSERT_NE(second, std::string::npos) << entries;
  EXPECT_NE(entries.find("User-Agent: " + TileUserAgent("mailto:maps@example.org") + "\n", first), std::string::npos);
  // The search is cut to the first entry, because the second one is expected to carry this header.
  EXPECT_EQ(entries.substr(first, second - first).find("If-None-Match"), std::string::npos);
  EXPECT_NE(entries.find("If-None-Match: \"17-103503-43131-png\"\n", second), std::string::npos) << entries;
  EXPECT_EQ(entries.find("REMOTE_ADDR"), std::string::npos);
}
