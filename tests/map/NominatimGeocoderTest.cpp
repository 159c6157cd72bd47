/*
 * Checks address lookups by coordinates against a scripted local server that records the requests
 * it gets. A lookup runs from settings through the geocoder and the shared HTTP client to the
 * server, and comes back as a reply with a message or a reason. The geocoder takes its time from
 * the fixture, so waits of a second cost none; only the slow-server test also measures real time.
 * Since answers are kept and requests are spaced out, the tests vary the place or move the clock
 * before a lookup, and use the server's request count to tell a kept answer from a new one.
 */
#include <gtest/gtest.h>

#include <future>
#include <limits>
#include <vector>

#include "common/Cp1251.h"
#include "map/HttpClient.h"
#include "map/NominatimGeocoder.h"
#include "map/RecordingServer.h"
#include "map/TilePolicy.h"
#include "map/TileRequest.h"

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kIrkutsk[] =
    R"({"place_id":1,"lat":"52.2762","lon":"104.2819","display_name":"Иркутск, Иркутская область, Россия"})";

ScriptedReply Json(std::string body, int status = 200) {
  ScriptedReply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.contentType = "application/json; charset=utf-8";
  return reply;
}

// A clock that stands still until the geocoder sleeps, and then moves by exactly the sleep.
class NominatimTest : public ::testing::Test {
 protected:
  // A good answer is in place from the start. Scripting the same path again replaces it, which the
  // failure, stall and eviction tests rely on.
  NominatimTest() { server.Script("/nominatim/reverse", Json(kIrkutsk)); }

  // The settings point back into the fixture through the client pointer and the two lambdas, so a
  // geocoder made from them must not outlive the test. The tests keep theirs as locals.
  NominatimSettings Settings(const std::string& base) {
    NominatimSettings s;
    s.baseUrl = base;
    s.http = &http;
    s.userAgent = TileUserAgent("mailto:maps@example.org");
    s.now = [this] { return now; };
    // Returns at once, but moves the clock so that the geocoder sees its wait as served. The
    // recorded lengths let a test check the exact wait.
    s.sleep = [this](Clock::duration d) {
      sleeps.push_back(d);
      now += d;
    };
    return s;
  }
  AddressReply Lookup(NominatimGeocoder& g, double lat, double lon) { return g.Lookup({lat, lon, "", 0}, {}); }

  RecordingServer server;
  HttpClient http;
  // Starts far past the clock's epoch, so a default time point reads as long ago and not as just
  // now.
  Clock::time_point now{std::chrono::hours(1000)};
  std::vector<Clock::duration> sleeps;
};

}  // namespace

TEST_F(NominatimTest, AsksTheReverseFormAndShowsTheDisplayName) {
  struct Case {
    std::string base;
    double lat, lon;
    std::string target;
  };
  // The base works with or without its closing slash, and coordinates go out with six decimals
  // even when whole: 0 becomes 0.000000. Longitude 180 is still a valid place; 180.5 is refused in
  // a later test.
  const Case cases[] = {
      {"/nominatim/", 52.276246, 104.281969,
       "/nominatim/reverse?lat=52.276246&lon=104.281969&format=jsonv2&zoom=18&accept-language=ru"},
      {"/nominatim", -33.9, -70.5,
       "/nominatim/reverse?lat=-33.900000&lon=-70.500000&format=jsonv2&zoom=18&accept-language=ru"},
      {"/nominatim/", 0, 180,
       "/nominatim/reverse?lat=0.000000&lon=180.000000&format=jsonv2&zoom=18&accept-language=ru"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    NominatimGeocoder geocoder(Settings(server.base() + c.base));
    const AddressReply reply = Lookup(geocoder, c.lat, c.lon);
    EXPECT_TRUE(reply.ok) << reply.reason;
    EXPECT_FALSE(reply.fromCache);
    EXPECT_EQ(reply.message, Ru("Иркутск, Иркутская область, Россия"));
    // Traffic is the size of the body as sent, in UTF-8, where a Cyrillic letter takes two bytes;
    // the message is shorter, being in a one-byte code page.
    EXPECT_EQ(reply.trafficBytes, static_cast<int64_t>(std::string(kIrkutsk).size()));
    const RecordedRequest r = server.Requests().back();
    EXPECT_EQ(r.target, c.target);
    EXPECT_EQ(r.Header("user-agent"), TileUserAgent("mailto:maps@example.org"));
  }
}

TEST_F(NominatimTest, NeverSendsThePhoneNumberOrPassword) {
  // The shared client has just carried them in the original form.
  server.Script("/g/addr.pl", Json("street"));
  ASSERT_TRUE(http.Get(AddressUrl(server.base(), "52.276246", "104.281969", "89001234567", "s3cr3t"), "", 0).ok);
  NominatimGeocoder geocoder(Settings(server.base() + "/nominatim/"));
  ASSERT_TRUE(Lookup(geocoder, 52.276246, 104.281969).ok);
  const RecordedRequest r = server.Requests().back();
  // Makes sure the last request is the geocoder's own. Were it still the street request, the
  // search below would look at the wrong one.
  ASSERT_EQ(r.target.rfind("/nominatim/reverse?", 0), 0u);
  // The parameter names are searched for too, so a field sent with an empty value would also be
  // found. Header values count because one could repeat the earlier URL.
  for (const std::string secret : {"89001234567", "s3cr3t", "tel=", "pass="}) {
    EXPECT_EQ(r.target.find(secret), std::string::npos) << secret;
    for (const auto& [name, value] : r.headers) EXPECT_EQ(value.find(secret), std::string::npos) << name;
  }
}

TEST_F(NominatimTest, AtMostOneRequestASecond) {
  NominatimGeocoder geocoder(Settings(server.base() + "/nominatim/"));
  ASSERT_TRUE(Lookup(geocoder, 52.0, 104.0).ok);
  EXPECT_TRUE(sleeps.empty());
  // The gap runs from request to request: 300 ms have passed, so 700 ms remain. The latitudes
  // differ between lookups, since a kept answer would need no request and no wait.
  now += 300ms;
  ASSERT_TRUE(Lookup(geocoder, 53.0, 104.0).ok);
  ASSERT_EQ(sleeps.size(), 1u);
  EXPECT_EQ(sleeps[0], 700ms);
  now += 1500ms;
  ASSERT_TRUE(Lookup(geocoder, 54.0, 104.0).ok);
  EXPECT_EQ(sleeps.size(), 1u);
  // One millisecond short of the second, after the previous 1500 ms gap needed no wait: the limit
  // is exact, and unused time is not saved up.
  now += 999ms;
  ASSERT_TRUE(Lookup(geocoder, 55.0, 104.0).ok);
  ASSERT_EQ(sleeps.size(), 2u);
  EXPECT_EQ(sleeps[1], 1ms);
  EXPECT_EQ(server.Requests().size(), 4u);
}

TEST_F(NominatimTest, AnswersAreKeptForTheRunPerTenMetres) {
  NominatimGeocoder geocoder(Settings(server.base() + "/nominatim/"));
  struct Case {
    double lat, lon;
    bool fromCache;
  };
  // A degree of latitude is about 111 km, so 0.000016 is under 2 m and 0.000354 about 39 m. The
  // last case returns to the first place to show that the two answers fetched in between did not
  // displace it.
  const Case cases[] = {
      {52.276246, 104.281969, false}, {52.276246, 104.281969, true}, {52.276230, 104.281980, true},  // 2 m away
      {52.276200, 104.281969, true},                                                                 // 5 m south
      {52.276600, 104.281969, false},                                                                // 40 m north
      {52.276246, 104.282600, false},                                                                // 40 m east
      {52.276246, 104.281969, true},
  };
  size_t requests = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lat) + " " + std::to_string(c.lon));
    // Longer than the one-second gap, so no lookup here has to sleep, as the last check expects.
    now += 5s;
    const AddressReply reply = Lookup(geocoder, c.lat, c.lon);
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.fromCache, c.fromCache);
    EXPECT_EQ(reply.message, Ru("Иркутск, Иркутская область, Россия"));
    if (!c.fromCache) ++requests;
    EXPECT_EQ(server.Requests().size(), requests);
  }
  EXPECT_TRUE(sleeps.empty());
}

TEST_F(NominatimTest, FailuresGiveReasonsAndAreNotKept) {
  struct Case {
    std::string name;
    ScriptedReply reply;
    std::string inReason;
  };
  // The first five arrive with status 200 and fail on their content: an error text is passed on, a
  // missing or non-text name means no address, and anything but a JSON object is named as a JSON
  // fault. The last two fail on the status, although their body is valid JSON.
  const Case cases[] = {
      {"error reply", Json(R"({"error":"Unable to geocode"})"), "Unable to geocode"},
      {"no name", Json(R"({"place_id":1})"), Ru("нет адреса")},
      {"name not a text", Json(R"({"display_name":5})"), Ru("нет адреса")},
      {"not json", Json("<html>busy</html>"), "JSON"},
      {"array", Json("[]"), "JSON"},
      {"server error", Json("{}", 503), "503"},
      {"blocked", Json("{}", 403), "403"},
  };
  NominatimGeocoder geocoder(Settings(server.base() + "/nominatim/"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Script("/nominatim/reverse", c.reply);
    const size_t before = server.Requests().size();
    // Both attempts ask for the same place through the same geocoder, so a remembered failure
    // would leave the server one request short.
    for (int attempt = 0; attempt < 2; ++attempt) {
      now += 2s;
      const AddressReply reply = Lookup(geocoder, 10, 20);
      EXPECT_FALSE(reply.ok);
      EXPECT_TRUE(reply.message.empty());
      EXPECT_NE(reply.reason.find(c.inReason), std::string::npos) << reply.reason;
    }
    EXPECT_EQ(server.Requests().size(), before + 2);
  }
}

TEST_F(NominatimTest, OffUnlessABaseIsSetAndNoRequestForNoPlace) {
  NominatimGeocoder off(Settings(""));
  EXPECT_FALSE(Lookup(off, 52, 104).ok);
  NominatimGeocoder on(Settings(server.base() + "/nominatim/"));
  // NaN needs its own case because its comparisons are false: a test for below -90 or above 90
  // would let it through.
  for (double lat : {91.0, -91.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(Lookup(on, lat, 104).ok) << lat;
  }
  EXPECT_FALSE(Lookup(on, 10, 180.5).ok);
  EXPECT_TRUE(server.Requests().empty());
}

TEST(NominatimReply, DisplayNameBecomesOneCodePageLine) {
  struct Case {
    std::string body;
    bool ok;
    std::string name;
  };
  // Each line-break character becomes one space, so \r\n leaves two. Characters the code page
  // lacks become one question mark each, while the comma and space between them stay.
  const Case cases[] = {
      {kIrkutsk, true, Ru("Иркутск, Иркутская область, Россия")},
      {R"({"display_name":"Line one\nline two\r\nthree"})", true, "Line one line two  three"},
      {R"({"display_name":"東京, 日本"})", true, "??, ??"},
      {R"({"display_name":""})", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    std::string name, why;
    EXPECT_EQ(ParseNominatimReply(c.body, name, why), c.ok);
    EXPECT_EQ(name, c.name);
    // The reason is filled exactly when parsing fails.
    EXPECT_EQ(why.empty(), c.ok);
  }
}

// A lookup whose server is slow holds no other: an answer kept from before
// comes at once, and the slow request ends at the lookup's deadline.
TEST_F(NominatimTest, ASlowRequestHoldsNoOtherLookup) {
  NominatimGeocoder geocoder(Settings(server.base() + "/nominatim/"));
  ASSERT_TRUE(Lookup(geocoder, 52.0, 104.0).ok);
  ScriptedReply stalled = Json(kIrkutsk);
  stalled.ending = ScriptedReply::Ending::kStall;
  stalled.sentBytes = 5;
  server.Script("/nominatim/reverse", stalled);
  // Moved before the thread starts, because the clock and the sleep list have no lock. With the
  // gap already over, the slow lookup has no need to sleep and so to write to them.
  now += 5s;
  // The 1500 ms deadline passes in real time, as the fixture's clock stands still here. Being
  // declared after the geocoder, the future is destroyed first and waits for its thread, so an
  // early exit does not leave the thread with a dead geocoder.
  auto slow = std::async(std::launch::async, [&] { return geocoder.Lookup({53.0, 104.0, "", 0, 1500ms}, {}); });
  // The first lookup made request one, so a second means the slow one is in flight before the
  // timing starts.
  ASSERT_TRUE(server.WaitForRequests(2, 5s));
  const auto start = Clock::now();
  const AddressReply kept = Lookup(geocoder, 52.0, 104.0);
  // Well under the 1500 ms deadline: a lookup queued behind the slow one would take longer.
  EXPECT_LT(Clock::now() - start, 500ms);
  EXPECT_TRUE(kept.fromCache);
  ASSERT_EQ(slow.wait_for(5s), std::future_status::ready);
  const AddressReply late = slow.get();
  EXPECT_FALSE(late.ok);
  // The reason gives whole seconds, so 1500 ms reads as 2.
  EXPECT_EQ(late.reason, Ru("Служба адресов: истекло время ожидания (ответ сервера не пришёл целиком за 2 с)"));
}

// The run's memory of answers is bounded by count and by bytes, the least
// recently used going first; an answer too large to keep is shown all the same.
TEST_F(NominatimTest, KeptAnswersAreBoundedAndTheLeastRecentlyUsedGoFirst) {
  NominatimSettings settings = Settings(server.base() + "/nominatim/");
  // Both limits are small enough to be hit in turn. With two answers kept, the third pushes out
  // the one not used since. Later 201 bytes are one over the limit and are not kept, and 150 + 60
  // = 210 bytes exceed 200, so the 150 go and must be asked for again.
  settings.maxAnswers = 2;
  settings.maxAnswerBytes = 200;
  NominatimGeocoder geocoder(settings);
  struct Case {
    const char* name;
    double lat;
    std::string displayName;  // ASCII, so its cp1251 size is its length
    bool fromCache;
  } const cases[] = {
      {"first", 10, "a", false},
      {"second", 20, "b", false},
      {"first again, now the most recent", 10, "a", true},
      {"a third pushes out the second", 30, "c", false},
      {"first still kept", 10, "a", true},
      {"second asked again", 20, "b", false},
      {"too large to keep", 40, std::string(201, 'x'), false},
      {"and so asked again", 40, std::string(201, 'x'), false},
      {"150 bytes push out the rest", 50, std::string(150, 'y'), false},
      {"which now goes over the bytes with another", 60, std::string(60, 'z'), false},
      {"the 150 went first", 50, std::string(150, 'y'), false},
  };
  size_t requests = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Script("/nominatim/reverse", Json(R"({"display_name":")" + c.displayName + R"("})"));
    now += 5s;
    const AddressReply reply = Lookup(geocoder, c.lat, 104.0);
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.message, c.displayName);
    EXPECT_EQ(reply.fromCache, c.fromCache);
    if (!c.fromCache) ++requests;
    EXPECT_EQ(server.Requests().size(), requests);
  }
}
