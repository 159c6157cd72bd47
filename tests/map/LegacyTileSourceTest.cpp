/*
 * Runs the older satellite and street-map tile requests against a scripted local server and
 * compares what was sent with literal targets. The first test builds its source through the
 * factory and checks target, headers, bytes and URL for both layers. The second constructs the
 * source directly and feeds it replies that must fail. Replies are scripted by path without the
 * query, so one script answers every tile of a layer.
 */
#include <gtest/gtest.h>

#include "map/HttpClient.h"
#include "map/LegacyTileSource.h"
#include "map/RecordingServer.h"
#include "map/TileGeometry.h"
#include "map/TileRequest.h"
#include "map/TileSourceFactory.h"

namespace {
ScriptedReply Reply(int status, std::string body) {
  ScriptedReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}
}  // namespace

TEST(LegacyTileSource, RequestsTheOriginalFormsByteForByte) {
  struct Case {
    LegacyRequestForm form;
    int32_t x, y, level;
    std::string target;
  };
  // Level 18 gives a key of "t" plus 17 letters, one per bit pair of x and y from the top: q is
  // (0,0), r (1,0), s (1,1), t (0,1). At level 3 only two low bits count, so x = -1, y = 0 gives
  // "trr". Street targets carry zoom = 18 - level, hence -1 at level 19, and escape the version so
  // that its "&" cannot start a new parameter.
  const Case cases[] = {
      {{true, 24, ""}, 103503, 43131, 18, "/any/prefix/kh?v=24&t=trsqtrtrqqqsttsrss"},
      {{true, 24, ""}, 103504, 43131, 18, "/any/prefix/kh?v=24&t=trsqtrtrqqqststqtt"},
      {{true, 0, ""}, -1, 0, 3, "/any/prefix/kh?v=0&t=trr"},
      {{false, 0, "2.43"}, 103503, 43131, 18, "/any/prefix/mt?v=w2.43&x=103503&y=43131&zoom=0"},
      {{false, 0, "2.43"}, -1, 5, 19, "/any/prefix/mt?v=w2.43&x=-1&y=5&zoom=-1"},
      {{false, 0, "2&x=1"}, 3, 4, 18, "/any/prefix/mt?v=w2%26x%3D1&x=3&y=4&zoom=0"},
  };
  RecordingServer server;
  server.Script("/any/prefix/kh", Reply(200, "satellite bytes"));
  server.Script("/any/prefix/mt", Reply(200, "street bytes"));
  HttpClient http;
  // The layer name is appended directly, so the prefix has to end in a slash.
  const std::string prefix = server.base() + "/any/prefix/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    TileSourceContext context;
    context.connection.http = &http;
    context.legacyForm = c.form;
    auto source = MakeTileSource(prefix, context);
    ASSERT_NE(source, nullptr);
    const TileReply reply = source->Fetch(c.x, c.y, c.level, {});
    // The bytes as they came: the original forms decode by layer, and that stays with the caller.
    EXPECT_TRUE(reply.Ok()) << reply.reason;
    EXPECT_EQ(reply.bytes, c.form.satellite ? "satellite bytes" : "street bytes");
    // Traffic is the body alone, without headers: 15 for "satellite bytes".
    EXPECT_EQ(reply.trafficBytes, static_cast<int64_t>(reply.bytes.size()));
    const RecordedRequest last = server.Requests().back();
    EXPECT_EQ(last.target, c.target);
    EXPECT_EQ(last.Header("user-agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows 98)");
    EXPECT_EQ(last.Header("accept"), "text/html, */*");
    const std::string expectedUrl =
        c.form.satellite ? SatelliteTileUrl(prefix, c.form.satelliteVersion, TileKey(c.x, c.y, c.level, false))
                         : StreetMapTileUrl(prefix, c.form.mapVersion, c.x, c.y, c.level);
    // Url() is reached through the concrete type, so the cast relies on the factory choosing
    // LegacyTileSource for this context.
    EXPECT_EQ(static_cast<LegacyTileSource&>(*source).Url(c.x, c.y, c.level), expectedUrl);
  }
  // As every tile download of these forms always did, the client keeps the tile agent.
  EXPECT_EQ(http.UserAgent(), kTileUserAgent);
}

TEST(LegacyTileSource, FailuresSayWhichSourceAndWhy) {
  RecordingServer server;
  HttpClient http;
  const std::string prefix = server.base() + "/";
  LegacyTileSource source(prefix, {true, 24, ""}, http, "", 0);
  struct Case {
    ScriptedReply reply;
    TileFailure failure;
  };
  // A redirect is reported as a failure of its own kind and not as a plain HTTP status.
  const Case cases[] = {
      {Reply(404, "none"), TileFailure::kHttpStatus},
      {Reply(302, ""), TileFailure::kRedirect},
      {Reply(503, "busy"), TileFailure::kHttpStatus},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.status);
    server.Script("/kh", c.reply);
    const TileReply reply = source.Fetch(103503, 43131, 18, {});
    EXPECT_EQ(reply.failure, c.failure);
    // The error body "none" or "busy" must not come back as tile data.
    EXPECT_TRUE(reply.bytes.empty());
    EXPECT_NE(reply.reason.find(prefix), std::string::npos) << reply.reason;
    EXPECT_NE(reply.reason.find(std::to_string(c.reply.status)), std::string::npos) << reply.reason;
  }
}
