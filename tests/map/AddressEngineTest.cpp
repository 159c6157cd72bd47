// The address lookup against the recording sink: when it asks, what it asks,
// and what reaches the message line and the traffic counter.
#include "common/Cp1251.h"
#include "map/AddressLookup.h"
#include "map/AddressService.h"
#include "map/MapBuild.h"
#include "map/MapEngineFixture.h"

namespace {

// What happens while the request is out.
enum class During { kNothing, kStop, kSupersede };

// The target every successful request must have. The ampersand, the space and the equals sign of
// the password are percent-encoded; sent raw, the ampersand would end the value and start a new
// key.
constexpr char kTarget[] = "/g/addr.pl?B=52.276246&L=104.281969&tel=89001234567&pass=p%26ss%20w%3D1";

// Runs the lookup alone, without a tile build around it, so that the sink's recorded calls hold
// only the lookup's own steps.
class AddressEngine : public MapEngineTest {
 protected:
  // Each call makes a new MapBuild on the fixture's sink, client and stop flag, so a build
  // superseded in one case does not carry over into the next. The deadline has to be set before
  // the lookup starts.
  void Lookup(std::chrono::milliseconds deadline = kAddressDeadline) {
    MapBuild build(sink, http, stopRequested);
    build.SetAddressDeadline(deadline);
    ShowAddress(build, 52.276246, 104.281969);
  }
};

TEST_F(AddressEngine, NoRequestUnlessEveryConditionHolds) {
  // Each case starts from a complete configuration and breaks a single condition, so a missing
  // request can only be due to that one.
  struct Case {
    const char* name;
    void (*change)(AddressInputs&);
  } const cases[] = {
      {"no service configured", [](AddressInputs& in) { in.base.clear(); }},
      {"phone not entered", [](AddressInputs& in) { in.phone = "80000000000"; }},
      {"no password", [](AddressInputs& in) { in.password.clear(); }},
      {"address unticked", [](AddressInputs& in) { in.wanted = false; }},
  };
  // The server would answer, so a request sent by mistake is recorded and found by the check after
  // the loop.
  server.Script("/g/addr.pl", {.body = "somewhere"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.Reset();
    ConfigureAddressService();
    c.change(sink.address);
    Lookup();
    // No message call is expected: without a request, the line keeps what it showed before.
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin", "read address"}));
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(AddressEngine, OnlyTheDesignNumberHoldsTheLookupBack) {
  struct Case {
    const char* phone;
    const char* target;  // nullptr: no request
  } const cases[] = {
      {"80000000000", nullptr},
      {"", "/g/addr.pl?B=52.276246&L=104.281969&tel=&pass=p%26ss%20w%3D1"},
      {"+7 900 123", "/g/addr.pl?B=52.276246&L=104.281969&tel=%2B7%20900%20123&pass=p%26ss%20w%3D1"},
  };
  server.Script("/g/addr.pl", {.body = "somewhere"});
  ConfigureAddressService();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phone);
    const size_t before = server.Requests().size();
    sink.address.phone = c.phone;
    Lookup();
    const auto requests = server.Requests();
    if (c.target == nullptr) {
      EXPECT_EQ(requests.size(), before);
    } else {
      ASSERT_EQ(requests.size(), before + 1);
      EXPECT_EQ(requests.back().target, c.target);
    }
  }
}

TEST_F(AddressEngine, TheReplyReachesTheMessageLineOnlyWhileTheBuildGoesOn) {
  // The traffic is counted in bytes as received, here 24 with both line ends, while the text shown
  // is joined into one line of 21.
  const std::string reply = Ru("ул. Ленина, 1\r\nИркутск\r\n");
  const std::string traffic = "traffic " + std::to_string(reply.size());
  // A stopped or superseded build still counts the bytes it received but does not show the text. A
  // failed lookup does neither.
  struct Case {
    const char* name;
    ScriptedReply reply;
    During during;
    std::vector<std::string> calls;
  } const cases[] = {
      {"a reply of several lines",
       {.body = reply},
       During::kNothing,
       {"begin", "read address", "message ", traffic, "message " + Ru("ул. Ленина, 1 Иркутск")}},
      {"a failed lookup leaves the line cleared",
       {.status = 404, .body = reply},
       During::kNothing,
       {"begin", "read address", "message "}},
      {"stopped", {.body = reply}, During::kStop, {"begin", "read address", "message ", traffic}},
      {"superseded", {.body = reply}, During::kSupersede, {"begin", "read address", "message ", traffic}},
  };
  ConfigureAddressService();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.Reset();
    // The stop case leaves this flag set, which would otherwise stop the case after it as well.
    stopRequested = false;
    server.Script("/g/addr.pl", c.reply);
    const size_t before = server.Requests().size();
    // The message line is cleared just before the request goes out.
    if (c.during == During::kStop) At("message", 1, [this] { stopRequested = true; });
    if (c.during == During::kSupersede) At("message", 1, [this] { sink.Supersede(); });
    Lookup();
    EXPECT_EQ(sink.calls, c.calls);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().target, kTarget) << "user texts cannot add query keys";
    EXPECT_EQ(requests.back().Header("user-agent"), kFormUserAgent);
  }
}

// A service that keeps sending, just fast enough for the client's rate floor,
// is given up at the lookup's deadline: nothing is shown or counted.
TEST_F(AddressEngine, ALookupThatTakesTooLongIsGivenUp) {
  ConfigureAddressService();
  server.Script("/g/addr.pl", AboveTheRateFloor());
  const auto start = std::chrono::steady_clock::now();
  Lookup(std::chrono::milliseconds(400));
  const auto took = std::chrono::steady_clock::now() - start;
  // The lower limit shows that the deadline ended the lookup and not an earlier error. The upper
  // one leaves a slow machine some room.
  EXPECT_GE(took, std::chrono::milliseconds(400));
  EXPECT_LT(took, std::chrono::seconds(3));
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin", "read address", "message "}));
  EXPECT_EQ(sink.traffic, 0);
}

}  // namespace
