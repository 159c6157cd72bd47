// The address lookup with a Nominatim-compatible service chosen: what it asks,
// what reaches the message line, its pace and its memory across builds, and
// that the tracker's phone number and password never leave for it.
#include <chrono>

#include "common/Cp1251.h"
#include "map/AddressLookup.h"
#include "map/MapBuild.h"
#include "map/MapEngineFixture.h"
#include "map/NominatimGeocoder.h"
#include "map/TilePolicy.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kContact[] = "mailto:maps@example.org";
constexpr char kReverse[] = "/nominatim/reverse";
// The latitude and longitude of Lookup's defaults with six decimals, then fixed parameters. The
// tests compare the whole string, so a changed order or one extra parameter fails them.
constexpr char kTarget[] = "/nominatim/reverse?lat=52.276246&lon=104.281969&format=jsonv2&zoom=18&accept-language=ru";

class GeocoderEngine : public MapEngineTest {
 protected:
  // The geocoder gets its clock and its sleep from this fixture: a sleep only adds to slept and
  // moves now on, so the tests of the pace take no real time. now and slept are declared before
  // geocoder and so exist before the lambdas can use them.
  GeocoderEngine()
      : geocoder(NominatimSettings{server.base() + "/nominatim", &http, TileUserAgent(kContact), [this] { return now; },
                                   [this](Clock::duration d) {
                                     slept += d;
                                     now += d;
                                   }}) {
    ConfigureAddressService();
    server.Script(kReverse, {.body = R"({"display_name": "Иркутск, улица Ленина, 1"})"});
  }
  // Each call is a build of its own, but all share one geocoder, which is how its memory and its
  // pace carry over from build to build.
  void Lookup(double latitude = 52.276246, double longitude = 104.281969) {
    MapBuild build(sink, http, stopRequested);
    build.SetGeocoder(&geocoder);
    ShowAddress(build, latitude, longitude);
  }

  Clock::time_point now{};
  Clock::duration slept{};
  NominatimGeocoder geocoder;
};

TEST_F(GeocoderEngine, AsksForThePositionAloneAndShowsTheName) {
  Lookup();

  const std::vector<RecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, kTarget);
  EXPECT_EQ(requests[0].Header("user-agent"), TileUserAgent(kContact));
  // The exact target above leaves no room for the phone number or the password in the query, so
  // only the headers are left to search.
  for (const auto& [name, value] : requests[0].headers) {
    EXPECT_EQ(value.find("89001234567"), std::string::npos) << name;
    EXPECT_EQ(value.find("p&ss"), std::string::npos) << name;
  }
  EXPECT_EQ(sink.calls.back(), "message " + Ru("Иркутск, улица Ленина, 1"));
  EXPECT_GT(sink.traffic, 0);
}

TEST_F(GeocoderEngine, NeedsNeitherPhoneNorPasswordButTheTick) {
  sink.address.phone = "80000000000";
  sink.address.password.clear();
  sink.address.base.clear();
  Lookup();
  EXPECT_EQ(server.Requests().size(), 1u);

  sink.Reset();
  sink.address.wanted = false;
  // Another position than before: an answer from the geocoder's memory cannot be the reason why
  // the count stays at 1.
  Lookup(10, 20);
  EXPECT_EQ(server.Requests().size(), 1u) << "unticked, nothing is asked";
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin", "read address"}));
}

TEST_F(GeocoderEngine, APositionWithinTenMetresIsAnsweredFromTheRunsMemory) {
  Lookup();
  sink.Reset();
  Lookup(52.276226, 104.281989);  // about 2 m away
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(sink.calls.back(), "message " + Ru("Иркутск, улица Ленина, 1"));
}

TEST_F(GeocoderEngine, ASecondPlaceWithinASecondWaitsItsTurn) {
  Lookup();
  // Of the one second between requests 300 ms have passed, so the geocoder has to sleep the other
  // 700 ms.
  now += std::chrono::milliseconds(300);
  Lookup(52.3, 104.3);
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(slept, std::chrono::milliseconds(700));
}

TEST_F(GeocoderEngine, AFailedLookupSaysWhy) {
  server.Script(kReverse, {.status = 503});
  Lookup();
  EXPECT_EQ(sink.calls.back(), "message " + Ru("Служба адресов: сервер ответил ошибкой HTTP 503"));
}

}  // namespace
