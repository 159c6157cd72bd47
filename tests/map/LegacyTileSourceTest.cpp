// Lines in the original form as a tile source: the request forms byte for
// byte, the cache of these forms and the cache option, the layer's decoder,
// and what a failed, refused, stopped or superseded download leaves behind.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <thread>

#include "common/Cp1251.h"
#include "map/HttpClient.h"
#include "map/LegacyTileSource.h"
#include "map/RecordingServer.h"
#include "map/SourcePictures.h"
#include "map/TileGeometry.h"
#include "map/TileRequest.h"
#include "map/TileSourceFactory.h"
#include "support/TempWorkDir.h"

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

// At level 18 this tile has the key trsqtrtrqqqsttsrss, which the cache file names and satellite
// targets below contain.
constexpr int32_t kX = 103503;
constexpr int32_t kY = 43131;
constexpr int32_t kLevel = 18;
// The last value is the cache option, on in both forms. The empty street map version and the
// satellite version 0 belong to the layer that the form does not ask for.
const LegacyRequestForm kSatellite{true, 24, "", false, true};
const LegacyRequestForm kStreetMap{false, 0, "2.43", true, true};

ScriptedReply Reply(int status, std::string body) {
  ScriptedReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

// Counts files at any depth, so sat includes sat/map, and leaves folders out. A count of 0
// therefore means that the cache is empty although its folders exist.
size_t FilesUnder(const std::string& folder) {
  size_t n = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder)) n += e.is_regular_file() ? 1 : 0;
  return n;
}

// A working folder with the cache folders of the installation.
class LegacySource : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the relative path is created inside the
  // temporary folder of dir and not where the tests were started.
  LegacySource() { fs::create_directories("sat/map"); }
  // The base gets its slash here because the source puts kh or mt directly behind the prefix. All
  // sources of a test share the one client, so http.Disconnect() reaches their transfers.
  LegacyTileSource Source(const LegacyRequestForm& form, std::string proxyHost = "", int proxyPort = 0) {
    return LegacyTileSource(server.base() + "/", form, http, std::move(proxyHost), proxyPort);
  }

  TempWorkDir dir;
  RecordingServer server;
  HttpClient http;
  // Atomic because a test sets it while Fetch reads it on another thread. The hooks hold only a
  // pointer to it, so a change is seen in the middle of a fetch.
  std::atomic<bool> stop{false};
};

TEST_F(LegacySource, RequestsTheOriginalFormsByteForByteAndCachesTheBody) {
  struct Case {
    LegacyRequestForm form;
    int32_t x, y, level;
    std::string target;
    std::string file;
  };
  // After the leading t each letter picks a quarter from one bit of x and y, highest first: q for
  // neither, r for x alone, s for both, t for y alone. For 103503 and 43131 the first bits are 1
  // and 0, 1 and 1, 0 and 0, 0 and 1, which gives r, s, q, t. At level 3, x = -1 wraps round to 3,
  // bits 1 and 1, hence trr. In the street form the zoom is 18 minus the level, so level 19
  // becomes -1.
  const Case cases[] = {
      {{true, 24, "", false, false},
       kX,
       kY,
       18,
       "/any/prefix/kh?v=24&t=trsqtrtrqqqsttsrss",
       "sat/trsqtrtrqqqsttsrss.jpg"},
      {{true, 24, "", false, false},
       103504,
       kY,
       18,
       "/any/prefix/kh?v=24&t=trsqtrtrqqqststqtt",
       "sat/trsqtrtrqqqststqtt.jpg"},
      {{true, 0, "", false, false}, -1, 0, 3, "/any/prefix/kh?v=0&t=trr", "sat/trr.jpg"},
      {{false, 0, "2.43", true, false},
       kX,
       kY,
       18,
       "/any/prefix/mt?v=w2.43&x=103503&y=43131&zoom=0",
       "sat/map/18_103503_43131.png"},
      {{false, 0, "2.43", true, false}, 7, 5, 19, "/any/prefix/mt?v=w2.43&x=7&y=5&zoom=-1", "sat/map/19_7_5.png"},
      {{false, 0, "2&x=1", true, false}, 3, 4, 18, "/any/prefix/mt?v=w2%26x%3D1&x=3&y=4&zoom=0", "sat/map/18_3_4.png"},
      // Neither layer ticked: the street form and PNG, under the quadtree name.
      {{false, 0, "2.43", false, false},
       kX,
       kY,
       18,
       "/any/prefix/mt?v=w2.43&x=103503&y=43131&zoom=0",
       "sat/trsqtrtrqqqsttsrss.png"},
  };
  const std::string jpeg = FlatJpeg(qRgb(200, 30, 30));
  const std::string png = FlatPng(qRgb(30, 200, 30));
  server.Script("/any/prefix/kh", Reply(200, jpeg));
  server.Script("/any/prefix/mt", Reply(200, png));
  const std::string prefix = server.base() + "/any/prefix/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    TileSourceContext context;
    context.connection.http = &http;
    context.legacyForm = c.form;
    // Made by the factory, so its choice for such a prefix is tested too. The cast to a reference
    // throws if it chose another kind of source, and that ends the test as failed.
    auto source = MakeTileSource(prefix, context);
    ASSERT_NE(source, nullptr);
    auto& legacy = dynamic_cast<LegacyTileSource&>(*source);
    EXPECT_EQ(legacy.CachePath(c.x, c.y, c.level), c.file);
    // The address is compared with the shared URL functions here and with the literal target after
    // the fetch, so a change in those functions cannot pass unnoticed.
    EXPECT_EQ(legacy.Url(c.x, c.y, c.level),
              c.form.satellite ? SatelliteTileUrl(prefix, c.form.satelliteVersion, TileKey(c.x, c.y, c.level, false))
                               : StreetMapTileUrl(prefix, c.form.mapVersion, c.x, c.y, c.level));

    const TileReply reply = source->Fetch(c.x, c.y, c.level, {});

    EXPECT_TRUE(reply.Ok()) << reply.reason;
    EXPECT_EQ(reply.origin, TileOrigin::kNetwork);
    EXPECT_FALSE(reply.decoded.isNull()) << "decoded by the layer's decoder";
    // Only the satellite form is served a JPEG. The form with neither layer ticked gets the PNG,
    // as it asks for the street map.
    const std::string& body = c.form.satellite ? jpeg : png;
    EXPECT_EQ(reply.trafficBytes, static_cast<int64_t>(body.size()));
    EXPECT_EQ(dir.read(c.file), body) << "the cache holds the body byte for byte";
    const RecordedRequest last = server.Requests().back();
    EXPECT_EQ(last.target, c.target);
    EXPECT_EQ(last.Header("user-agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows 98)");
    EXPECT_EQ(last.Header("accept"), "text/html, */*");
  }
  // As every tile download of these forms always did, the client keeps the tile agent.
  EXPECT_EQ(http.UserAgent(), kTileUserAgent);
}

TEST_F(LegacySource, ACachedFileIsTakenOnlyWithTheCacheOption) {
  const std::string cached = FlatJpeg(qRgb(0, 0, 220));
  const std::string served = FlatJpeg(qRgb(220, 0, 0));
  server.Script("/kh", Reply(200, served));
  struct Case {
    bool useCache;
    size_t requests;
    TileOrigin origin;
    std::string fileAfter;
  } const cases[] = {
      {true, 0, TileOrigin::kFreshCache, cached},
      {false, 1, TileOrigin::kNetwork, served},  // asked again and overwritten
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.useCache);
    // Written again for each case, because a download without the cache option overwrites it.
    dir.write("sat/trsqtrtrqqqsttsrss.jpg", cached);
    const size_t before = server.Requests().size();
    LegacyRequestForm form = kSatellite;
    form.useCache = c.useCache;
    const TileReply reply = Source(form).Fetch(kX, kY, kLevel, {});
    EXPECT_TRUE(reply.Ok());
    EXPECT_EQ(reply.origin, c.origin);
    EXPECT_EQ(server.Requests().size() - before, c.requests);
    // Traffic counts what came over the network, so a tile from the cache adds 0.
    EXPECT_EQ(reply.trafficBytes, c.useCache ? 0 : static_cast<int64_t>(served.size()));
    EXPECT_EQ(dir.read("sat/trsqtrtrqqqsttsrss.jpg"), c.fileAfter);
    EXPECT_FALSE(reply.decoded.isNull());
  }
}

// The cache is consulted by existence alone: a file there that the layer's
// decoder refuses leaves the cell as it was, and nothing is asked.
TEST_F(LegacySource, ACachedFileThatDoesNotDecodeLeavesTheCell) {
  // The second row holds a sound picture in the wrong format: what counts is whether the layer's
  // own decoder accepts the file, not whether it is a picture.
  struct Case {
    const char* name;
    LegacyRequestForm form;
    std::string file;
    std::string bytes;
  } const cases[] = {
      {"text in the satellite cache", kSatellite, "sat/trsqtrtrqqqsttsrss.jpg", "<html>quota</html>"},
      {"a JPEG where the street map wants PNG", kStreetMap, "sat/map/18_103503_43131.png", FlatJpeg(qRgb(1, 2, 3))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write(c.file, c.bytes);
    const TileReply reply = Source(c.form).Fetch(kX, kY, kLevel, {});
    EXPECT_TRUE(reply.Ok());
    // Ok and leaveCell together: this is no failure to report, yet there is nothing to draw.
    // decoded is null here, so a caller must look at leaveCell before it uses the picture.
    EXPECT_TRUE(reply.leaveCell);
    EXPECT_TRUE(reply.decoded.isNull());
    // One yellow pixel stands for a cell already drawn. Any drawing or clearing by FetchPicture
    // would change its colour.
    QImage picture(1, 1, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    LegacyTileSource source = Source(c.form);
    FetchPicture(source, kX, kY, kLevel, {}, picture);
    EXPECT_EQ(picture.pixel(0, 0), QColor(Qt::yellow).rgb()) << "the picture is left alone";
  }
  EXPECT_TRUE(server.Requests().empty());
}

// Each step that can fail: the source's words, the window's own words for the
// cell, and no file. A stop is the user's own doing and counts as no fault.
TEST_F(LegacySource, AFailedDownloadSaysWhyAndLeavesNoFile) {
  const int closed = [] {
    RecordingServer gone;
    return gone.port();
  }();
  // 500 of 2000 bytes arrive after a status of 200, so this case fails in the transfer although
  // the server reported success.
  ScriptedReply cut = Reply(200, std::string(2000, 'c'));
  cut.ending = ScriptedReply::Ending::kCloseEarly;
  cut.sentBytes = 500;
  server.Script("/missing/kh", Reply(404, "no such tile"));
  server.Script("/moved/kh", Reply(302, "moved"));
  server.Script("/cut/kh", cut);
  server.Script("/text/kh", Reply(200, "<html>quota exceeded</html>"));
  server.Script("/png/kh", Reply(200, FlatPng(qRgb(9, 9, 9))));
  // failure is the source's own sorting and kind the window's finer one: both a server and a proxy
  // that are down are kUnreachable, but the window keeps them apart. Traffic counts bodies that
  // arrived whole, even useless ones: the text page has 6 + 14 + 7 = 27 bytes, the one cut short
  // counts 0. In the stopped row counted is false, so its kind and status are not compared.
  struct Case {
    const char* name;
    std::string prefix;
    std::string proxyHost;
    int proxyPort;
    bool stopped;
    TileFailure failure;
    bool counted;  // the window counts the cell as failed, in these words
    CellFailureKind kind;
    long status;
    int64_t traffic;
  } const cases[] = {
      {"status", server.base() + "/missing/", "", 0, false, TileFailure::kHttpStatus, true,
       CellFailureKind::kHttpStatus, 404, 0},
      {"redirect", server.base() + "/moved/", "", 0, false, TileFailure::kRedirect, true, CellFailureKind::kRedirect,
       302, 0},
      {"cut short", server.base() + "/cut/", "", 0, false, TileFailure::kUnreachable, true, CellFailureKind::kTransfer,
       200, 0},
      {"text page", server.base() + "/text/", "", 0, false, TileFailure::kNotAPicture, true,
       CellFailureKind::kNotAPicture, 200, 27},
      {"a PNG where the satellite layer wants JPEG", server.base() + "/png/", "", 0, false, TileFailure::kNotAPicture,
       true, CellFailureKind::kNotAPicture, 200, static_cast<int64_t>(FlatPng(qRgb(9, 9, 9)).size())},
      {"server down", "http://127.0.0.1:" + std::to_string(closed) + "/", "", 0, false, TileFailure::kUnreachable, true,
       CellFailureKind::kNoConnection, 0, 0},
      {"proxy down", server.base() + "/missing/", "127.0.0.1", closed, false, TileFailure::kUnreachable, true,
       CellFailureKind::kProxyRefused, 0, 0},
      {"stopped", server.base() + "/missing/", "", 0, true, TileFailure::kHttpStatus, false, CellFailureKind::kTransfer,
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stop = c.stopped;
    LegacyTileSource source(c.prefix, kSatellite, http, c.proxyHost, c.proxyPort);
    TileFetchHooks hooks;
    hooks.stopRequested = &stop;
    const TileReply reply = source.Fetch(kX, kY, kLevel, hooks);
    EXPECT_EQ(reply.failure, c.failure);
    EXPECT_TRUE(reply.bytes.empty());
    EXPECT_EQ(reply.trafficBytes, c.traffic);
    // rfind with position 0 matches only at the start, so the reason has to begin with the
    // source's address. The text after it is left open.
    EXPECT_EQ(reply.reason.rfind(Ru("Источник «") + c.prefix + Ru("»: "), 0), 0u)
        << FromCp1251(reply.reason).toStdString();
    // An assertion and not an expectation, since the lines below read the optional and need it to
    // hold a value.
    ASSERT_EQ(reply.originalReason.has_value(), c.counted);
    if (c.counted) {
      EXPECT_EQ(reply.why.kind, c.kind);
      EXPECT_EQ(reply.why.status, c.status);
      EXPECT_TRUE(reply.why.source.empty()) << "these forms never name the source on the status line";
      EXPECT_FALSE(reply.originalReason->empty());
    }
  }
  // Checked once after the loop: a file left by any of the cases would still be there.
  EXPECT_EQ(FilesUnder("sat"), 0u);
}

TEST_F(LegacySource, ABodyThatArrivesForAStoppedOrSupersededBuildIsCountedButNotKept) {
  const std::string tile = FlatJpeg(qRgb(20, 120, 20));
  server.Script("/kh", Reply(200, tile));
  struct Case {
    const char* name;
    bool stopped;
    bool superseded;
  } const cases[] = {{"stopped", true, false}, {"superseded", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stop = c.stopped;
    TileFetchHooks hooks;
    hooks.stopRequested = &stop;
    hooks.superseded = [&c] { return c.superseded; };
    // Both conditions hold before the fetch begins, and the request is still sent. They are looked
    // at once the body is there, so the bytes count as traffic but are neither cached nor shown.
    const TileReply reply = Source(kSatellite).Fetch(kX, kY, kLevel, hooks);
    EXPECT_EQ(reply.failure, TileFailure::kStopped);
    EXPECT_EQ(reply.trafficBytes, static_cast<int64_t>(tile.size()));
    EXPECT_FALSE(reply.originalReason.has_value());
  }
  // One request for each case. Had the first one stored its tile, the second would have been
  // answered from the cache, which is on in this form.
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(FilesUnder("sat"), 0u);
}

TEST_F(LegacySource, NothingIsAskedWhenTheWindowNoLongerWantsTheTile) {
  server.Script("/kh", Reply(200, FlatJpeg(qRgb(1, 1, 1))));
  TileFetchHooks hooks;
  int asked = 0;
  // Unlike the stop flag, this hook is asked before anything is sent, and false ends the fetch
  // there with kStopped. The counter shows that it is asked once for a tile.
  hooks.beforeRequest = [&] {
    ++asked;
    return false;
  };
  const TileReply reply = Source(kSatellite).Fetch(kX, kY, kLevel, hooks);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(reply.failure, TileFailure::kStopped);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(LegacySource, StopDuringTheTransferBreaksItOff) {
  ScriptedReply stalled = Reply(200, std::string(4000, 's'));
  stalled.ending = ScriptedReply::Ending::kStall;
  stalled.sentBytes = 1000;
  server.Script("/kh", stalled);
  LegacyTileSource source = Source(kSatellite);
  TileFetchHooks hooks;
  hooks.stopRequested = &stop;
  auto pending = std::async(std::launch::async, [&] { return source.Fetch(kX, kY, kLevel, hooks); });
  ASSERT_TRUE(server.WaitForRequests(1, 5s));
  // The flag goes first: Disconnect makes the fetch return, and the source must then find the stop
  // already set. In the other order the broken transfer could be counted as a fault of the server.
  stop = true;
  http.Disconnect();
  ASSERT_EQ(pending.wait_for(3s), std::future_status::ready);
  const TileReply reply = pending.get();
  EXPECT_FALSE(reply.Ok());
  // The 1000 bytes sent before the stall are not counted, as the body never became whole.
  EXPECT_EQ(reply.trafficBytes, 0);
  EXPECT_FALSE(reply.originalReason.has_value());
  EXPECT_EQ(FilesUnder("sat"), 0u);
}

// A tile that arrived whole is shown even when the cache cannot keep it, and
// the window's words for that stay what they always were.
TEST_F(LegacySource, ATileTheCacheCannotKeepIsStillGiven) {
  server.Script("/mt", Reply(200, FlatPng(qRgb(5, 5, 200))));
  // fs::remove deletes a folder only when it is empty, which this one is, as nothing has been
  // fetched yet.
  fs::remove("sat/map");
  const TileReply reply = Source(kStreetMap).Fetch(kX, kY, kLevel, {});
  EXPECT_TRUE(reply.Ok());
  // The reply is Ok and uncached at once. The reason is filled in although the fetch succeeded, so
  // text in it alone is no sign of a failure.
  EXPECT_TRUE(reply.uncached);
  EXPECT_FALSE(reply.decoded.isNull());
  EXPECT_EQ(reply.reason, Ru("Снимок не сохранён в кэше: нет папки кэша."));
  EXPECT_FALSE(fs::exists("sat/map")) << "the folders of the installation are never made";
}

}  // namespace
