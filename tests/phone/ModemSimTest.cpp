// The simulated modem itself: its command interpreter, the tracker it plays,
// its control protocol and the program around it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "ControlServer.h"
#include "ModemCore.h"
#include "SimulatedModem.h"
#include "TrackerRoute.h"
#include "Ucs2Body.h"
#include "common/Cp1251.h"
#include "phone/ComPort.h"
#include "phone/ReportForms.h"
#include "phone/SMSUnit.h"
#include "phone/SmsHeader.h"
#include "phone/TrackerMessage.h"
#include "phone/TrackerReport.h"
#include "phone/Ucs2.h"

namespace {

using namespace modem_sim;
using namespace std::chrono_literals;

// Feed hands back its output as a sequence of replies. Joining them lets a test compare the whole
// exchange, however the core divides it.
std::string FeedOne(ModemCore& core, const std::string& bytes) {
  std::string all;
  for (const auto& reply : core.Feed(bytes)) all += reply;
  return all;
}

// The cases share one core and run in order, so each starts from the state the last one left: cell
// 5 turns from unread to read and is then deleted, and echo stays off from ATE0 until ATE1. Moving
// a case changes what the ones after it should expect.
TEST(ModemCore, AnswersCommandsLikeATextModeModem) {
  ModemCore core;
  // One filled cell out of 20 is what makes the answer to AT+CPMS read 1,20, and 21 is the first
  // index past the end.
  core.StoreAt(Memory::kPhone, 5, {"+7", "24/05/17,14:22:33+12", "Hi", false});
  struct Case {
    std::string sent, reply;
  } cases[] = {
      {"AT\r", "AT\r\r\nOK\r\n"},
      {"\nat\r", "at\r\r\nOK\r\n"},  // a stray LF after the previous CR
      {"AT+FOO\r", "AT+FOO\r\r\nERROR\r\n"},
      {"AT+CPMS=\"XX\"\r", "AT+CPMS=\"XX\"\r\r\n+CMS ERROR: 302\r\n"},
      {"AT+CPMS=\"ME\"\r", "AT+CPMS=\"ME\"\r\r\n+CPMS: 1,20,1,20,1,20\r\n\r\nOK\r\n"},
      {"AT+CMGR=5\r", "AT+CMGR=5\r\r\n+CMGR: \"REC UNREAD\",\"+7\",,\"24/05/17,14:22:33+12\"\r\nHi\r\n\r\nOK\r\n"},
      {"AT+CMGR=5\r", "AT+CMGR=5\r\r\n+CMGR: \"REC READ\",\"+7\",,\"24/05/17,14:22:33+12\"\r\nHi\r\n\r\nOK\r\n"},
      {"AT+CMGD=5\r", "AT+CMGD=5\r\r\nOK\r\n"},
      {"AT+CMGR=5\r", "AT+CMGR=5\r\r\n+CMS ERROR: 321\r\n"},
      {"AT+CMGD=21\r", "AT+CMGD=21\r\r\n+CMS ERROR: 321\r\n"},
      {"ATE0\r", "ATE0\r\r\nOK\r\n"},
      {"AT\r", "\r\nOK\r\n"},
      {"AT+CMGS=\"+7123\"\r", "\r\n> "},
      {"two\r\nlines\x1a", "\r\n+CMGS: 1\r\n\r\nOK\r\n"},
      {"ATE1\rAT+CMGS=\"1\"\rabc\x1b",
       "\r\nOK\r\nAT+CMGS=\"1\"\r\r\n> abc\r\nOK\r\n"},  // ATE1 itself is not echoed; ESC cancels
      {"AT+CMGF=0\rAT+CMGR=1\r", "AT+CMGF=0\r\r\nOK\r\nAT+CMGR=1\r\r\n+CMS ERROR: 321\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(FeedOne(core, c.sent), c.reply) << c.sent;
  // The message cancelled with ESC must not be recorded, so only the one ended by 0x1A counts. The
  // check also guards the indexing below.
  ASSERT_EQ(core.Sent().size(), 1u);
  EXPECT_EQ(core.Sent()[0].number, "+7123");
  EXPECT_EQ(core.Sent()[0].text, "two\r\nlines");
}

TEST(ModemCore, CommandsSplitAcrossReadsAndOverrides) {
  ModemCore core;
  // Without its CR a command gives no output at all, not even an echo. The echo comes with the
  // answer once the line is complete.
  EXPECT_EQ(FeedOne(core, "AT+CS"), "");
  EXPECT_EQ(FeedOne(core, "MP=49,167,0,0\r"), "AT+CSMP=49,167,0,0\r\r\nOK\r\n");
  // The override is given in lower case and without arguments, yet has to match the upper-case
  // command with its parameters.
  core.SetReplyOverride("at+csmp", "\r\nERROR\r\n");
  EXPECT_EQ(FeedOne(core, "AT+CSMP=49,167,0,0\r"), "AT+CSMP=49,167,0,0\r\r\nERROR\r\n");
  // An empty override silences the command completely: even the echo is dropped, while the ERROR
  // override above keeps it.
  core.SetReplyOverride("AT+CMGD", "");
  EXPECT_EQ(FeedOne(core, "AT+CMGD=1\r"), "");
  // Commands are logged even when an override answers them, and the one that came in two pieces is
  // logged once, whole.
  EXPECT_EQ(core.Commands(), (std::vector<std::string>{"AT+CSMP=49,167,0,0", "AT+CSMP=49,167,0,0", "AT+CMGD=1"}));
}

TEST(ModemCore, FullHeaderNamesTheCodingWhenSwitchedOn) {
  ModemCore core;
  const std::string stamp = "24/05/17,14:22:33+12";
  core.StoreAt(Memory::kSim, 1, {"+7", stamp, "Hi", false});
  // The last flag marks the body as UCS2 written in hex. Its 8 digits stand for 4 octets, so the
  // full header ends in 4, while "Hi" ends in 2 for its two characters.
  core.StoreAt(Memory::kSim, 2, {"8916", stamp, "041F0440", false, true});
  // Good for a first read only: reading a cell turns REC UNREAD into REC READ, so the later reads
  // of cell 1 spell their header out.
  const std::string shortHeader = "\r\n+CMGR: \"REC UNREAD\",\"+7\",,\"" + stamp + "\"";
  struct Case {
    std::string sent, reply;
    SmsCoding coding;
  } cases[] = {
      {"AT+CSDH?\r", "AT+CSDH?\r\r\n+CSDH: 0\r\n\r\nOK\r\n", SmsCoding::kUnknown},
      {"AT+CMGR=1\r", "AT+CMGR=1\r" + shortHeader + "\r\nHi\r\n\r\nOK\r\n", SmsCoding::kUnknown},
      {"AT+CSDH=1\r", "AT+CSDH=1\r\r\nOK\r\n", SmsCoding::kUnknown},
      {"AT+CSDH?\r", "AT+CSDH?\r\r\n+CSDH: 1\r\n\r\nOK\r\n", SmsCoding::kUnknown},
      {"AT+CMGR=1\r",
       "AT+CMGR=1\r\r\n+CMGR: \"REC READ\",\"+7\",,\"" + stamp +
           "\",145,4,0,0,\"+79168999100\",145,2\r\nHi\r\n\r\nOK\r\n",
       SmsCoding::kGsm7},
      // A national number, and a UCS2 body whose length counts octets.
      {"AT+CMGR=2\r",
       "AT+CMGR=2\r\r\n+CMGR: \"REC UNREAD\",\"8916\",,\"" + stamp +
           "\",129,4,0,8,\"+79168999100\",145,4\r\n041F0440\r\n\r\nOK\r\n",
       SmsCoding::kUcs2},
      {"AT+CSDH=2\r", "AT+CSDH=2\r\r\nERROR\r\n", SmsCoding::kUnknown},
      {"AT+CSDH=0\r", "AT+CSDH=0\r\r\nOK\r\n", SmsCoding::kUnknown},
      {"AT+CMGR=1\r", "AT+CMGR=1\r\r\n+CMGR: \"REC READ\",\"+7\",,\"" + stamp + "\"\r\nHi\r\n\r\nOK\r\n",
       SmsCoding::kUnknown},
  };
  for (const auto& c : cases) {
    const std::string reply = FeedOne(core, c.sent);
    EXPECT_EQ(reply, c.reply) << c.sent;
    // The coding comes from the fourth field after the time stamp, 0 for GSM 7-bit and 8 for UCS2.
    // Replies without that field, the short header among them, must give kUnknown.
    EXPECT_EQ(CodingFromReply(reply), c.coding) << c.sent;
  }
}

TEST(ModemCore, ReadsWithTheFullHeaderParseAsBefore) {
  ModemCore core;
  // No AT+CPMS is sent before the read, so this relies on a new core having the SIM memory
  // selected.
  core.StoreAt(Memory::kSim, 1, {"+79161234567", "24/05/17,14:22:33+12", "first\r\nsecond", false});
  FeedOne(core, "AT+CSDH=1\r");
  const ReadSmsResult r = ReadResultFromReply(FeedOne(core, "AT+CMGR=1\r"));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.sender, "+79161234567");
  EXPECT_EQ(r.timeStamp, "24/05/17,14:22:33+12");
  // The parsed text stops at the first line break. The whole body has to be taken from the cleaned
  // reply, as the next check does.
  EXPECT_EQ(r.text, "first");
  EXPECT_EQ(BodyFromReply(r.cleaned), "first\r\nsecond");
}

// The surrogate pair follows from the UTF-16 rule: F0 9F 98 80 is U+1F600, which less 0x10000 is
// 0xF600. Its upper ten bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
TEST(Ucs2Body, EncodesUtf8AndRefusesWhatIsNone) {
  const struct {
    const char* name;
    std::string utf8;
    bool ok;
    std::string hex;
  } cases[] = {
      {"Cyrillic", "Привет", true, "041F04400438043204350442"},
      {"ASCII", "lat:1", true, "006C00610074003A0031"},
      {"beyond 16 bits: a surrogate pair", "A\xF0\x9F\x98\x80", true, "0041D83DDE00"},
      {"empty", "", true, ""},
      {"a byte that starts nothing", "a\xFF", false, ""},
      {"overlong", "\xC0\x80", false, ""},
      {"a surrogate written as UTF-8", "\xED\xA0\x80", false, ""},
      {"cut sequence", "\xE2\x82", false, ""},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, ""},
  };
  for (const auto& c : cases) {
    // Filled beforehand so that a refused or empty input is seen to clear the output rather than
    // leave the old text in it.
    std::string hex = "left over";
    EXPECT_EQ(Ucs2HexFromUtf8(c.utf8, hex), c.ok) << c.name;
    EXPECT_EQ(hex, c.hex) << c.name;
  }
  // What the simulated modem encodes, Plover decodes.
  std::string hex, text;
  ASSERT_TRUE(Ucs2HexFromUtf8("Баланс: 100 руб.", hex));
  ASSERT_TRUE(DecodeUcs2Hex(hex, text));
  // The decoder does not return UTF-8, so the literal goes through Ru to be compared in the same
  // encoding.
  EXPECT_EQ(text, Ru("Баланс: 100 руб."));
}

TEST(TrackerRoute, EveryLayoutReadsBackAsTheRoutePoint) {
  TrackerRoute route;
  for (int step = 0; step < 6; ++step) {
    // The report of each step must describe PointAt of that step, so NextReport is called exactly
    // once per pass.
    RoutePoint point = route.PointAt(step);
    std::string text = route.NextReport();
    TrackerReport report = ParseTrackerReport(text);
    // Stops here on a failed parse, since std::stod throws on a string that holds no number.
    ASSERT_TRUE(report.ok) << text;
    // Degrees, minutes and seconds to two decimals lose at most 0.005 of a second, about 0.0000014
    // of a degree, which is well inside this margin.
    EXPECT_NEAR(std::stod(report.lat), point.lat, 1e-5) << text;
    EXPECT_NEAR(std::stod(report.lon), point.lon, 1e-5) << text;
  }
  // For the latitude, 0.753428 of a degree is 45.20568 minutes, and 0.20568 of a minute is 12.34
  // seconds.
  EXPECT_EQ(FormatReport(2, {55.753428, 37.612686}),
            "Latitude = 55 45 12.34 N Longitude = 037 36 45.67 E Speed = 012.5 km/h");
  EXPECT_EQ(FormatReport(3, {52.276247, 104.281808}), "Device Over !/52 16 34.49N,104 16 54.51E,Speed:10km Last:");
  EXPECT_EQ(FormatReport(1, {55.753428, 37.612686}), "TR101 GPS fix 55.753428,37.612686 ok");
  // Seconds that round up carry into the minutes.
  EXPECT_EQ(FormatReport(3, {10.0 + 59.999999 / 3600, 20.0}).substr(0, 25), "Device Over !/10 01 00.00");
}

TEST(TrackerRoute, TheNewFormsAsTodaysTrackersWriteThem) {
  const RoutePoint moscow{55.753428, 37.612686};
  const ReportDetails fix{true, "24/05/17,14:22:33"};
  // Each form says in its own way that there is no fix: layout 4 puts V before the latitude, 5
  // writes GPS:V, 6 adds F0 at the end, 7 writes Fix: V and 8 begins with Last:.
  const ReportDetails lost{false, "24/05/17,14:22:33"};
  const struct {
    int layout;
    RoutePoint point;
    ReportDetails details;
    std::string text;
  } cases[] = {
      {4, moscow, fix, "http://maps.google.com/maps?q=55.753428,37.612686"},
      {4, moscow, lost, "http://maps.google.com/maps?q=V55.753428,37.612686"},
      {5,
       {40.93956, -8.539},
       fix,
       "http://maps.google.com/maps?q=N40.93956%2cW008.53900 ID:123456 ACC:OFF GPS:A Speed:12.50KM/H 24-05-17 "
       "14:22:33"},
      {5, moscow, lost,
       "http://maps.google.com/maps?q=N55.75343%2cE037.61269 ID:123456 ACC:OFF GPS:V Speed:12.50KM/H 24-05-17 "
       "14:22:33"},
      {6, moscow, fix, "Lat:N55.753428,Lon:E37.612686,Course:42.20,Speed:12.5000,DateTime:24-05-17 14:22"},
      {6,
       {-33.899994, 151.209297},
       lost,
       "Lat:S33.899994,Lon:E151.209297,Course:42.20,Speed:12.5000,DateTime:24-05-17 14:22,F0"},
      {7, moscow, fix, "Lat: +55.75343\r\nLong: +37.61269\r\nSpeed: 12\r\nFix: A"},
      {7, {-33.899994, -70.5}, lost, "Lat: -33.89999\r\nLong: -70.50000\r\nSpeed: 12\r\nFix: V"},
      {8, moscow, fix, "lat:55.753428 long:37.612686 speed:12.50 T:24/05/17 14:22"},
      {8, moscow, lost, "Last: lat:55.753428 long:37.612686 speed:12.50 T:24/05/17 14:22"},
      {2, {-33.899994, -0.127758}, fix, "Latitude = 33 53 59.98 S Longitude = 000 07 39.93 W Speed = 012.5 km/h"},
      {3, {-33.899994, 151.209297}, fix, "Device Over !/33 53 59.98S,151 12 33.47E,Speed:10km Last:"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatReport(c.layout, c.point, c.details), c.text) << c.layout;
}

// Every form, in every quarter of the globe, with and without a fix, reads
// back through Plover's own reading as the point the tracker meant.
TEST(TrackerRoute, EveryFormReadsBackWithItsHemispheresAndFix) {
  // One centre for each pair of signs: north-east, south-east, north-west and south-west.
  const RoutePoint centres[] = {
      {55.753428, 37.612686}, {-33.899994, 151.209297}, {51.50735, -0.127758}, {-33.44889, -70.669265}};
  // The bound is inclusive, so raising kReportLayouts brings a new layout under this test without
  // a change here.
  for (int layout = 4; layout <= kReportLayouts; ++layout) {
    for (const RoutePoint& centre : centres) {
      for (bool fix : {true, false}) {
        // A new route for every combination, so that its first report belongs to PointAt(0).
        TrackerRoute route(layout);
        route.SetCentre(centre);
        route.SetFix(fix);
        const RoutePoint point = route.PointAt(0);
        const std::string text = route.NextReport();
        SCOPED_TRACE(text);
        const FurtherReport r = ParseFurtherReport(text);
        ASSERT_TRUE(r.ok);
        // Layouts 5 and 7 write five decimals, which can shift a coordinate by up to 0.000005. For
        // example, 55.753428 is written as 55.75343.
        EXPECT_NEAR(r.latitude, point.lat, 1e-5);
        EXPECT_NEAR(r.longitude, point.lon, 1e-5);
        EXPECT_EQ(r.currentFix, fix);
        // A plain link writes no sign for the north and the east: those stay unknown.
        if (r.hemispheres.lat != 0 || point.lat < 0) {
          // A southern point must come back as 'S' in every form. For a northern one no letter is
          // accepted too, but a letter that is given must be 'N'.
          EXPECT_EQ(r.hemispheres.lat, point.lat < 0 ? 'S' : 'N');
        }
        if (r.hemispheres.lon != 0 || point.lon < 0) {
          EXPECT_EQ(r.hemispheres.lon, point.lon < 0 ? 'W' : 'E');
        }
      }
    }
  }
}

TEST(TrackerRoute, SmsTimeHasTheModemLayout) {
  std::string stamp = CurrentSmsTime();
  // The length is that of a stamp such as 24/05/17,14:22:33+12: eight characters of date, a comma,
  // eight of time, then a sign and two digits. Only fixed positions are checked, because the value
  // depends on the clock.
  ASSERT_EQ(stamp.size(), 20u) << stamp;
  EXPECT_EQ(stamp[2], '/');
  EXPECT_EQ(stamp[8], ',');
  EXPECT_TRUE(stamp[17] == '+' || stamp[17] == '-');
}

ModemSimOptions TrackerOptions() {
  ModemSimOptions options;
  // Only a text sent to this number is answered with a report.
  options.trackerNumber = "+79990000001";
  options.trackerDelayMs = 100;
  options.layout = 2;
  return options;
}

// The base fixture takes the modem's options in its constructor, so a modem with other options
// needs a class of its own.
class TrackerSimTest : public SimulatedModemTest {
 protected:
  TrackerSimTest() : SimulatedModemTest(TrackerOptions()) {}
};

TEST_F(TrackerSimTest, TrackerAnswersATextSentToItWithAReport) {
  ComPort port(300ms);
  ASSERT_TRUE(port.OpenPort(kPortNumber));
  ASSERT_TRUE(port.ConfigurePort(9600));
  // Goes out first, so that a report wrongly sent in answer to it could show up in the count of
  // one below.
  EXPECT_TRUE(SendSms(port, "+79161234567", "to someone else", 20));
  EXPECT_TRUE(SendSms(port, "+79990000001", "WHERE", 20));
  // Polls for up to about five seconds and stops as soon as a cell fills, because the report
  // arrives some time after SendSms has returned. The assertion that follows catches a wait that
  // ran out.
  for (int i = 0; i < 50 && sim_.Used(Memory::kSim) == 0; ++i) std::this_thread::sleep_for(100ms);
  ASSERT_EQ(sim_.Used(Memory::kSim), 1);
  ReadSmsResult r = ReadSms(port, 1, 20);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.sender, "+79990000001");
  EXPECT_EQ(r.text.substr(0, 11), "Latitude = ");
  EXPECT_TRUE(ParseTrackerReport(r.text).ok);
}

// Keeps the number and delay of the plain tracker and changes only the form and the coding.
ModemSimOptions Ucs2TrackerOptions() {
  ModemSimOptions options = TrackerOptions();
  options.layout = 7;
  options.ucs2Reports = true;
  return options;
}

class Ucs2TrackerSimTest : public SimulatedModemTest {
 protected:
  Ucs2TrackerSimTest() : SimulatedModemTest(Ucs2TrackerOptions()) {}
};

// The whole way of a UCS2 reply in labelled lines: the full header names the
// coding, the body decodes, and its lines give the tracker's position.
TEST_F(Ucs2TrackerSimTest, AUcs2ReplyInLinesReadsAsThePosition) {
  ComPort port(300ms);
  ASSERT_TRUE(port.OpenPort(kPortNumber));
  ASSERT_TRUE(port.ConfigurePort(9600));
  // Has to come before the read: with the short header the reply names no coding, and the UCS2
  // check below would get kUnknown.
  ASSERT_TRUE(SetFullHeader(port, true, 20));
  EXPECT_TRUE(SendSms(port, "+79990000001", "WHERE#", 20));
  for (int i = 0; i < 50 && sim_.Used(Memory::kSim) == 0; ++i) std::this_thread::sleep_for(100ms);
  ASSERT_EQ(sim_.Used(Memory::kSim), 1);
  const ReadSmsResult r = ReadSms(port, 1, 20);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(CodingFromReply(r.cleaned), SmsCoding::kUcs2);
  std::string body;
  ASSERT_TRUE(DecodeUcs2Hex(BodyFromReply(r.cleaned), body));
  // Layout 7 puts each value on a line of its own, so the first line holds the latitude alone and
  // the position needs the whole body as well.
  const std::string firstLine = body.substr(0, body.find('\r'));
  EXPECT_EQ(firstLine, "Lat: +55.75343");
  const TrackerPosition p = ReadTrackerPosition(firstLine, body, true);
  ASSERT_TRUE(p.ok) << body;
  EXPECT_EQ(p.kind, ReportKind::kFurther);
  // Layout 7 sends five decimals and the reading gives six, hence the closing zero where the route
  // itself has 55.753428.
  EXPECT_EQ(p.lat, "55.753430");
  EXPECT_EQ(p.lon, "37.612690");
  EXPECT_EQ(p.hemispheres.lat, 'N');
  EXPECT_EQ(p.hemispheres.lon, 'E');
}

class FullHeaderSimTest : public SimulatedModemTest {};

TEST_F(FullHeaderSimTest, AModemThatRefusesTheFullHeaderGivesTheShortOne) {
  std::string hex;
  ASSERT_TRUE(Ucs2HexFromUtf8("Привет", hex));
  // The cell is marked as UCS2, so the kUnknown expected below comes from the short header and not
  // from the way the message was stored.
  sim_.Store(Memory::kSim, {"+7", "24/05/17,14:22:33+12", hex, false, true});
  // Set before the port is used, so that the request for the full header is the command refused.
  sim_.SetReplyOverride("AT+CSDH", "\r\nERROR\r\n");
  ComPort port(300ms);
  ASSERT_TRUE(port.OpenPort(kPortNumber));
  ASSERT_TRUE(port.ConfigurePort(9600));
  EXPECT_FALSE(SetFullHeader(port, true, 20));
  const ReadSmsResult r = ReadSms(port, 1, 20);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(CodingFromReply(r.cleaned), SmsCoding::kUnknown);
  EXPECT_EQ(r.text, "041F04400438043204350442");  // taken as it is, as before
}

// No text is sent to this tracker: the interval alone makes it report.
ModemSimOptions PeriodicOptions() {
  ModemSimOptions options;
  options.reportEverySeconds = 1;
  return options;
}

class PeriodicSimTest : public SimulatedModemTest {
 protected:
  PeriodicSimTest() : SimulatedModemTest(PeriodicOptions()) {}
};

TEST_F(PeriodicSimTest, ReportsArriveOnTheirOwn) {
  for (int i = 0; i < 50 && sim_.Used(Memory::kSim) < 2; ++i) std::this_thread::sleep_for(100ms);
  // At least two, not exactly two, since another report may arrive between the wait and this
  // check.
  EXPECT_GE(sim_.Used(Memory::kSim), 2);
  auto first = sim_.Cell(Memory::kSim, 1);
  auto second = sim_.Cell(Memory::kSim, 2);
  // An empty cell gives no value, so both are checked before they are dereferenced.
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->body, second->body);  // the tracker moves along its route
}

TEST(ControlProtocol, PercentEncodingRoundTripsAnyBytes) {
  std::string bytes = "a b%\r\n\xCF\xF0";
  // Added separately because a string built from a literal would end at the first zero byte.
  bytes += '\0';
  EXPECT_EQ(PercentEncode(bytes), "a%20b%25%0D%0A%CF%F0%00");
  EXPECT_EQ(PercentDecode(PercentEncode(bytes)), bytes);
  EXPECT_EQ(PercentDecode(PercentEncode("")), "");
}

class ControlSimTest : public SimulatedModemTest {};

TEST_F(ControlSimTest, RequestsDriveTheModem) {
  // The answer carries the index of the cell that was filled. The escaped bytes are stored as they
  // are, with no change of encoding.
  EXPECT_EQ(HandleControlLine(sim_, "STORE ME +7916 24/05/17,14:22:33+12 %CF%F0%0D%0Ax"), "OK 1\n");
  auto cell = sim_.Cell(Memory::kPhone, 1);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->body, "\xCF\xF0\r\nx");
  // CELL writes the number, time and body in the order and escaping that STORE takes them, and
  // ends with a line of its own for OK.
  EXPECT_EQ(HandleControlLine(sim_, "CELL ME 1"), "+7916 24/05/17,14:22:33+12 %CF%F0%0D%0Ax\nOK\n");
  EXPECT_EQ(HandleControlLine(sim_, "CELL ME 2"), "ERR empty\n");
  EXPECT_EQ(HandleControlLine(sim_, "STORE XX a b c"), "ERR unknown request\n");
  EXPECT_EQ(HandleControlLine(sim_, "SILENT on"), "OK\n");
  EXPECT_EQ(HandleControlLine(sim_, "ERROR AT+CSMP %0D%0AERROR%0D%0A"), "OK\n");
  EXPECT_EQ(HandleControlLine(sim_, "LATE x"), "OK\n");  // no delay from a bad number
  EXPECT_EQ(HandleControlLine(sim_, "CLEAR"), "OK\n");
  EXPECT_EQ(HandleControlLine(sim_, "SENT"), "OK\n");
  EXPECT_EQ(HandleControlLine(sim_, "REPORT"), "OK 1\n");
  // ZZ is not hexadecimal, so std::stoi throws, and the answer repeats the exception's text, which
  // is the standard library's own wording.
  EXPECT_EQ(HandleControlLine(sim_, "STORE SM +7 - %ZZ"), "ERR stoi\n");
}

TEST_F(ControlSimTest, RequestsChooseTheTrackersFormAndCoding) {
  EXPECT_EQ(HandleControlLine(sim_, "LAYOUT 9"), "ERR no such layout\n");
  // A number must use up its whole word: 1x is refused although it begins with a digit.
  EXPECT_EQ(HandleControlLine(sim_, "ROUTE 1x 2"), "ERR not a number\n");
  // A refused text takes up no cell, which is why the first report further down still gets index
  // 1.
  EXPECT_EQ(HandleControlLine(sim_, "STORE16 SM +7 - %FF"), "ERR not UTF-8\n");
  // LAYOUT, FIX and ROUTE only set up the tracker. They come before REPORT because it is REPORT
  // that writes the message from them.
  EXPECT_EQ(HandleControlLine(sim_, "LAYOUT 6"), "OK\n");
  EXPECT_EQ(HandleControlLine(sim_, "FIX off"), "OK\n");
  EXPECT_EQ(HandleControlLine(sim_, "ROUTE -33.9 -70.6"), "OK\n");
  EXPECT_EQ(HandleControlLine(sim_, "REPORT"), "OK 1\n");
  auto report = sim_.Cell(Memory::kSim, 1);
  ASSERT_TRUE(report);
  EXPECT_FALSE(report->ucs2);
  const FurtherReport r = ParseFurtherReport(report->body);
  ASSERT_TRUE(r.ok) << report->body;
  // ROUTE sets a centre, and the report gives a point of the route near it, so the margins are
  // hundredths of a degree and not the 1e-5 used for an exact point.
  EXPECT_NEAR(r.latitude, -33.9, 0.02);
  EXPECT_NEAR(r.longitude, -70.6, 0.04);
  EXPECT_FALSE(r.currentFix);

  EXPECT_EQ(HandleControlLine(sim_, "UCS2 on"), "OK\n");
  EXPECT_EQ(HandleControlLine(sim_, "REPORT"), "OK 2\n");
  report = sim_.Cell(Memory::kSim, 2);
  ASSERT_TRUE(report);
  EXPECT_TRUE(report->ucs2);
  std::string text;
  ASSERT_TRUE(DecodeUcs2Hex(report->body, text)) << report->body;
  // The new coding leaves the other settings alone: the text is still layout 6 with a southern
  // latitude.
  EXPECT_EQ(text.substr(0, 5), "Lat:S");

  // %D0%91%D0%B0%D0%BB is "Бал" in UTF-8.
  EXPECT_EQ(HandleControlLine(sim_, "STORE16 ME 900 24/05/17,14:22:33+12 %D0%91%D0%B0%D0%BB"), "OK 1\n");
  // STORE16 keeps the body as UCS2 hex, and CELL shows it in that form. The bytes D0 91 carry the
  // bits 0x10 and 0x11, which join to 0x0411, the first four digits.
  EXPECT_EQ(HandleControlLine(sim_, "CELL ME 1"), "900 24/05/17,14:22:33+12 04110430043B\nOK\n");
}

TEST_F(ControlSimTest, ServerListensOnLoopback) {
  ControlServer server(sim_);
  // Port 0 lets the system pick a free port, and Start returns the one it got.
  int port = server.Start(0);
  ASSERT_GT(port, 0);
  int client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(client, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Two requests in one write, the first ended by CRLF and the second by LF alone: the server has
  // to split them and ignore the CR.
  const std::string request = "REPORT\r\nCOMMANDS\n";
  ASSERT_EQ(write(client, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  std::string answer;
  char buffer[256];
  // TCP may deliver the answer in pieces. The expected text is 8 bytes long, 5 for the first line
  // and 3 for the second, and an error or a closed connection ends the loop early.
  while (answer.size() < 8) {
    ssize_t n = read(client, buffer, sizeof buffer);
    if (n <= 0) break;
    answer.append(buffer, static_cast<size_t>(n));
  }
  close(client);
  EXPECT_EQ(answer, "OK 1\nOK\n");
}

TEST(ModemSimProgram, PublishesTheLinkUntilTerminated) {
  TempWorkDir dir;
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child's standard output becomes the pipe, where the parent waits for the ready line.
    dup2(out[1], STDOUT_FILENO);
    execl(PLOVER_MODEM_SIM_EXE, PLOVER_MODEM_SIM_EXE, "--dir", dir.path().c_str(), "--port-number", "300", nullptr);
    // Reached only if execl fails. _exit ends the child without running the exit handlers or
    // flushing the buffers it copied from the test process.
    _exit(127);
  }
  // While the parent held its own writing end, a child that died early would never bring end of
  // file, and fgets would wait for ever.
  close(out[1]);
  FILE* output = fdopen(out[0], "r");
  char line[64] = {};
  // Blocks until the program says it is ready, so the link can be looked for straight afterwards.
  ASSERT_NE(fgets(line, sizeof line, output), nullptr);
  EXPECT_STREQ(line, "ready\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "/COM300"));

  ComPort port;
  EXPECT_TRUE(port.OpenPort(300));  // COM300 of the working directory
  EXPECT_TRUE(port.ConfigurePort(9600));
  EXPECT_EQ(port.SendReceive("AT\r", 20), "AT\r\r\nOK\r\n");
  port.ClosePort();

  kill(child, SIGTERM);
  int status = 0;
  // Waits for the program to finish, since both its exit status and the removal of the link are
  // settled only then.
  waitpid(child, &status, 0);
  fclose(output);
  // A normal exit with 0 shows that the program handles SIGTERM, rather than being killed by it.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // symlink_status looks at the link itself. Following it would report a dangling link that was
  // left behind as missing.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.path() + "/COM300")));
}

}  // namespace

namespace {

TEST(ModemSimStart, LeavesAnotherFileOfTheSameNameAlone) {
  TempWorkDir dir;
  dir.write("COM4", "not ours");
  {
    modem_sim::ModemSimOptions options;
    // The port number stays at its default, for which the link is named COM4, the name already
    // taken by the file.
    options.dir = dir.path();
    modem_sim::ModemSim sim(options);
    std::string error;
    EXPECT_FALSE(sim.Start(&error));
    EXPECT_NE(error.find("COM4"), std::string::npos) << error;
  }
  // Read after the simulator has been destroyed, so this covers its cleanup as well as the failed
  // start.
  EXPECT_EQ(dir.read("COM4"), "not ours");
}

}  // namespace
