#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "common/Cp1251.h"
#include "map/HttpClient.h"
#include "map/RecordingServer.h"
#include "map/SourcePictures.h"
#include "map/TemplateTileSource.h"
#include "map/TileSourceFactory.h"
#include "support/ComputerTimeZone.h"
#include "support/TempWorkDir.h"

namespace {

// The worked example: level 18, the tile of lat 52.276246, lon 104.281969.
constexpr int32_t kLevel = 18;
constexpr int32_t kX = 103503;
constexpr int32_t kY = 43131;
constexpr char kTilePath[] = "/17/103503/43131.png";
constexpr int64_t kDay = 24 * 60 * 60;
constexpr char kEtag[] = "\"v1-5f3e\"";
constexpr char kLastModified[] = "Wed, 01 Nov 2023 10:00:00 GMT";
constexpr char kContact[] = "mailto:maps@example.org";

ScriptedReply Reply(int status, std::string body, std::multimap<std::string, std::string> headers = {}) {
  ScriptedReply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.headers = std::move(headers);
  return reply;
}

size_t FilesUnder(const std::string& folder) {
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) return 0;
  size_t n = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) n += e.is_regular_file() ? 1 : 0;
  return n;
}

class TemplateSourceTest : public ::testing::Test {
 protected:
  TemplateSourceTest() : server(std::make_unique<RecordingServer>()) { std::filesystem::create_directory("sat"); }

  // A new source object, as a new run of the program would make, over the same cache.
  std::unique_ptr<TemplateTileSource> Source(const std::string& pathPattern = "/{z}/{x}/{y}.png",
                                             const std::string& before = "Test|", const std::string& after = "") {
    TemplateSourceSettings settings;
    settings.connection = TileConnection{http.get(), "", 0, TileUserAgent(kContact)};
    settings.now = [this] { return now; };
    return std::make_unique<TemplateTileSource>(ParseTileSourceLine(before + base + pathPattern + after), settings);
  }
  TileReply Fetch(TileSource& source) { return source.Fetch(kX, kY, kLevel, {}); }
  // A first download of the worked example's tile, with validators.
  void Download(const std::string& picture) {
    server->Script(kTilePath, Reply(200, picture, {{"ETag", kEtag}, {"Last-Modified", kLastModified}}));
    ASSERT_EQ(Fetch(*Source()).origin, TileOrigin::kNetwork);
  }
  std::string CachedPicture(const std::string& extension = ".png") {
    return dir.read(Source()->Cache().Folder() + "/17/103503/43131" + extension);
  }

  // The server waits for kept-alive connections when it stops: the client closes its own first.
  void ServerGone() {
    http = std::make_unique<HttpClient>();
    server.reset();
  }

  TempWorkDir dir;
  std::unique_ptr<RecordingServer> server;
  const std::string base = server->base();
  std::unique_ptr<HttpClient> http = std::make_unique<HttpClient>();
  int64_t now = 1700000000;
  const std::string picture = FlatPng(qRgb(20, 120, 220));
};

}  // namespace

TEST_F(TemplateSourceTest, EachTemplateFormRequestsTheWorkedExample) {
  struct Case {
    std::string pattern, path, target;
  };
  const Case cases[] = {
      {"/{z}/{x}/{y}.png", "/17/103503/43131.png", "/17/103503/43131.png"},
      {"/tms/{z}/{x}/{-y}.png", "/tms/17/103503/87940.png", "/tms/17/103503/87940.png"},
      {"/q/{q}.jpeg?g=7", "/q/13021210003223133.jpeg", "/q/13021210003223133.jpeg?g=7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const size_t before = server->Requests().size();
    server->Script(c.path, Reply(200, picture));
    const TileReply reply = Fetch(*Source(c.pattern));
    EXPECT_TRUE(reply.Ok()) << reply.reason;
    EXPECT_EQ(reply.origin, TileOrigin::kNetwork);
    EXPECT_EQ(reply.bytes, picture);
    EXPECT_EQ(reply.trafficBytes, static_cast<int64_t>(picture.size()));
    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().target, c.target);
  }
}

TEST_F(TemplateSourceTest, AsksAsPloverWithoutRefusingCaches) {
  server->Script(kTilePath, Reply(200, picture));
  ASSERT_TRUE(Fetch(*Source()).Ok());
  const auto requests = server->Requests();
  ASSERT_EQ(requests.size(), 1u);
  const RecordedRequest& r = requests[0];
  EXPECT_EQ(r.Header("user-agent"), std::string("Plover/") + PLOVER_EXPECTED_VERSION + " (+" + kContact + ")");
  for (const char* name : {"cache-control", "pragma", "if-none-match", "if-modified-since"}) {
    EXPECT_EQ(r.headers.count(name), 0u) << name;
  }
  // The original forms keep the client's own agent: the template's is the request's alone.
  EXPECT_EQ(http->UserAgent(), kFormUserAgent);
}

TEST_F(TemplateSourceTest, ThroughAProxyNoNoCacheHeadersEither) {
  TemplateSourceSettings settings;
  settings.connection = TileConnection{http.get(), "127.0.0.1", server->port(), TileUserAgent(kContact)};
  TemplateTileSource source(ParseTileSourceLine("http://tiles.example.test/{z}/{x}/{y}.png"), settings);
  server->Script(kTilePath, Reply(200, picture));
  ASSERT_TRUE(source.Fetch(kX, kY, kLevel, {}).Ok());
  const auto requests = server->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, std::string("http://tiles.example.test") + kTilePath);
  EXPECT_EQ(requests[0].headers.count("cache-control"), 0u);
  EXPECT_EQ(requests[0].headers.count("pragma"), 0u);
}

TEST_F(TemplateSourceTest, KeepsTheTileInItsOwnFolderWithItsValidators) {
  const std::string jpeg = FlatJpeg(qRgb(200, 40, 40));
  // The template says .png; the server sends JPEG; the file is named for what it holds.
  Download(jpeg);
  const std::string folder = Source()->Cache().Folder();
  EXPECT_EQ(folder.rfind("sat/src/127.0.0.1_" + std::to_string(server->port()) + "-", 0), 0u) << folder;
  EXPECT_EQ(CachedPicture(".jpg"), jpeg);
  EXPECT_EQ(dir.read(folder + "/17/103503/43131.meta"),
            std::string("format=jpg\netag=") + kEtag + "\nlast-modified=" + kLastModified +
                "\nfresh-until=" + std::to_string(now + 7 * kDay) + "\nreceived=" + std::to_string(now) + "\n");
  EXPECT_EQ(FilesUnder("sat"), 2u);
  EXPECT_FALSE(std::filesystem::exists("sat/map"));
}

TEST_F(TemplateSourceTest, FreshTileIsShownWithoutARequest) {
  Download(picture);
  now += 7 * kDay - 1;
  const TileReply reply = Fetch(*Source());
  EXPECT_TRUE(reply.Ok());
  EXPECT_EQ(reply.origin, TileOrigin::kFreshCache);
  EXPECT_EQ(reply.bytes, picture);
  EXPECT_EQ(reply.trafficBytes, 0);
  EXPECT_EQ(server->Requests().size(), 1u);
}

TEST_F(TemplateSourceTest, LongerMaxAgeKeepsTheTileFreshLonger) {
  server->Script(kTilePath, Reply(200, picture, {{"Cache-Control", "max-age=2592000"}}));
  ASSERT_TRUE(Fetch(*Source()).Ok());
  now += 29 * kDay;
  EXPECT_EQ(Fetch(*Source()).origin, TileOrigin::kFreshCache);
  now += 2 * kDay;
  server->Script(kTilePath, Reply(304, ""));
  EXPECT_EQ(Fetch(*Source()).origin, TileOrigin::kFreshCache);
  EXPECT_EQ(server->Requests().size(), 2u);
}

TEST_F(TemplateSourceTest, StaleTileIsAskedForConditionallyAndA304KeepsIt) {
  Download(picture);
  now += 8 * kDay;
  server->Script(kTilePath, Reply(304, "", {{"ETag", "\"v2\""}, {"Cache-Control", "max-age=2592000"}}));
  const TileReply reply = Fetch(*Source());
  EXPECT_TRUE(reply.Ok()) << reply.reason;
  EXPECT_EQ(reply.origin, TileOrigin::kFreshCache);
  EXPECT_EQ(reply.bytes, picture);
  auto requests = server->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Header("if-none-match"), kEtag);
  EXPECT_EQ(requests[1].Header("if-modified-since"), kLastModified);
  EXPECT_EQ(CachedPicture(), picture);

  // Fresh again for the reply's thirty days; afterwards asked with the new tag and the old date.
  now += 29 * kDay;
  EXPECT_EQ(Fetch(*Source()).origin, TileOrigin::kFreshCache);
  EXPECT_EQ(server->Requests().size(), 2u);
  now += 2 * kDay;
  EXPECT_EQ(Fetch(*Source()).origin, TileOrigin::kFreshCache);
  requests = server->Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].Header("if-none-match"), "\"v2\"");
  EXPECT_EQ(requests[2].Header("if-modified-since"), kLastModified);
}

TEST_F(TemplateSourceTest, StaleTileReplacedByANewerOne) {
  Download(picture);
  now += 8 * kDay;
  const std::string newer = FlatPng(qRgb(1, 2, 3));
  server->Script(kTilePath, Reply(200, newer, {{"ETag", "\"v2\""}}));
  const TileReply reply = Fetch(*Source());
  EXPECT_EQ(reply.origin, TileOrigin::kNetwork);
  EXPECT_EQ(reply.bytes, newer);
  EXPECT_EQ(CachedPicture(), newer);
  now += 8 * kDay;
  Fetch(*Source());
  const auto requests = server->Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].Header("if-none-match"), "\"v2\"");
  // The newer reply had no date: none is sent.
  EXPECT_EQ(requests[2].headers.count("if-modified-since"), 0u);
}

TEST_F(TemplateSourceTest, StaleTileStandsInWhenTheServerGivesNoNewOne) {
  struct Case {
    std::string name;
    ScriptedReply reply;
  };
  const Case cases[] = {
      {"server error", Reply(500, "busy")},
      {"not found", Reply(404, "gone")},
      {"forbidden", Reply(403, "blocked")},
      {"redirect", Reply(302, "", {{"Location", "http://elsewhere.example/"}})},
      {"not a picture", Reply(200, "<html>maintenance</html>")},
  };
  Download(picture);
  now += 8 * kDay;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->Script(kTilePath, c.reply);
    const TileReply reply = Fetch(*Source());
    EXPECT_TRUE(reply.Ok());
    EXPECT_EQ(reply.origin, TileOrigin::kStaleCache);
    EXPECT_EQ(reply.bytes, picture);
    EXPECT_NE(reply.reason.find(Ru("«Test»")), std::string::npos) << reply.reason;
    EXPECT_EQ(CachedPicture(), picture);
  }
}

// The stale tile says how old it is: the copy dates from the server's last
// word on it, a download or a 304; a .meta of an older Plover, which kept no
// date, from the time the .meta was written.
TEST_F(TemplateSourceTest, AStaleTileShownWhileTheServerIsDownSaysHowOldItIs) {
  const ComputerTimeZone utc("UTC0");
  const int64_t downloaded = now;  // 14.11.2023 22:13:20 UTC
  Download(picture);
  now += 8 * kDay;
  server->Script(kTilePath, Reply(304, ""));
  ASSERT_EQ(Fetch(*Source()).origin, TileOrigin::kFreshCache);
  const int64_t confirmed = now;  // 22.11.2023 22:13:20 UTC
  now += 8 * kDay;
  ServerGone();

  TileReply reply = Fetch(*Source());
  EXPECT_TRUE(reply.Ok());
  EXPECT_EQ(reply.origin, TileOrigin::kStaleCache);
  EXPECT_EQ(reply.bytes, picture);
  EXPECT_EQ(reply.cachedAt, confirmed);
  EXPECT_NE(reply.cachedAt, downloaded);
  EXPECT_EQ(reply.why.kind, CellFailureKind::kNoConnection);
  EXPECT_EQ(reply.why.source, "Test");
  EXPECT_EQ(
      reply.reason,
      Ru("Источник «Test»: сервер недоступен (нет соединения с сервером); показан снимок из кэша от 22.11.2023 22:13"));

  const std::string meta = Source()->Cache().Folder() + "/17/103503/43131.meta";
  std::string older = dir.read(meta);
  older.erase(older.find("received="));
  dir.write(meta, older);
  const timespec written[2] = {{downloaded, 0}, {downloaded, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, meta.c_str(), written, 0), 0);
  reply = Fetch(*Source());
  EXPECT_EQ(reply.origin, TileOrigin::kStaleCache);
  EXPECT_EQ(reply.cachedAt, downloaded);
  EXPECT_NE(reply.reason.find(Ru("от 14.11.2023 22:13")), std::string::npos) << FromCp1251(reply.reason).toStdString();
}

TEST_F(TemplateSourceTest, WithoutACachedTileFailuresSayWhichSourceAndWhyAndCacheNothing) {
  const std::string cut = picture.substr(0, picture.size() / 2);
  struct Case {
    std::string name;
    ScriptedReply reply;
    TileFailure failure;
    std::string why;
  };
  const Case cases[] = {
      {"server error", Reply(500, "busy"), TileFailure::kHttpStatus, Ru("сервер ответил ошибкой HTTP 500")},
      {"redirect", Reply(301, ""), TileFailure::kRedirect, Ru("ответ 301")},
      {"unasked 304", Reply(304, ""), TileFailure::kHttpStatus, Ru("сервер ответил ошибкой HTTP 304")},
      {"error page", Reply(200, "<html>quota</html>"), TileFailure::kNotAPicture, "JPEG"},
      {"cut picture", Reply(200, cut), TileFailure::kNotAPicture, "JPEG"},
      {"too large", Reply(200, FlatPicture(qRgb(1, 1, 1), "PNG", 4097, 4)), TileFailure::kNotAPicture, "4096"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->Script(kTilePath, c.reply);
    const TileReply reply = Fetch(*Source());
    EXPECT_EQ(reply.failure, c.failure);
    EXPECT_TRUE(reply.bytes.empty());
    EXPECT_EQ(reply.reason.find(Ru("Источник «Test»: ")), 0u) << reply.reason;
    EXPECT_NE(reply.reason.find(c.why), std::string::npos) << reply.reason;
    EXPECT_EQ(FilesUnder("sat"), 0u);
  }
  ServerGone();
  const TileReply down = Fetch(*Source());
  EXPECT_EQ(down.failure, TileFailure::kUnreachable);
  EXPECT_EQ(FilesUnder("sat"), 0u);
}

TEST_F(TemplateSourceTest, NothingIsAskedForTilesTheSourceCannotHave) {
  struct Case {
    std::string line;
    int32_t x, y, level;
    TileFailure failure;
  };
  const Case cases[] = {
      {"Test|" + base + "/{z}/{x}/{y}.png||0-16", kX, kY, kLevel, TileFailure::kZoomOutOfRange},
      {"Test|" + base + "/{z}/{x}/{y}.png||18-19", kX, kY, kLevel, TileFailure::kZoomOutOfRange},
      {"Test|" + base + "/{z}/{x}/{y}.png", 0, -1, 3, TileFailure::kOutsideWorld},
      {"Test|" + base + "/{z}/{x}/{y}.png", 0, 4, 3, TileFailure::kOutsideWorld},
      {"Test|" + base + "/{s}/{z}/{x}/{y}.png", kX, kY, kLevel, TileFailure::kUnusableSource},
  };
  TemplateSourceSettings settings;
  settings.connection = TileConnection{http.get(), "", 0, TileUserAgent(kContact)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TemplateTileSource source(ParseTileSourceLine(c.line), settings);
    const TileReply reply = source.Fetch(c.x, c.y, c.level, {});
    EXPECT_EQ(reply.failure, c.failure);
    EXPECT_EQ(reply.reason.find(Ru("Источник «Test»: ")), 0u) << reply.reason;
  }
  EXPECT_TRUE(server->Requests().empty());
}

TEST_F(TemplateSourceTest, ABodyThatArrivesAfterAStopIsNotKept) {
  server->Script(kTilePath, Reply(200, picture));
  std::atomic<bool> stop{true};
  TileFetchHooks hooks;
  hooks.stopRequested = &stop;
  const TileReply reply = Source()->Fetch(kX, kY, kLevel, hooks);
  EXPECT_EQ(reply.failure, TileFailure::kStopped);
  EXPECT_EQ(reply.trafficBytes, static_cast<int64_t>(picture.size()));
  EXPECT_EQ(FilesUnder("sat"), 0u);
}

TEST_F(TemplateSourceTest, WithoutTheCacheFolderTheTileIsShownButNotKept) {
  std::filesystem::remove("sat");
  server->Script(kTilePath, Reply(200, picture));
  const TileReply reply = Fetch(*Source());
  EXPECT_TRUE(reply.Ok());
  EXPECT_EQ(reply.bytes, picture);
  EXPECT_FALSE(std::filesystem::exists("sat"));
}

TEST_F(TemplateSourceTest, DamagedCacheFilesCountAsMissing) {
  struct Case {
    std::string name;
    std::string meta;  // empty: the .meta file is removed
    bool removePicture;
  };
  const Case cases[] = {
      {"no meta", "", false},
      {"no picture", "format=png\nfresh-until=9999999999\n", true},
      {"no freshness", "format=png\netag=\"x\"\n", false},
      {"unknown format", "format=gif\nfresh-until=9999999999\n", false},
      {"freshness not a number", "format=png\nfresh-until=soon\n", false},
  };
  Download(picture);
  const std::string stem = Source()->Cache().Folder() + "/17/103503/43131";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write(stem + ".png", picture);
    if (c.meta.empty()) {
      std::filesystem::remove(stem + ".meta");
    } else {
      dir.write(stem + ".meta", c.meta);
    }
    if (c.removePicture) std::filesystem::remove(stem + ".png");
    const size_t before = server->Requests().size();
    const TileReply reply = Fetch(*Source());
    EXPECT_EQ(reply.origin, TileOrigin::kNetwork);
    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().headers.count("if-none-match"), 0u);
  }
}

TEST(TemplateCacheName, HostForPeopleHashForTheAddress) {
  struct Case {
    std::string pattern, prefix;
  };
  const Case cases[] = {
      {"https://tile.openstreetmap.org/{z}/{x}/{y}.png", "tile.openstreetmap.org-"},
      {"http://127.0.0.1:8088/{z}/{x}/{y}.png", "127.0.0.1_8088-"},
      {"https://user:secret@tiles.example/{z}/{x}/{y}.png", "tiles.example-"},
      {"https://tiles.example?key=1&z={z}&x={x}&y={y}", "tiles.example-"},
      {"http://[::1]:8080/{q}", "___1__8080-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const std::string name = TemplateCacheName(c.pattern);
    EXPECT_EQ(name.rfind(c.prefix, 0), 0u) << name;
    EXPECT_EQ(name.size(), c.prefix.size() + 32);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", c.prefix.size()), std::string::npos) << name;
    EXPECT_EQ(name.find("secret"), std::string::npos);
    EXPECT_EQ(TemplateCacheName(c.pattern), name);
  }
  EXPECT_NE(TemplateCacheName("https://t.example/{z}/{x}/{y}.png"),
            TemplateCacheName("https://t.example/{z}/{x}/{y}.png?key=2"));
  // The earlier names, which are still read, kept their form.
  EXPECT_EQ(OldTemplateCacheName("http://127.0.0.1:8088/{z}/{x}/{y}.png").size(),
            std::string("127.0.0.1_8088-").size() + 8);
}

// Two templates whose 32-bit FNV-1a hashes are equal (found in a fraction of
// a second) used to share one folder, and one source showed the other's tiles.
TEST(TemplateCacheName, TemplatesThatSharedAnOldFolderGetTheirOwn) {
  const std::string a = "http://127.0.0.1:1/{z}/{x}/{y}.png?k=143799";
  const std::string b = "http://127.0.0.1:1/{z}/{x}/{y}.png?k=1085380";
  ASSERT_EQ(OldTemplateCacheName(a), OldTemplateCacheName(b)) << "the pair collides in the old names";
  EXPECT_NE(TemplateCacheName(a), TemplateCacheName(b));

  TempWorkDir dir;
  std::filesystem::create_directory("sat");
  const TemplateTile tile{17, 103503, 43131};
  const TemplateTileCache first("sat", TemplateCacheName(a), OldTemplateCacheName(a));
  const TemplateTileCache second("sat", TemplateCacheName(b), OldTemplateCacheName(b));
  ASSERT_TRUE(first.Store(tile, FlatPng(qRgb(1, 1, 1)), PictureFormat::kPng, {"", "", 2000000000}));
  EXPECT_EQ(second.Look(tile, 1700000000).state, TileState::kMissing);
  EXPECT_EQ(first.Look(tile, 1700000000).state, TileState::kFresh);
}

TEST(TileSourceFactory, EachLineGivesItsKindOfSource) {
  HttpClient http;
  TileSourceContext context;
  context.connection.http = &http;
  struct Case {
    std::string line, display;
    bool legacy;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8088/sat/", "http://127.0.0.1:8088/sat/", true},
      {"OSM|https://tile.openstreetmap.org/{z}/{x}/{y}.png|(c) OSM", "OSM", false},
      {"Offline|region.mbtiles", "Offline", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::unique_ptr<TileSource> source = MakeTileSource(c.line, context);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->DisplayName(), c.display);
    EXPECT_EQ(dynamic_cast<LegacyTileSource*>(source.get()) != nullptr, c.legacy);
  }
  EXPECT_NE(dynamic_cast<TemplateTileSource*>(MakeTileSource(cases[1].line, context).get()), nullptr);
  EXPECT_EQ(MakeTileSource(cases[1].line, context)->Attribution(), "(c) OSM");
  context.connection.http = nullptr;
  EXPECT_EQ(MakeTileSource(cases[0].line, context), nullptr);
}

// A source's tiles kept under the folder name it had before are still shown;
// once the server confirms one, it moves into the source's own folder.
TEST_F(TemplateSourceTest, TilesOfTheOldFolderAreStillRead) {
  const std::string pattern = base + "/{z}/{x}/{y}.png";
  const TemplateTile tile{17, kX, kY};
  const TemplateTileCache old("sat", OldTemplateCacheName(pattern));
  ASSERT_TRUE(old.Store(tile, picture, PictureFormat::kPng, {kEtag, "", now + kDay}));

  const TileReply fresh = Fetch(*Source());
  EXPECT_EQ(fresh.origin, TileOrigin::kFreshCache);
  EXPECT_EQ(fresh.bytes, picture);
  EXPECT_TRUE(server->Requests().empty());

  now += 2 * kDay;
  server->Script(kTilePath, Reply(304, ""));
  const TileReply renewed = Fetch(*Source());
  EXPECT_EQ(renewed.origin, TileOrigin::kFreshCache);
  ASSERT_EQ(server->Requests().size(), 1u);
  EXPECT_EQ(server->Requests()[0].Header("if-none-match"), kEtag);
  EXPECT_EQ(CachedPicture(), picture) << "now in the source's own folder";
}

// A validator too long to send back, or one that would split the request, is
// not kept, and never sent; the tile is kept without it. An ETag of a few KB
// used to make the .meta unreadable, and the view was downloaded whole at
// every build without a conditional request.
TEST_F(TemplateSourceTest, ValidatorsThatCannotGoBackAreNotKeptAndTheTileStays) {
  const std::string longTag = "\"" + std::string(5000, 'e') + "\"";
  server->Script(kTilePath, Reply(200, picture, {{"ETag", longTag}, {"Last-Modified", kLastModified}}));
  ASSERT_EQ(Fetch(*Source()).origin, TileOrigin::kNetwork);
  const std::string stem = Source()->Cache().Folder() + "/17/103503/43131";
  EXPECT_EQ(dir.read(stem + ".meta").find("eeee"), std::string::npos);
  EXPECT_EQ(Fetch(*Source()).origin, TileOrigin::kFreshCache) << "the tile is kept, fresh";
  EXPECT_EQ(server->Requests().size(), 1u);

  struct Case {
    const char* name;
    std::string etag;  // as a .meta file on disk holds it
    std::string sentEtag;
  } const cases[] = {
      {"an older Plover's long tag", longTag, ""},
      {"a bare CR inside", "\"a\"\rX-Injected: 1", ""},
      // A LF ends the .meta line; what follows is no key of it.
      {"a LF inside", "\"a\"\nX-Injected: 1", "\"a\""},
      {"a usable tag", kEtag, kEtag},
  };
  server->Script(kTilePath, Reply(304, ""));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write(stem + ".meta", "format=png\netag=" + c.etag + "\nlast-modified=" + kLastModified + "\nfresh-until=1\n");
    const size_t before = server->Requests().size();
    const TileReply reply = Fetch(*Source());
    EXPECT_EQ(reply.origin, TileOrigin::kFreshCache) << "read whole, and revalidated";
    ASSERT_EQ(server->Requests().size(), before + 1);
    const RecordedRequest asked = server->Requests().back();
    EXPECT_EQ(asked.Header("if-none-match"), c.sentEtag);
    EXPECT_EQ(asked.Header("if-modified-since"), kLastModified);
    EXPECT_EQ(asked.headers.count("x-injected"), 0u);
  }
  // A file far beyond any .meta is refused by its size: the tile counts as missing.
  dir.write(stem + ".meta", "format=png\nfresh-until=9999999999\n" + std::string(70000, '#'));
  server->Script(kTilePath, Reply(200, picture));
  EXPECT_EQ(Fetch(*Source()).origin, TileOrigin::kNetwork);
}

TEST(ConditionalHeaders, OnlyValidatorsThatCanStandInAHeader) {
  struct Case {
    TileValidators validators;
    std::vector<std::string> lines;
  } const cases[] = {
      {{"\"a\"", "Wed, 01 Nov 2023 10:00:00 GMT", 0},
       {"If-None-Match: \"a\"", "If-Modified-Since: Wed, 01 Nov 2023 10:00:00 GMT"}},
      {{"", "", 0}, {}},
      {{"\"a\"\r\nX: 1", "Wed\r", 0}, {}},
      {{std::string(1025, 'x'), std::string(1024, 'y'), 0}, {"If-Modified-Since: " + std::string(1024, 'y')}},
      {{"W/\"tab\tok\"", "", 0}, {"If-None-Match: W/\"tab\tok\""}},
      {{std::string("\"nul\0\"", 6), std::string("\x7F"), 0}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ConditionalHeaders(c.validators), c.lines) << c.validators.etag;
}
