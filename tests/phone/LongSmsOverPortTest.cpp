// Long messages and PDU mode with the simulated modem: its parts and PDUs
// read back through the phone's own decoder, and the real port and pass
// engine over a pseudo-terminal: a three-part report in two passes, a modem
// that speaks PDU only, a read reply past the limit, a line slipped in front
// of a body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlServer.h"
#include "RecordingPollSink.h"
#include "SimulatedModem.h"
#include "SmsParts.h"
#include "common/Cp1251.h"
#include "phone/ComPort.h"
#include "phone/PartStore.h"
#include "phone/PhoneLink.h"
#include "phone/PollingPass.h"
#include "phone/ReceivedMessage.h"
#include "phone/SMSUnit.h"
#include "phone/SmsPdu.h"

namespace {

using namespace pass_tables;
using modem_sim::LongSms;
using modem_sim::Memory;
using modem_sim::ModemCore;
using modem_sim::PartCoding;
using modem_sim::StoredSms;

constexpr char kTracker[] = "+79161234567";
const std::string kStamp = "24/12/15,14:05:09+12";

std::string FeedOne(ModemCore& core, const std::string& bytes) {
  std::string all;
  for (const std::string& reply : core.Feed(bytes)) all += reply;
  return all;
}

std::string Utf8(const std::string& cp1251) { return FromCp1251(cp1251).toStdString(); }

// A labelled report over 306 characters: three parts in the 7-bit alphabet.
const std::string kLongReport =
    "Lat: +22.50500\r\nLong: +114.01000\r\nSpeed: 0\r\nFix: A\r\nCourse: 42\r\nAlt: 18 m\r\nSat: 9\r\nBat: 85%\r\n"
    "GSM: 27\r\nIMEI: 353451234567890\r\nTime: 2024-12-15 11:05:09\r\n"
    "Note: geofence {home} left at 11:04, alarm armed, the next report follows in 5 minutes unless the tracker is "
    "asked for one sooner; reply WHERE# for the position now.";
const std::string kLongReportLine =
    "Lat: +22.50500 Long: +114.01000 Speed: 0 Fix: A Course: 42 Alt: 18 m Sat: 9 Bat: 85% GSM: 27 "
    "IMEI: 353451234567890 Time: 2024-12-15 11:05:09 Note: geofence {home} left at 11:04, alarm armed, the next "
    "report follows in 5 minutes unless the tracker is asked for one sooner; reply WHERE# for the position now.";

// --- The simulator's encodings through the phone's decoder -----------------------------------------
TEST(SplitIntoParts, EveryCodingAndReferenceReadsBackThroughThePhonesDecoder) {
  const std::string cyrillic = Ru("Широта 22.505, долгота 114.010; заряд 85%, спутников 9. ");
  std::string ucs2Text;
  while (ucs2Text.size() < 150) ucs2Text += cyrillic;
  const struct {
    const char* name;
    PartCoding coding;
    bool wide;
    std::string text;  // code page 1251
    size_t parts;
  } cases[] = {
      {"7-bit, 8-bit reference", PartCoding::kGsm7, false, kLongReport, 3},
      {"7-bit, 16-bit reference", PartCoding::kGsm7, true, kLongReport, 3},
      {"8-bit, 8-bit reference", PartCoding::kEightBit, false, kLongReport, 3},
      {"8-bit, 16-bit reference", PartCoding::kEightBit, true, kLongReport, 3},
      {"UCS2, 8-bit reference", PartCoding::kUcs2, false, ucs2Text, 3},
      {"UCS2, 16-bit reference", PartCoding::kUcs2, true, ucs2Text, 3},
      // An escape and its character stay in one part: "{" falls on the boundary.
      {"extension character at the boundary", PartCoding::kGsm7, false, std::string(152, 'a') + "{b}", 2},
  };
  for (const auto& c : cases) {
    const int reference = c.wide ? 0xBEEF : 0xA5;
    const std::vector<StoredSms> parts =
        modem_sim::SplitIntoParts(LongSms{kTracker, kStamp, Utf8(c.text), c.coding, c.wide, reference});
    ASSERT_EQ(parts.size(), c.parts) << c.name;
    ModemCore core;
    FeedOne(core, "AT+CSDH=1\r");
    std::string joinedFromText, joinedFromPdu;
    for (size_t i = 0; i < parts.size(); ++i) {
      core.StoreAt(Memory::kSim, 1, parts[i]);
      const ReceivedMessage text = ReceivedFrom(ReadResultFromReply(FeedOne(core, "AT+CMGR=1\r")));
      const Concatenation expected{reference, c.wide, static_cast<int>(c.parts), static_cast<int>(i + 1)};
      ASSERT_TRUE(text.part.has_value()) << c.name << " " << i;
      EXPECT_EQ(*text.part, expected) << c.name << " " << i;
      EXPECT_EQ(text.note, "") << c.name << " " << i;
      joinedFromText += text.body;
      size_t octets = 0;
      PduMessage pdu;
      ASSERT_EQ(ReadPdu(modem_sim::DeliverPdu(parts[i], "+79168999100", octets), true, pdu), PduFault::kNone);
      ASSERT_TRUE(pdu.userData.part.has_value()) << c.name << " " << i;
      EXPECT_EQ(*pdu.userData.part, expected) << c.name << " " << i;
      EXPECT_EQ(pdu.timeStamp, kStamp) << c.name;
      joinedFromPdu += pdu.userData.text;
    }
    EXPECT_EQ(joinedFromText, c.text) << c.name;
    EXPECT_EQ(joinedFromPdu, c.text) << c.name;
  }
}

TEST(ModemCore, PduModeReadsAndSendsAndMayRefuseTextMode) {
  ModemCore core;
  core.SetTextModeRefused(true);
  core.StoreAt(Memory::kSim, 2, {kTracker, kStamp, "Hi", false});
  EXPECT_EQ(FeedOne(core, "AT+CMGF=1\r"), "AT+CMGF=1\r\r\nERROR\r\n");
  EXPECT_EQ(FeedOne(core, "AT+CMGF=0\r"), "AT+CMGF=0\r\r\nOK\r\n");
  const ReadSmsResult read = ReadResultFromPduReply(FeedOne(core, "AT+CMGR=2\r"));
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(read.sender, kTracker);
  EXPECT_EQ(read.timeStamp, kStamp);
  EXPECT_EQ(read.text, "Hi");
  EXPECT_EQ(read.cleaned.substr(0, 18), "+CMGR: 0,,21\r\n0791");

  SubmitPdu pdu;
  ASSERT_TRUE(BuildSubmitPdu(kTracker, "WHERE#", true, pdu));
  // The length must name the octets after the centre.
  EXPECT_EQ(FeedOne(core, "AT+CMGS=" + std::to_string(pdu.tpduOctets + 1) + "\r"), "AT+CMGS=21\r\r\n> ");
  EXPECT_EQ(FeedOne(core, pdu.hex + "\x1a"), pdu.hex + "\r\n+CMS ERROR: 304\r\n");
  FeedOne(core, "AT+CMGS=" + std::to_string(pdu.tpduOctets) + "\r");
  EXPECT_EQ(FeedOne(core, pdu.hex + "\x1a"), pdu.hex + "\r\n+CMGS: 1\r\n\r\nOK\r\n");
  ASSERT_EQ(core.Sent().size(), 1u);
  EXPECT_EQ(core.Sent()[0].number, kTracker);
  EXPECT_EQ(core.Sent()[0].text, "WHERE#");
  EXPECT_EQ(core.Sent()[0].pdu, pdu.hex);
}

TEST(ControlProtocol, StoresPartsAndRefusesWhatHasNoForm) {
  modem_sim::ModemSim sim({});
  const std::string text = modem_sim::PercentEncode(Utf8(kLongReport));
  EXPECT_EQ(modem_sim::HandleControlLine(sim, "PARTS ME +7916 - 7 16 513 1,3 " + text), "OK 1 2\n");
  const auto second = sim.Cell(Memory::kPhone, 2);
  ASSERT_TRUE(second.has_value());
  ASSERT_TRUE(second->userData.has_value());
  EXPECT_EQ(second->userData->octets.substr(0, 7), std::string("\x06\x08\x04\x02\x01\x03\x03", 7));
  EXPECT_EQ(modem_sim::HandleControlLine(sim, "PARTS ME +7916 - UCS2 8 1 all " + text), "OK 3 4 5 6 7\n");
  EXPECT_EQ(modem_sim::HandleControlLine(sim, "PARTS ME +7916 - 9 8 1 all x"), "ERR no such coding\n");
  EXPECT_EQ(modem_sim::HandleControlLine(sim, "PARTS ME +7916 - 7 12 1 all x"), "ERR a reference has 8 or 16 bits\n");
  EXPECT_EQ(modem_sim::HandleControlLine(sim, "PARTS ME +7916 - 7 8 1 all " + std::string(200, '`')),
            "ERR the text has no form in that coding\n");
  EXPECT_EQ(modem_sim::HandleControlLine(sim, "PDUONLY on"), "OK\n");
}

// --- Over the pseudo-terminal ---------------------------------------------------------------------
constexpr int kWait = 0;
constexpr std::chrono::milliseconds kReadTime{500};

class LongSmsOverPort : public SimulatedModemTest {
 protected:
  explicit LongSmsOverPort(modem_sim::ModemSimOptions options = {}) : SimulatedModemTest(options) {}

  void SetUp() override {
    SimulatedModemTest::SetUp();
    ASSERT_TRUE(port.OpenPort(kPortNumber));
    ASSERT_TRUE(port.ConfigurePort(115200));
    options.smsLogPath = dir_.path() + "/SMS.txt";
    options.atWaitMs = kWait;
    options.parts = &store;
    sink.settings = {2, 3, kTracker};
  }
  void Run() {
    sink.events.clear();
    RunPollingPass(port, control, sink, seen, options);
  }
  std::string Log() { return dir_.read("SMS.txt"); }

  ComPort port{kReadTime};
  PartStore store{dir_.path() + "/" + kPartStoreFile};
  RecordingPollSink sink;
  PassControl control;
  SeenMessages seen;
  PollOptions options;
};

std::string Kept(int number, int count) {
  return "status " + Ru("Получена часть ") + std::to_string(number) + Ru(" из ") + std::to_string(count) +
         Ru(" длинного SMS от ") + kTracker + ".";
}

TEST_F(LongSmsOverPort, AThreePartReportInTwoPassesIsOneHistoryLineAndEveryPartIsLogged) {
  ASSERT_TRUE(SetMessageFormat(port, '1', kWait));
  ASSERT_TRUE(SetFullHeader(port, true, kWait));
  const LongSms report{kTracker, kStamp, kLongReport, PartCoding::kGsm7, false, 0x3C};
  EXPECT_EQ(sim_.StoreParts(Memory::kPhone, report, {1, 3}), (std::vector<int>{1, 2}));
  Run();
  EXPECT_EQ(sink.events, (Texts{kSettings, Kept(1, 3), Kept(3, 3)}));
  EXPECT_EQ(sim_.Used(Memory::kPhone), 0);

  // The missing part comes a pass later.
  EXPECT_EQ(sim_.StoreParts(Memory::kPhone, report, {2}), (std::vector<int>{1}));
  Run();
  EXPECT_EQ(sink.events,
            (Texts{kSettings, Kept(2, 3), Report("22.505000", "114.010000", "0 2024-12-15 11:05:09", kLongReportLine)}));
  EXPECT_EQ(sink.marks, Texts{"22.505000 114.010000 NE current"});
  EXPECT_EQ(sim_.Used(Memory::kPhone), 0);
  const std::string log = Log();
  for (int number : {1, 3, 2}) {
    EXPECT_NE(log.find(Ru("Часть ") + std::to_string(number) + Ru(" из 3: ")), std::string::npos) << number;
  }
  EXPECT_TRUE(log.ends_with(Ru("Текст сообщения из 3 частей: ") + kLongReport + "\r\n" + kDashes + "\r\n"));
  EXPECT_EQ(store.Waiting(), 0u);
}

TEST_F(LongSmsOverPort, AReadReplyPastTheLimitIsLoggedDeletedAndSaid) {
  ASSERT_TRUE(SetMessageFormat(port, '1', kWait));
  sim_.StoreAt(Memory::kPhone, 1, {"+79990000000", kStamp, "Hello", false});
  // The read's reply alone grows past 20 KB.
  sim_.AfterCommand("AT+CPMS", [](modem_sim::ModemSim& modem) {
    modem.SetPadding(20000);
    modem.AfterCommand("AT+CMGR", [](modem_sim::ModemSim& again) { again.SetPadding(0); });
  });
  sink.settings.cells = 1;
  Run();
  EXPECT_EQ(sink.events,
            (Texts{kSettings,
                   Status("SMS в ячейке 1: ответ телефона длиннее 16 КБ, в журнал SMS.txt записано только его начало. "
                          "SMS удалено из телефона.")}));
  EXPECT_EQ(sim_.Used(Memory::kPhone), 0);
  const std::string log = Log();
  EXPECT_EQ(log.find("+CMGR: \"REC UNREAD\",\"+79990000000\""), 0u);
  EXPECT_GE(log.size(), kReadReplyLimit);
  EXPECT_NE(log.find(Ru("Обрезано: ответ телефона длиннее 16 КБ")), std::string::npos);
  // The line is in step again: the next exchange is answered as usual.
  EXPECT_TRUE(SetMessageFormat(port, '1', kWait));
}

TEST_F(LongSmsOverPort, ALineSlippedBetweenHeaderAndBodyIsNoPartOfTheMessage) {
  const std::string header =
      "+CMGR: \"REC UNREAD\",\"" + std::string(kTracker) + "\",,\"" + kStamp + "\",145,4,0,0,\"+79168999100\",145,25";
  sim_.SetReplyOverride("AT+CMGR=1", "\r\n" + header + "\r\n\r\n^RSSI: 14\r\nTR101 55.753428,37.612686\r\n\r\nOK\r\n");
  sink.settings.cells = 1;
  Run();
  EXPECT_EQ(sink.events, (Texts{kSettings, Report("55.753428", "37.612686", "", "TR101 55.753428,37.612686")}));
  EXPECT_EQ(Log(), header + "\r\nTR101 55.753428,37.612686\r\n" + kDashes + "\r\n");
}

modem_sim::ModemSimOptions PduOnly() {
  modem_sim::ModemSimOptions options;
  options.pduOnly = true;
  options.trackerNumber = kTracker;
  options.layout = 1;
  return options;
}

class PduOnlyModem : public LongSmsOverPort {
 protected:
  PduOnlyModem() : LongSmsOverPort(PduOnly()) {}
};

TEST_F(PduOnlyModem, ConnectsReadsAndSendsInPduMode) {
  port.ClosePort();
  Texts shown;
  LinkPacing pacing{{}, kWait};
  pacing.modes = LinkPacing::Modes::kTextOrPdu;
  const LinkSetup setup = SetUpLink(
      port, kPortNumber, 115200, [&shown](const std::string& text) { shown.push_back(text); }, {}, pacing);
  ASSERT_EQ(setup.outcome, ConnectOutcome::kConnected);
  ASSERT_EQ(setup.mode, SmsMode::kPdu);
  EXPECT_EQ(shown.back(), Ru("Телефон не принял текстовый режим SMS: SMS читаются и отправляются в режиме PDU."));
  EXPECT_EQ(sim_.Commands(),
            (std::vector<std::string>{"AT", "AT+CPIN?", "AT+CMGF=1", "AT+CMGF=0", "AT+CNMI=2,1,0,0,0"}));

  // A report of the tracker, and a two-part message in UCS2 with a 16-bit
  // reference, in the SIM card's memory, where the modem stores what comes.
  options.smsMode = setup.mode;
  sink.settings.storage = 1;
  sim_.StoreTrackerReport();
  const std::string greeting = Ru("Добрый день! Трекер на связи, заряд батареи 85 процентов, ") +
                               Ru("спутников в поле зрения 9, следующий отчёт через 5 минут.");
  EXPECT_EQ(sim_.StoreParts(Memory::kSim, {kTracker, kStamp, Utf8(greeting), PartCoding::kUcs2, true, 0x0102}).size(),
            2u);
  Run();
  ASSERT_EQ(sink.events.size(), 5u);
  EXPECT_EQ(sink.events[1].rfind("report ", 0), 0u) << sink.events[1];
  EXPECT_EQ(sink.events[2], Kept(1, 2));
  EXPECT_EQ(sink.events[3], Kept(2, 2));
  EXPECT_EQ(sink.events[4], Deleted(greeting));
  EXPECT_EQ(sim_.Used(Memory::kSim), 0);
  EXPECT_NE(Log().find(Ru("Текст сообщения из 2 частей: ") + greeting), std::string::npos);

  // A send goes as an SMS-SUBMIT; a letter without a 7-bit form makes it UCS2.
  EXPECT_EQ(SendSmsText(port, kTracker, "WHERE#", kWait, kSmsAnswerBound, SmsMode::kPdu), SendOutcome::kSent);
  EXPECT_EQ(SendSmsText(port, "+380501234567", Ru("Привіт і"), kWait, kSmsAnswerBound, SmsMode::kPdu),
            SendOutcome::kSent);
  EXPECT_EQ(SendSmsText(port, "+7 916", "WHERE#", kWait, kSmsAnswerBound, SmsMode::kPdu), SendOutcome::kRefused);
  const std::vector<modem_sim::SentSms> sent = sim_.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].number, kTracker);
  EXPECT_EQ(sent[0].text, "WHERE#");
  SubmitPdu expected;
  ASSERT_TRUE(BuildSubmitPdu(kTracker, "WHERE#", true, expected));
  EXPECT_EQ(sent[0].pdu, expected.hex);
  EXPECT_EQ(sent[1].number, "+380501234567");
  // Transliterated as in text mode; і has no Latin form and stays.
  EXPECT_EQ(sent[1].text, "Priv\u0456t \u0456");
}

}  // namespace
