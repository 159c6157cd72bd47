#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <set>
#include <thread>

#include "common/Cp1251.h"
#include "map/HttpClient.h"
#include "map/RecordingServer.h"
#include "map/TileRequest.h"

using namespace std::chrono_literals;

namespace {

// Sets the body alone; status, headers, delay and ending keep the defaults of ScriptedReply, which
// the tests rely on as a prompt and complete 200.
ScriptedReply Body(std::string body) {
  ScriptedReply reply;
  reply.body = std::move(body);
  return reply;
}

// A port on which nothing listens: taken from a server that is gone again.
int ClosedPort() {
  // The port number is read before the local server is destroyed, so the caller gets it when the
  // listener has already gone.
  RecordingServer gone;
  return gone.port();
}

}  // namespace

TEST(HttpClient, BothTileFormsArriveWithAcceptAndCurrentUserAgent) {
  RecordingServer server;
  server.Script("/kh", Body("jpeg bytes"));
  server.Script("/mt", Body("png bytes"));
  HttpClient client;
  EXPECT_EQ(client.UserAgent(), kFormUserAgent);

  HttpResult sat = client.Get(SatelliteTileUrl(server.base() + "/", 24, "trsqtrtrqqqsttsrss"), "", 0);
  // Changed between the two requests: the first must go out with the form's agent and the second
  // with the tile agent, so the client has to read the value for each request.
  client.SetUserAgent(kTileUserAgent);
  // Level 18 appears as zoom=0 in the target below, because this form counts the zoom down from
  // 18. The version gets a w in front.
  HttpResult map = client.Get(StreetMapTileUrl(server.base() + "/", "2.43", 103503, 43131, 18), "", 0);

  EXPECT_TRUE(sat.ok);
  EXPECT_EQ(sat.status, 200);
  EXPECT_EQ(sat.body, "jpeg bytes");
  EXPECT_TRUE(map.ok);
  EXPECT_EQ(map.body, "png bytes");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/kh?v=24&t=trsqtrtrqqqsttsrss");
  EXPECT_EQ(requests[0].Header("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
  EXPECT_EQ(requests[0].Header("accept"), "text/html, */*");
  EXPECT_EQ(requests[1].target, "/mt?v=w2.43&x=103503&y=43131&zoom=0");
  EXPECT_EQ(requests[1].Header("user-agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows 98)");
  EXPECT_EQ(requests[1].Header("accept"), "text/html, */*");
  // The port is part of the Host header because it is not the default one for http.
  EXPECT_EQ(requests[1].Header("host"), "127.0.0.1:" + std::to_string(server.port()));
}

TEST(HttpClient, ErrorStatusesAndRedirectsFailWithoutBody) {
  RecordingServer server;
  for (int status : {404, 500, 301, 302, 204}) {
    ScriptedReply reply = Body("<html>status page</html>");
    reply.status = status;
    // HTTP allows no body with a 204, so the scripted text is taken out for this status.
    if (status == 204) reply.body.clear();
    // Every status carries the Location header, not just 301 and 302. Whichever of them the client
    // followed would show as a request for /elsewhere at the end of the test.
    reply.headers.emplace("Location", server.base() + "/elsewhere");
    server.Script("/s" + std::to_string(status), reply);
  }
  server.Script("/elsewhere", Body("followed"));
  HttpClient client;
  for (int status : {404, 500, 301, 302}) {
    int progressCalls = 0;
    // The callback counts its calls: the text of an error page must neither reach the caller as a
    // body nor be reported as progress of a download.
    HttpResult r = client.Get(server.base() + "/s" + std::to_string(status), "", 0, [&](int64_t) { ++progressCalls; });
    EXPECT_FALSE(r.ok) << status;
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(r.body, "") << status;
    EXPECT_EQ(progressCalls, 0) << status;
    EXPECT_EQ(r.failure, HttpFailure::kStatus) << status;
    EXPECT_EQ(r.reason, Ru("сервер ответил кодом ") + std::to_string(status));
  }
  // Any 2xx is a success, also one without a body.
  HttpResult empty = client.Get(server.base() + "/s204", "", 0);
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.body, "");
  for (const auto& r : server.Requests()) EXPECT_NE(r.target, "/elsewhere") << "a redirect was followed";
}

TEST(HttpClient, ARequestsOwnAgentAndHeadersLeaveTheClientAsItWas) {
  RecordingServer server;
  ScriptedReply tile = Body("tile");
  tile.headers = {{"ETag", "\"v1\""}, {"Cache-Control", "max-age=60"}};
  server.Script("/tile", tile);
  ScriptedReply same;
  same.status = 304;
  same.headers = {{"ETag", "\"v2\""}};
  server.Script("/same", same);
  HttpClient client;

  // In order: address, proxy host, proxy port, user agent and additional header lines. An empty
  // proxy host means a direct connection.
  HttpRequest request{server.base() + "/tile", "", 0, "Plover/test", {"If-None-Match: \"v0\"", "X-Probe: 1"}};
  HttpResult first = client.Get(request);
  EXPECT_TRUE(first.ok);
  EXPECT_EQ(first.body, "tile");
  // The server was told to send ETag, and it is found as etag: reply headers are looked up without
  // regard to the case they came in. One that did not come gives an empty string.
  EXPECT_EQ(first.Header("etag"), "\"v1\"");
  EXPECT_EQ(first.Header("cache-control"), "max-age=60");
  EXPECT_EQ(first.Header("none"), "");

  HttpResult notModified = client.Get(HttpRequest{server.base() + "/same", "", 0, "Plover/test", {}});
  // A 304 is outside 2xx and so not ok, but its status and headers still reach the caller, who
  // needs them to renew a cached copy.
  EXPECT_FALSE(notModified.ok);
  EXPECT_EQ(notModified.status, 304);
  EXPECT_EQ(notModified.Header("etag"), "\"v2\"");

  HttpResult plain = client.Get(server.base() + "/tile", "", 0);
  EXPECT_TRUE(plain.ok);
  EXPECT_EQ(client.UserAgent(), kFormUserAgent);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  // The agent given with a request replaces the client's for that request, while the usual Accept
  // header is still sent beside the additional ones.
  EXPECT_EQ(requests[0].Header("user-agent"), "Plover/test");
  EXPECT_EQ(requests[0].Header("accept"), "text/html, */*");
  EXPECT_EQ(requests[0].Header("if-none-match"), "\"v0\"");
  EXPECT_EQ(requests[0].Header("x-probe"), "1");
  EXPECT_EQ(requests[1].headers.count("x-probe"), 0u);
  // A plain request afterwards is as it always was.
  EXPECT_EQ(requests[2].Header("user-agent"), kFormUserAgent);
  EXPECT_EQ(requests[2].Header("accept"), "text/html, */*");
  // Headers left over from the first request would make this one conditional, and a server could
  // then answer 304 to a caller that has no copy.
  EXPECT_EQ(requests[2].headers.count("if-none-match"), 0u);
  EXPECT_EQ(requests[2].headers.count("x-probe"), 0u);
}

TEST(HttpClient, ProgressGrowsAndEndsWithTheTotal) {
  RecordingServer server;
  // 3 MiB is far more than libcurl hands over in one piece, so progress is reported several times,
  // and it is well below the client's limit for a body.
  std::string big(3 * 1024 * 1024, 'x');
  server.Script("/big", Body(big));
  HttpClient client;
  std::vector<int64_t> seen;
  HttpResult r = client.Get(server.base() + "/big", "", 0, [&](int64_t bytes) { seen.push_back(bytes); });
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.body.size(), big.size());
  ASSERT_FALSE(seen.empty());
  // The callback gets the running total and not the size of the latest piece: the last value is 3
  // * 1024 * 1024 = 3145728.
  EXPECT_EQ(seen.back(), static_cast<int64_t>(big.size()));
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST(HttpClient, BodyCutShortFails) {
  RecordingServer server;
  ScriptedReply reply = Body(std::string(1000, 'j'));
  reply.ending = ScriptedReply::Ending::kCloseEarly;
  // The connection closes after 100 of the 1000 bytes. The part that did arrive must not be handed
  // over, or half a picture could pass for a whole one.
  reply.sentBytes = 100;
  server.Script("/cut", reply);
  HttpClient client;
  HttpResult r = client.Get(server.base() + "/cut", "", 0);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.body, "");
  EXPECT_NE(r.curlCode, 0);
}

TEST(HttpClient, OversizedBodyIsBrokenOff) {
  RecordingServer server;
  // One byte over the limit fails and exactly the limit passes, so the two paths pin the
  // comparison to the byte.
  server.Script("/huge", Body(std::string(HttpClient::kMaxBodyBytes + 1, 'h')));
  server.Script("/fits", Body(std::string(HttpClient::kMaxBodyBytes, 'h')));
  HttpClient client;
  HttpResult huge = client.Get(server.base() + "/huge", "", 0);
  EXPECT_FALSE(huge.ok);
  // This is libcurl's code for a write callback that did not accept all its data. By the code
  // alone it could be any trouble with writing; kTooLarge tells the caller that it was the size.
  EXPECT_EQ(huge.curlCode, CURLE_WRITE_ERROR);
  EXPECT_EQ(huge.failure, HttpFailure::kTooLarge);
  EXPECT_EQ(huge.reason, Ru("ответ сервера больше 16 МБ"));
  EXPECT_TRUE(huge.body.empty());
  EXPECT_TRUE(client.Get(server.base() + "/fits", "", 0).ok);
}

TEST(HttpClient, DisconnectBreaksOffAStalledTransferOnly) {
  struct Case {
    const char* name;
    ScriptedReply::Ending ending;
    std::chrono::milliseconds delay;
  };
  const Case cases[] = {
      {"stalled body", ScriptedReply::Ending::kStall, 0ms},       // headers and part of the body, then silence
      {"no reply at all", ScriptedReply::Ending::kComplete, 1h},  // nothing after the request
  };
  for (const auto& c : cases) {
    RecordingServer server;
    ScriptedReply stalled = Body(std::string(5000, 's'));
    stalled.ending = c.ending;
    stalled.sentBytes = 1000;
    stalled.delay = c.delay;
    server.Script("/stall", stalled);
    server.Script("/next", Body("next tile"));
    HttpClient client;

    // Get blocks, so it runs on a thread of its own and Disconnect is called from this one, as
    // when a user stops a build.
    auto pending = std::async(std::launch::async, [&] { return client.Get(server.base() + "/stall", "", 0); });
    ASSERT_TRUE(server.WaitForRequests(1, 5s)) << c.name;
    // The request has been seen, but the reply may still be on its way. The pause lets the first
    // 1000 bytes arrive, so that the stalled case is broken off in the middle of a body.
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(pending.wait_for(0ms), std::future_status::timeout) << c.name << ": the transfer should still hang";
    auto start = std::chrono::steady_clock::now();
    client.Disconnect();
    ASSERT_EQ(pending.wait_for(3s), std::future_status::ready) << c.name;
    auto elapsed = std::chrono::steady_clock::now() - start;
    HttpResult broken = pending.get();
    EXPECT_FALSE(broken.ok) << c.name;
    // The code libcurl gives when one of the application's callbacks asks for the end of a
    // transfer, which sets this apart from a timeout or a closed connection.
    EXPECT_EQ(broken.curlCode, CURLE_ABORTED_BY_CALLBACK) << c.name;
    EXPECT_EQ(broken.failure, HttpFailure::kBrokenOff) << c.name;
    EXPECT_EQ(broken.body, "") << c.name;
    // The wait above allows 3 s so that a slow break-off still ends the test; the demand itself is
    // the stricter 2 s.
    EXPECT_LT(elapsed, 2s) << c.name;

    // The disconnect belonged to that transfer; the next one goes through.
    HttpResult next = client.Get(server.base() + "/next", "", 0);
    EXPECT_TRUE(next.ok) << c.name;
    EXPECT_EQ(next.body, "next tile") << c.name;
  }
}

TEST(HttpClient, DisconnectWithoutTransferDoesNotAffectTheNextRequest) {
  RecordingServer server;
  ScriptedReply slow = Body("slow but whole");
  // The delay keeps the transfer waiting for 300 ms, long enough for a Disconnect remembered from
  // before to break it off.
  slow.delay = 300ms;
  server.Script("/slow", slow);
  HttpClient client;
  client.Disconnect();
  HttpResult r = client.Get(server.base() + "/slow", "", 0);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.body, "slow but whole");
}

TEST(HttpClient, ConsecutiveRequestsReuseTheConnection) {
  RecordingServer server;
  server.Script("/a", Body("a"));
  server.Script("/b", Body("b"));
  HttpClient client;
  ASSERT_TRUE(client.Get(server.base() + "/a", "", 0).ok);
  ASSERT_TRUE(client.Get(server.base() + "/b", "", 0).ok);
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // remotePort is the client's end of the connection as the server sees it. A second connection
  // would come from another port, so equal ports mean that the first one was kept.
  EXPECT_EQ(requests[0].remotePort, requests[1].remotePort);
}

// Public tile services allow two connections; the view asks for more tiles
// than that at once, and each connection is kept for the host's next tile.
TEST(HttpClient, RequestsFromSeveralThreadsUseAtMostTwoKeptConnectionsToAHost) {
  RecordingServer server;
  ScriptedReply slow = Body("tile");
  // Without a delay each reply could be finished before the next thread asks, and the requests
  // would never overlap.
  slow.delay = 60ms;
  server.Script("/t", slow);
  HttpClient client;
  // Three at a time, twice: the server ends a connection after its fifth request.
  for (int round = 0; round < 2; ++round) {
    std::vector<std::future<HttpResult>> results;
    for (int i = 0; i < 3; ++i) {
      // Three requests compete for two lanes, so the third has to wait inside Get until one of
      // them comes free. The round ends only when all three have succeeded.
      results.push_back(std::async(std::launch::async, [&] { return client.Get(server.base() + "/t", "", 0); }));
    }
    for (auto& f : results) EXPECT_TRUE(f.get().ok);
  }
  const auto requests = server.Requests();
  EXPECT_EQ(requests.size(), 6u);
  EXPECT_EQ(server.MaxConcurrent(), 2);
  std::set<int> connections;
  for (const RecordedRequest& r : requests) connections.insert(r.remotePort);
  // Six requests from two ports: the second round used the connections of the first instead of
  // opening new ones.
  EXPECT_EQ(connections.size(), 2u) << "each lane keeps its connection";
}

// The large map window's loader asks through siblings of the program's
// client: together they keep to the host's two connections, and each breaks
// off its own transfers only.
TEST(HttpClient, SiblingsShareTheHostsTwoConnectionsAndBreakOffOnlyTheirOwn) {
  RecordingServer server;
  ScriptedReply slow = Body("tile");
  slow.delay = 60ms;
  server.Script("/t", slow);
  ScriptedReply stalled = Body(std::string(100, 's'));
  stalled.ending = ScriptedReply::Ending::kStall;
  stalled.sentBytes = 10;
  server.Script("/stall", stalled);
  auto client = std::make_unique<HttpClient>();
  client->SetStallLimit(7s);
  const std::unique_ptr<HttpClient> sibling = client->Sibling();
  EXPECT_EQ(sibling->StallLimit(), 7s) << "it starts with the client's limits";
  EXPECT_EQ(sibling->UserAgent(), client->UserAgent());
  // The agent is copied when the sibling is made and is its own from then on. The lanes are what
  // stays shared.
  sibling->SetUserAgent("sibling's own");
  EXPECT_EQ(client->UserAgent(), kFormUserAgent);

  std::vector<std::future<HttpResult>> results;
  for (HttpClient* asking : {client.get(), sibling.get(), client.get(), sibling.get()}) {
    // The loop variable is captured by value, because it already points to the next client, or is
    // gone, by the time the thread reads it.
    results.push_back(std::async(std::launch::async, [&, asking] { return asking->Get(server.base() + "/t", "", 0); }));
  }
  for (auto& f : results) EXPECT_TRUE(f.get().ok);
  EXPECT_EQ(server.MaxConcurrent(), 2) << "four at once from both, two at a time";

  // Each holds one lane with a reply that never ends; the sibling's Disconnect ends its own.
  auto own = std::async(std::launch::async, [&] { return sibling->Get(server.base() + "/stall", "", 0); });
  auto other = std::async(std::launch::async, [&] { return client->Get(server.base() + "/stall", "", 0); });
  // The server counts from its start: four tile requests and the two stalled ones make 6. Only
  // then does each transfer hold a lane, and Disconnect has something to end.
  ASSERT_TRUE(server.WaitForRequests(6, 5s));
  sibling->Disconnect();
  ASSERT_EQ(own.wait_for(3s), std::future_status::ready);
  EXPECT_EQ(own.get().failure, HttpFailure::kBrokenOff);
  // A wait that runs out is the wanted result here: 300 ms after the sibling's Disconnect the
  // other transfer is still under way.
  EXPECT_EQ(other.wait_for(300ms), std::future_status::timeout) << "the client's transfer goes on";
  client->Disconnect();
  ASSERT_EQ(other.wait_for(3s), std::future_status::ready);
  EXPECT_EQ(other.get().failure, HttpFailure::kBrokenOff);

  // The sibling keeps the lanes when the client that made it is gone.
  client.reset();
  // The client that made the lanes has been destroyed, so this request works only if the sibling
  // shares in owning them.
  const HttpResult after = sibling->Get(server.base() + "/t", "", 0);
  EXPECT_TRUE(after.ok);
  EXPECT_EQ(server.Requests().back().Header("user-agent"), "sibling's own");
}

// Two slow replies of one host hold its lanes, not another host's.
TEST(HttpClient, ABusyHostDoesNotHoldAnother) {
  RecordingServer tiles;
  RecordingServer addresses;
  ScriptedReply stalled = Body(std::string(100, 's'));
  stalled.ending = ScriptedReply::Ending::kStall;
  stalled.sentBytes = 10;
  tiles.Script("/stall", stalled);
  addresses.Script("/a", Body("address"));
  HttpClient client;
  std::vector<std::future<HttpResult>> held;
  for (int i = 0; i < 2; ++i) {
    held.push_back(std::async(std::launch::async, [&] { return client.Get(tiles.base() + "/stall", "", 0); }));
  }
  ASSERT_TRUE(tiles.WaitForRequests(2, 5s));
  const auto start = std::chrono::steady_clock::now();
  const HttpResult other = client.Get(addresses.base() + "/a", "", 0);
  EXPECT_TRUE(other.ok);
  // With lanes shared between the servers this request would queue behind the stalled ones, which
  // nothing ends before the Disconnect below.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  // A single call ends both of the client's transfers, although they run on different threads.
  client.Disconnect();
  for (auto& f : held) EXPECT_EQ(f.get().failure, HttpFailure::kBrokenOff);
}

// A reply that keeps above the rate floor can still take for ever; the
// deadline ends it, and also a wait for a lane that does not come free.
TEST(HttpClient, TheDeadlineEndsARequestThatTakesTooLongAltogether) {
  RecordingServer server;
  ScriptedReply trickle = Body(std::string(100000, 't'));
  trickle.ending = ScriptedReply::Ending::kTrickle;
  // After the first 100 bytes the rest comes in small steps. At about 200 bytes/s the remaining
  // 99900 would take some 500 s without the stall limit ever ending the request.
  trickle.sentBytes = 100;
  trickle.trickleInterval = 5ms;  // about 200 bytes/s: above the floor
  server.Script("/trickle", trickle);
  server.Script("/quick", Body("quick"));
  HttpClient client;
  client.SetDeadline(800ms);
  EXPECT_EQ(client.Deadline(), 800ms);
  std::vector<std::future<HttpResult>> held;
  for (int i = 0; i < 2; ++i) {
    held.push_back(std::async(std::launch::async, [&] { return client.Get(server.base() + "/trickle", "", 0); }));
  }
  ASSERT_TRUE(server.WaitForRequests(2, 5s));
  HttpRequest waiting{server.base() + "/quick", "", 0};
  // A deadline set on the request goes before the client's 800 ms, and it runs while the request
  // is still waiting for a lane.
  waiting.deadline = 300ms;
  const auto start = std::chrono::steady_clock::now();
  const HttpResult queued = client.Get(waiting);
  // The bound lies between the two deadlines: more than 300 ms, which the request may use up, and
  // less than 800 ms, when the trickling transfers end and free their lanes.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 700ms);
  EXPECT_EQ(queued.failure, HttpFailure::kDeadline) << "both lanes stayed busy";
  // The text speaks in whole seconds, so the 300 ms of this request read as 1 s.
  EXPECT_EQ(queued.reason, Ru("ответ сервера не пришёл целиком за 1 с"));
  for (auto& f : held) {
    ASSERT_EQ(f.wait_for(5s), std::future_status::ready);
    const HttpResult r = f.get();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, HttpFailure::kDeadline);
    // The transfers under way end with libcurl's timeout code. A stall limit gives the same code,
    // so the kind of failure has to tell the two apart.
    EXPECT_EQ(r.curlCode, CURLE_OPERATION_TIMEDOUT);
    EXPECT_TRUE(r.body.empty());
  }
  EXPECT_TRUE(client.Get(server.base() + "/quick", "", 0).ok) << "the lanes are free again";
}

TEST(HttpClient, ProxyReceivesTheAbsoluteTarget) {
  RecordingServer proxy;
  proxy.Script("/kh", Body("via proxy"));
  HttpClient client;
  // Names under .test never resolve in public DNS, so the request can only succeed if the client
  // leaves the name to the proxy and does not look it up.
  HttpResult r = client.Get("http://tiles.example.test/kh?v=24&t=trs", "127.0.0.1", proxy.port());
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.body, "via proxy");
  auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // A proxy is sent the whole address instead of the path alone, since it has to know where to
  // pass the request on. The Host header names the target too, not the proxy.
  EXPECT_EQ(requests[0].target, "http://tiles.example.test/kh?v=24&t=trs");
  EXPECT_EQ(requests[0].Header("host"), "tiles.example.test");
  EXPECT_EQ(requests[0].Header("user-agent"), kFormUserAgent);
}

TEST(HttpClient, ProxyVariablesOfTheEnvironmentAreIgnored) {
  RecordingServer server;
  RecordingServer envProxy;
  server.Script("/direct", Body("direct"));
  envProxy.Script("/direct", Body("from the environment's proxy"));
  RecordingServer chosenProxy;
  chosenProxy.Script("/direct", Body("from the chosen proxy"));
  std::string proxyUrl = envProxy.base();
  setenv("http_proxy", proxyUrl.c_str(), 1);
  // libcurl reads both variables by itself. http_proxy would divert the direct request, and
  // no_proxy with a star would make the second request bypass the proxy chosen for it, so each
  // request guards against one of them.
  setenv("no_proxy", "*", 1);
  HttpClient client;
  HttpResult direct = client.Get(server.base() + "/direct", "", 0);
  HttpResult proxied = client.Get(server.base() + "/direct", "127.0.0.1", chosenProxy.port());
  // Removed before the checks, so that the variables do not stay set for the tests that run later
  // in this process.
  unsetenv("http_proxy");
  unsetenv("no_proxy");
  EXPECT_EQ(direct.body, "direct");
  EXPECT_EQ(proxied.body, "from the chosen proxy");
  EXPECT_TRUE(envProxy.Requests().empty());
}

TEST(HttpClient, ConnectionFailuresGiveNoStatus) {
  struct Case {
    const char* name;
    std::string url;
    std::string proxy;
    int proxyPort;
    int curlCode;
    HttpFailure failure;
  };
  int closed = ClosedPort();
  // A chosen proxy that cannot be reached, even one with port 0, is an error and not a reason to
  // connect directly. The last two rows are refused for their form: libcurl could read a file
  // address and would guess http for one without a scheme, but the client takes neither.
  const Case cases[] = {
      {"server down", "http://127.0.0.1:" + std::to_string(closed) + "/kh", "", 0, CURLE_COULDNT_CONNECT,
       HttpFailure::kNoConnection},
      {"proxy down", "http://tiles.example.test/kh", "127.0.0.1", closed, CURLE_COULDNT_CONNECT,
       HttpFailure::kNoConnection},
      {"proxy port 0", "http://tiles.example.test/kh", "127.0.0.1", 0, CURLE_COULDNT_CONNECT,
       HttpFailure::kNoConnection},
      {"not http", "file:///etc/passwd", "", 0, CURLE_UNSUPPORTED_PROTOCOL, HttpFailure::kTransfer},
      {"not an address", "kh?v=24&t=t", "", 0, CURLE_UNSUPPORTED_PROTOCOL, HttpFailure::kTransfer},
  };
  HttpClient client;
  for (const auto& c : cases) {
    HttpResult r = client.Get(c.url, c.proxy, c.proxyPort);
    EXPECT_FALSE(r.ok) << c.name;
    // Status 0 means that no HTTP reply was received, so a caller can tell these failures from an
    // error sent by a server.
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.body, "") << c.name;
    EXPECT_EQ(r.curlCode, c.curlCode) << c.name;
    EXPECT_EQ(r.failure, c.failure) << c.name;
    EXPECT_FALSE(r.reason.empty()) << c.name;
  }
}

// A server that says nothing, or sends a byte now and then, would hold every
// later request for ever: after the stall limit the request ends with a
// reason. A reply that is merely late, within the limit, still arrives.
TEST(HttpClient, SilentAndTricklingServersEndAfterTheStallLimit) {
  struct Case {
    const char* name;
    ScriptedReply::Ending ending;
    size_t sentBytes;
    std::chrono::milliseconds delay;
    HttpFailure failure;
    std::string reason;
  };
  // The kind depends on how far the reply got: nothing at all is kNoAnswer, while a reply that
  // began and then fell below 64 bytes/s is kTooSlow. One byte every 200 ms is 5 bytes/s and far
  // below that. The last row waits 300 ms of the 2 s allowed and succeeds.
  const Case cases[] = {
      {"no reply at all", ScriptedReply::Ending::kComplete, 0, 1h, HttpFailure::kNoAnswer,
       Ru("нет ответа от сервера 2 с")},
      {"headers, then nothing", ScriptedReply::Ending::kStall, 0, 0ms, HttpFailure::kTooSlow,
       Ru("сервер передаёт меньше 64 байт/с уже 2 с")},
      {"a byte every 200 ms", ScriptedReply::Ending::kTrickle, 100, 0ms, HttpFailure::kTooSlow,
       Ru("сервер передаёт меньше 64 байт/с уже 2 с")},
      {"late but within the limit", ScriptedReply::Ending::kComplete, 0, 300ms, HttpFailure::kNone, ""},
  };
  for (const auto& c : cases) {
    RecordingServer server;
    ScriptedReply reply = Body(std::string(5000, 't'));
    reply.ending = c.ending;
    reply.sentBytes = c.sentBytes;
    reply.delay = c.delay;
    server.Script("/slow", reply);
    HttpClient client;
    client.SetStallLimit(2s);
    EXPECT_EQ(client.StallLimit(), 2s);

    auto pending = std::async(std::launch::async, [&] { return client.Get(server.base() + "/slow", "", 0); });
    // A client without a limit would wait for as long as the server holds out.
    if (pending.wait_for(60s) != std::future_status::ready) {
      client.Disconnect();
      ADD_FAILURE() << c.name << ": still waiting after a minute";
    }
    HttpResult r = pending.get();
    EXPECT_EQ(r.failure, c.failure) << c.name;
    EXPECT_EQ(r.reason, c.reason) << c.name;
    EXPECT_EQ(r.ok, c.failure == HttpFailure::kNone) << c.name;
    // Either the whole 5000 bytes or none: the trickling case has received at least part of its
    // body by the time it is ended, and that part is dropped.
    EXPECT_EQ(r.body.size(), r.ok ? 5000u : 0u) << c.name;
    // All three failing rows share this libcurl code, so only the failure kind and the reason
    // distinguish them.
    if (!r.ok) {
      EXPECT_EQ(r.curlCode, CURLE_OPERATION_TIMEDOUT) << c.name;
    }
  }
}
