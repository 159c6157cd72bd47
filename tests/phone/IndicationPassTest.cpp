// The pass over the cells the modem announced, against a scripted port and
// a recording sink: which memory and cells it reads, what it shows and when
// it stops. No window, no device, no waiting.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "FakeModemPort.h"
#include "RecordingPollSink.h"
#include "phone/IndicationPass.h"
#include "support/TempWorkDir.h"

namespace {

using namespace pass_tables;
using Indications = std::vector<MessageIndication>;

constexpr char kTracker[] = "+79161234567";
const std::string kReport = "TR101 GPS:55.7534,37.6210 A";
const std::string kShownReport = Report("55.7534", "37.6210", "", kReport);
const char kCountUnknown[] = "Невозможно определить кол-во СМС-ок.";

class IndicationPassEngine : public ::testing::Test {
 protected:
  IndicationPassEngine() {
    options.smsLogPath = dir.path() + "/SMS.txt";
    options.atWaitMs = 0;
    sink.settings = {2, 5, kTracker};
    port.Answer("AT+CPMS", CpmsReply(1, 20));
    port.Answer("AT+CMGR", CmsErrorReply(321));
    port.Answer("AT+CMGD", kOkReply);
    port.onCommand = [this](const std::string& command) {
      if (onCommand) onCommand(command);
    };
  }

  void Store(int cell, const Sms& sms) { port.Answer("AT+CMGR=" + std::to_string(cell), ReadReply(sms)); }
  void Run() { RunIndicationPass(port, control, sink, seen, options); }

  TempWorkDir dir;
  FakeModemPort port;
  RecordingPollSink sink;
  PassControl control;
  SeenMessages seen;
  PollOptions options;
  std::function<void(const std::string&)> onCommand;
};

struct AnnouncedCase {
  const char* name;
  Indications announced;
  std::string cpmsReply;
  Texts commands;
  Texts events;
};

void PrintTo(const AnnouncedCase& c, std::ostream* os) { *os << c.name; }

class AnnouncedCells : public IndicationPassEngine, public ::testing::WithParamInterface<AnnouncedCase> {};

// Cell 3 of either memory holds a report of the tracker, cell 5 a stranger's
// message; every other cell is empty.
TEST_P(AnnouncedCells, AreReadInTheMemoryTheModemNamed) {
  const AnnouncedCase& c = GetParam();
  Store(3, From(kTracker, kReport));
  Store(5, From("+79990000000", "Hello"));
  port.Answer("AT+CPMS", c.cpmsReply);
  port.indications = c.announced;
  // The SIM's cell 3 holds a report of its own, sent a minute later: the
  // same text in both memories is two messages, not one read twice.
  onCommand = [this](const std::string& command) {
    if (command == "AT+CPMS=\"SM\"") {
      Store(3, {"+CMGR: \"REC UNREAD\",\"" + std::string(kTracker) + "\",,\"24/03/05,14:23:33+12\"", kReport});
    }
  };

  Run();

  EXPECT_EQ(port.commands, c.commands);
  EXPECT_EQ(sink.events, c.events);
  EXPECT_FALSE(port.HasIndications());
}

const std::string kMe = "AT+CPMS=\"ME\"";
const std::string kSm = "AT+CPMS=\"SM\"";

INSTANTIATE_TEST_SUITE_P(
    Cells, AnnouncedCells,
    ::testing::Values(
        AnnouncedCase{
            "OneCell", {{"ME", 3}}, CpmsReply(1, 20), {kMe, "AT+CMGR=3", "AT+CMGD=3"}, {kSettings, kShownReport}},
        AnnouncedCase{"SimMemoryWhileTheSettingsNameThePhones",
                      {{"SM", 3}},
                      CpmsReply(1, 20),
                      {kSm, "AT+CMGR=3", "AT+CMGD=3"},
                      {kSettings, kShownReport}},
        AnnouncedCase{"AMemoryWithoutNameReadsTheSettingsMemory",
                      {{"MT", 3}},
                      CpmsReply(1, 20),
                      {kMe, "AT+CMGR=3", "AT+CMGD=3"},
                      {kSettings, kShownReport}},
        // Past the cells the settings name: the modem said it is there.
        AnnouncedCase{"ACellBeyondThoseTheTimerReads", {{"ME", 7}}, CpmsReply(1, 20), {kMe, "AT+CMGR=7"}, {kSettings}},
        AnnouncedCase{"ACellAlreadyEmpty", {{"ME", 4}}, CpmsReply(0, 20), {kMe, "AT+CMGR=4"}, {kSettings}},
        AnnouncedCase{"CellsOfBothMemoriesEachMemorySelectedOnce",
                      {{"ME", 5}, {"SM", 3}, {"ME", 3}},
                      CpmsReply(2, 20),
                      {kMe, "AT+CMGR=5", "AT+CMGD=5", "AT+CMGR=3", "AT+CMGD=3", kSm, "AT+CMGR=3", "AT+CMGD=3"},
                      {kSettings, Deleted("Hello"), kShownReport, kShownReport}},
        AnnouncedCase{"MemoryCountUnknown", {{"ME", 3}}, "\r\nERROR\r\n", {kMe}, {kSettings, Status(kCountUnknown)}},
        AnnouncedCase{"NothingAnnounced", {}, CpmsReply(1, 20), {}, {}}),
    [](const ::testing::TestParamInfo<AnnouncedCase>& info) { return std::string(info.param.name); });

enum class Before { kClosing, kWindowGone };

class DoesNotStart : public IndicationPassEngine, public ::testing::WithParamInterface<Before> {};

// The program closes, or the window has gone, before the pass's turn came:
// nothing is sent and the announcements stay for a later start to read.
TEST_P(DoesNotStart, WhenThereIsNoLongerAPointToIt) {
  port.indications = {{"ME", 3}};
  if (GetParam() == Before::kClosing) control.closing = true;
  if (GetParam() == Before::kWindowGone) sink.gone = true;

  Run();

  EXPECT_TRUE(port.commands.empty());
  EXPECT_TRUE(sink.events.empty());
  EXPECT_TRUE(port.HasIndications());
}

INSTANTIATE_TEST_SUITE_P(Before, DoesNotStart, ::testing::Values(Before::kClosing, Before::kWindowGone),
                         [](const ::testing::TestParamInfo<Before>& info) {
                           return std::string(info.param == Before::kClosing ? "Closing" : "WindowGone");
                         });

TEST_F(IndicationPassEngine, TakesTheCellsAnnouncedWhileItRan) {
  port.indications = {{"ME", 3}};
  Store(3, From(kTracker, kReport));
  Store(5, From("+79990000000", "Hello"));
  onCommand = [this](const std::string& command) {
    if (command == "AT+CMGR=3") port.indications.push_back({"ME", 5});
  };

  Run();

  EXPECT_EQ(port.commands, (Texts{kMe, "AT+CMGR=3", "AT+CMGD=3", kMe, "AT+CMGR=5", "AT+CMGD=5"}));
  EXPECT_EQ(sink.events, (Texts{kSettings, kShownReport, kSettings, Deleted("Hello")}));
}

TEST_F(IndicationPassEngine, RoutesEachReportByTheListTheSettingsCarry) {
  port.indications = {{"ME", 3}, {"ME", 4}};
  Store(3, From("+79161234568", kReport));
  Store(4, From(kTracker, kReport));
  sink.settings.trackers = {{"main", kTracker}, {"dog", "89161234568"}};

  Run();

  EXPECT_EQ(sink.trackers, (Texts{"dog", "main"}));
  EXPECT_EQ(sink.events, (Texts{kSettings, kShownReport, kShownReport}));
}

TEST_F(IndicationPassEngine, ALostPortIsShownAndNothingIsSent) {
  port.indications = {{"ME", 3}};
  port.open = false;

  Run();

  EXPECT_TRUE(port.commands.empty());
  EXPECT_EQ(sink.events, Texts{Status(kPortLost)});
}

// Closing stops the pass before its next exchange: the message read is in
// the log and stays in the phone, for the next start to read again.
TEST_F(IndicationPassEngine, AClosingWindowStopsItBeforeItsNextExchange) {
  port.indications = {{"ME", 3}, {"ME", 5}};
  Store(3, From(kTracker, kReport));
  onCommand = [this](const std::string& command) {
    if (command == "AT+CMGR=3") control.closing = true;
  };

  Run();

  EXPECT_EQ(port.commands, (Texts{kMe, "AT+CMGR=3"}));
  EXPECT_EQ(dir.read("SMS.txt"), Logged(From(kTracker, kReport)));
  EXPECT_EQ(sink.events, Texts{kSettings});
}

TEST_F(IndicationPassEngine, ADeviceGoneEndsTheLink) {
  port.indications = {{"ME", 3}};
  port.deviceGone = true;

  Run();

  EXPECT_EQ(port.commands, Texts{kMe});
  EXPECT_EQ(sink.events, (Texts{kSettings, "lost " + Ru(kCountUnknown) + " " +
                                               Ru("Устройство телефона отключилось, порт закрыт. Чтобы подключиться "
                                                  "снова, проверьте телефон и кабель и поставьте галочку «Подключиться "
                                                  "к телефону».")}));
}

// The announced pass and the timer's pass keep one account of what is
// logged: a message whose delete failed in one is neither logged nor shown
// again by the other, only deleted and then shown once.
TEST_F(IndicationPassEngine, AMessageLeftByAFailedDeleteIsLoggedAndShownOnce) {
  port.indications = {{"ME", 3}};
  Store(3, From(kTracker, kReport));
  port.Answer("AT+CMGD", "\r\nERROR\r\n");

  Run();
  port.Answer("AT+CMGD", kOkReply);
  sink.settings.cells = 3;
  RunPollingPass(port, control, sink, seen, options);

  EXPECT_EQ(dir.read("SMS.txt"), Logged(From(kTracker, kReport)));
  EXPECT_EQ(sink.events, (Texts{kSettings, Status("SMS удалить не удалось. Обработка этой SMS не выполнена."),
                                kSettings, kShownReport}));
}

TEST(StorageForMemory, NamesTheTwoMemoriesAndFallsBackForOthers) {
  EXPECT_EQ(StorageForMemory("SM", 2), 1);
  EXPECT_EQ(StorageForMemory("ME", 1), 2);
  EXPECT_EQ(StorageForMemory("MT", 1), 1);
  EXPECT_EQ(StorageForMemory("MT", 2), 2);
  EXPECT_EQ(StorageForMemory("", 2), 2);
}

}  // namespace
