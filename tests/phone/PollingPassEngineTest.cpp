// A polling pass's decisions against a scripted port and a recording sink: what
// it sends to the phone, what it shows, what it logs, and when it stops. No
// window, no device, no waiting.
#include <gtest/gtest.h>

#include <QLocale>
#include <QTime>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "FakeModemPort.h"
#include "RecordingPollSink.h"
#include "common/Cp1251.h"
#include "history/HistoryFile.h"
#include "phone/PollingPass.h"
#include "phone/Ucs2.h"
#include "support/TempWorkDir.h"

namespace {

using namespace pass_tables;

// The pass compares senders by their last ten digits, here 9161234567. The tables below write the
// same ten digits behind 8 and behind +1 and still expect the tracker to be recognised, while a
// last digit of 8 instead of 7 makes it another phone.
constexpr char kTracker[] = "+79161234567";
constexpr char kStranger[] = "+79990000000";
// With this value, as with an empty field, a report in one of the first three layouts is taken
// from any sender. The further forms, links and labelled text, are then refused even when kTracker
// sends them.
constexpr char kNoNumber[] = "80000000000";  // the design value: no number entered
const std::string kLayout1 = "TR101 GPS:55.7534,37.6210 A";
// Degrees, minutes and seconds become decimal degrees with six decimals. Latitude is 55 + 45/60 +
// 12.34/3600 = 55.753428 and longitude is 37 + 37/60 + 15.60/3600 = 37.621000, the values the
// tables expect.
const std::string kLayout2 = "Latitude = 55 45 12.34 N Longitude = 037 37 15.60 E Speed = 12.5 km/h";
// The same conversion with both numbers in one comma-separated group: 59 + 56/60 + 30/3600 =
// 59.941667 and 30 + 18/60 + 36/3600 = 30.310000. The speed keeps its leading zero and its unit in
// the report.
const std::string kLayout3 = "Device Over !/59 56 30.00,030 18 36.00,012.0 km/h";
// The hemisphere letter follows the seconds without a space. 33 + 53/60 + 59.98/3600 = 33.899994,
// and S makes it negative in the history line, while the marks keep the unsigned number beside the
// letters SE.
const std::string kSydney = "Latitude = 33 53 59.98S Longitude = 151 12 33.47E Speed = 000.0 km/h";
// West of Greenwich by less than one degree: 0 + 7/60 + 39.93/3600 = 0.127758. The whole-degree
// part is zero and cannot carry a sign, so a correct -0.127758 shows that the sign is applied to
// the finished number.
const std::string kLondon = "Device Over !/51 30 28.00N,000 07 39.93W,Speed:10km";
const std::string kLink = "http://maps.google.com/maps?q=22.538503,114.017054";
// The letters stand before the numbers and the comma is percent-encoded as %2c. W008.53900 becomes
// -8.539000, so the leading zeros go and the decimals are filled up to six. Of the trailer, the
// speed, date and time are expected in the report, but not the ID, ACC and GPS fields.
const std::string kLetteredLink =
    "http://maps.google.com/maps?q=N40.93956%2cW008.53900 ID:123 ACC:OFF GPS:A Speed:38.00KM/H 19-12-30 03:20:08";
// The course is left out of the text expected beside the position, which is just the speed
// followed by the date and time: "0.0740 10-11-23 22:28".
const std::string kLetterLabels = "Lat:N22.571285,Lon:E113.877115,Course:42.20,Speed:0.0740,DateTime:10-11-23 22:28";
const std::string kLabelledLine = "lat:22.571285 long:113.877115 speed:0.00 T:10/11/23 22:28";
// Four hex digits for each character, so six letters make 24 digits. A body is decoded only when
// its digits form whole, valid characters: the table also holds one of 11 digits and one with half
// a surrogate pair, and both are expected back undecoded.
const std::string kPrivetUcs2 = "041F04400438043204350442";  // "Привет"

class PollingPassEngine : public ::testing::Test {
 protected:
  PollingPassEngine() {
    options.smsLogPath = dir.path() + "/SMS.txt";
    options.atWaitMs = 0;
    sink.settings = {2, 1, kNoNumber};
    port.Answer("AT+CPMS", CpmsReply(1, 10));
    port.Answer("AT+CMGR", CmsErrorReply(321));  // an empty cell
    port.Answer("AT+CMGD", kOkReply);
    port.onCommand = [this](const std::string& command) {
      if (!goneAtCommand.empty() && command.rfind(goneAtCommand, 0) == 0) sink.gone = true;
      if (!closeAtCommand.empty() && command.rfind(closeAtCommand, 0) == 0) port.open = false;
    };
  }

  void Store(int cell, const Sms& sms) { port.Answer("AT+CMGR=" + std::to_string(cell), ReadReply(sms)); }
  void Run() { RunPollingPass(port, control, sink, seen, options); }
  std::string Log() { return dir.read("SMS.txt"); }

  TempWorkDir dir;
  FakeModemPort port;
  RecordingPollSink sink;
  PassControl control;
  SeenMessages seen;
  PollOptions options;
  std::string goneAtCommand;   // the window goes as the port receives this
  std::string closeAtCommand;  // the port closes as it receives this
};

// --- Which memory and which cells ------------------------------------------------
struct SelectionCase {
  const char* name;
  // 1 selects "SM" and 2 selects "ME". The table also uses 3, which has no memory name: no command
  // is sent for it, and the count is reported as unknown.
  int storage;
  int cells;
  // The raw reply text, so that a refusal, an empty reply and malformed sizes can be given as well
  // as what CpmsReply builds.
  std::string cpmsReply;
  Texts commands;
  Texts events;
};

// GoogleTest finds PrintTo by argument-dependent lookup and uses it when it prints a parameter.
// Without it a failure would show the bytes of the struct.
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class PollingPassSelection : public PollingPassEngine, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(PollingPassSelection, SelectsTheMemoryAndReadsTheCellsTheSettingsName) {
  const SelectionCase& c = GetParam();
  sink.settings = {c.storage, c.cells, kNoNumber};
  port.Answer("AT+CPMS", c.cpmsReply);

  Run();

  EXPECT_EQ(port.commands, c.commands);
  EXPECT_EQ(sink.events, c.events);
}

// Expected when the selection is refused, when its reply is empty and when the storage has no
// name. The lost-modem table uses it too, as the sentence that comes before the reason for closing
// the port.
const char kCountUnknown[] = "Невозможно определить кол-во СМС-ок.";

INSTANTIATE_TEST_SUITE_P(
    Cells, PollingPassSelection,
    ::testing::Values(
        SelectionCase{"PhoneMemoryThreeCells",
                      2,
                      3,
                      CpmsReply(3, 10),
                      {"AT+CPMS=\"ME\"", "AT+CMGR=1", "AT+CMGR=2", "AT+CMGR=3"},
                      {kSettings}},
        SelectionCase{"SimMemory", 1, 1, CpmsReply(0, 10), {"AT+CPMS=\"SM\"", "AT+CMGR=1"}, {kSettings}},
        // The count is the memory's size, not how many it holds: an empty
        // memory is still read.
        SelectionCase{
            "MemoryHoldingNothing", 2, 1, CpmsReply(0, 10), {"AT+CPMS=\"ME\"", "AT+CMGR=1"}, {kSettings}},
        SelectionCase{"NoCellsToRead", 2, 0, CpmsReply(3, 10), {"AT+CPMS=\"ME\""}, {kSettings}},
        SelectionCase{
            "CountRefused", 2, 3, "\r\nERROR\r\n", {"AT+CPMS=\"ME\""}, {kSettings, Status(kCountUnknown)}},
        SelectionCase{"SilentPhone", 2, 3, "", {"AT+CPMS=\"ME\""}, {kSettings, Status(kCountUnknown)}},
        SelectionCase{"MemoryOfSizeZero", 2, 3, CpmsReply(0, 0), {"AT+CPMS=\"ME\""}, {kSettings}},
        // Only -1 means "unknown"; another size below one ends the pass quietly.
        SelectionCase{
            "NegativeSize", 2, 3, "\r\n+CPMS: 0,-7,0,-7,0,-7\r\n" + kOkReply, {"AT+CPMS=\"ME\""}, {kSettings}},
        SelectionCase{"MemoryWithoutName", 3, 3, CpmsReply(0, 10), {}, {kSettings, Status(kCountUnknown)}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

// --- One message ------------------------------------------------------------------
enum class Fault { kNone, kReadRefused, kLogUnwritable, kDeleteRefused };

// One row describes cell 1 and everything expected of a pass over it. The columns are independent
// of each other so that a row can say, for instance, that a message was logged although nothing of
// it was shown.
struct MessageCase {
  const char* name;
  // From builds a message under the short header and FromFull one under the full header. The last
  // argument of FromFull is the coding: the rows use 8 for UCS2 and 0 for the default alphabet,
  // and only 8 leads to decoding.
  Sms sms;
  // The rows use three kinds of value: a real number, the design value and an empty field. The
  // last two are expected to behave alike.
  const char* trackerNumber;
  Fault fault;
  Texts commands;  // after the memory selection
  Texts events;    // after the tick and the settings
  // False only where the read was refused or the log could not be written. A refused delete still
  // expects true, because the entry is written before the delete is tried.
  bool logged;
  // Needed for decoded UCS2 bodies, whose entry is built by LoggedUcs2 from both the message and
  // its decoded text. UCS2 rows that leave it empty expect the entry to be the plain reply, with
  // no decoding.
  std::string logEntry = {};  // what SMS.txt holds instead of the reply as received, when not empty
  const char* marks = "";     // the report's RecordingPollSink::Marks, when not empty
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class PollingPassMessage : public PollingPassEngine, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(PollingPassMessage, IsLoggedDeletedAndShown) {
  const MessageCase& c = GetParam();
  sink.settings = {2, 1, c.trackerNumber};
  Store(1, c.sms);
  switch (c.fault) {
    case Fault::kReadRefused:
      port.Answer("AT+CMGR=1", CmsErrorReply(500));
      break;
    case Fault::kLogUnwritable:
      options.smsLogPath = dir.path() + "/missing/SMS.txt";
      break;
    case Fault::kDeleteRefused:
      port.Answer("AT+CMGD", CmsErrorReply(500));
      break;
    case Fault::kNone:
      break;
  }

  Run();

  Texts commands = {"AT+CPMS=\"ME\""};
  commands.insert(commands.end(), c.commands.begin(), c.commands.end());
  EXPECT_EQ(port.commands, commands);
  Texts events = {kSettings};
  events.insert(events.end(), c.events.begin(), c.events.end());
  EXPECT_EQ(sink.events, events);
  EXPECT_EQ(Log(), !c.logged ? "" : !c.logEntry.empty() ? c.logEntry : Logged(c.sms));
  if (*c.marks != '\0') {
    EXPECT_EQ(sink.marks, Texts{c.marks});
  }
}

const Texts kReadAndDelete = {"AT+CMGR=1", "AT+CMGD=1"};

// Text from the tracker that looks like a position but gives none ends in a status naming it,
// after the log and the delete: a latitude of 95.538503 lies beyond 90, and 0,0 or all-zero
// degrees count as no fix. The same kind of text from another sender is an ordinary message. Marks
// read as unsigned latitude and longitude, then the hemisphere letters or "--" where the text gave
// none, then "current" or "last known".
INSTANTIATE_TEST_SUITE_P(
    Messages, PollingPassMessage,
    ::testing::Values(
        MessageCase{
            "Ordinary", From(kStranger, "Hello"), kNoNumber, Fault::kNone, kReadAndDelete, {Deleted("Hello")}, true},
        MessageCase{"OnlyTheFirstLineIsShown",
                    From(kStranger, "Hello\r\nsecond line"),
                    kNoNumber,
                    Fault::kNone,
                    kReadAndDelete,
                    {Deleted("Hello")},
                    true},
        MessageCase{"Cyrillic",
                    From(kStranger, Ru("Привет")),
                    kNoNumber,
                    Fault::kNone,
                    kReadAndDelete,
                    {Deleted(Ru("Привет"))},
                    true},
        MessageCase{"DeliveryReport",
                    DeliveryReport(),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Deleted(Ru("Отчет о доставке СМС - доставлено успешно."))},
                    true},
        MessageCase{"ReadRefusedLeavesTheCell",
                    From(kStranger, "Hello"),
                    kNoNumber,
                    Fault::kReadRefused,
                    {"AT+CMGR=1"},
                    {},
                    false},
        MessageCase{"UnwritableLogKeepsTheMessageInThePhone",
                    From(kStranger, "Hello"),
                    kNoNumber,
                    Fault::kLogUnwritable,
                    {"AT+CMGR=1"},
                    {Status("Не удалось записать SMS в журнал SMS.txt. SMS оставлено в телефоне.")},
                    false},
        MessageCase{"DeleteRefused",
                    From(kStranger, "Hello"),
                    kNoNumber,
                    Fault::kDeleteRefused,
                    kReadAndDelete,
                    {Status("SMS удалить не удалось. Обработка этой SMS не выполнена.")},
                    true},
        // A report whose delete failed is not taken either.
        MessageCase{"DeleteRefusedForAReport",
                    From(kTracker, kLayout2),
                    kTracker,
                    Fault::kDeleteRefused,
                    kReadAndDelete,
                    {Status("SMS удалить не удалось. Обработка этой SMS не выполнена.")},
                    true},
        MessageCase{"ReportFromTheTracker",
                    From(kTracker, kLayout2),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Report("55.753428", "37.621000", "12.5 km/h", kLayout2)},
                    true},
        // The last ten digits decide: a national prefix or another country code
        // in front of them is the same phone.
        MessageCase{"ReportFromTheTrackerWrittenNationally",
                    From("89161234567", kLayout2),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Report("55.753428", "37.621000", "12.5 km/h", kLayout2)},
                    true},
        MessageCase{"ReportFromAnotherCountryCodeSameTenDigits",
                    From("+19161234567", kLayout3),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Report("59.941667", "30.310000", "012.0 km/h", kLayout3)},
                    true},
        MessageCase{"ReportFromANumberDifferingInItsLastDigit",
                    From("+79161234568", kLayout2),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Deleted(kLayout2)},
                    true},
        MessageCase{"ReportFromAnyoneWhileNoNumberIsEntered",
                    From(kStranger, kLayout1),
                    kNoNumber,
                    Fault::kNone,
                    kReadAndDelete,
                    {Report("55.7534", "37.6210", "", kLayout1)},
                    true},
        MessageCase{"ReportFromAnyoneWhileTheNumberFieldIsEmpty",
                    From(kStranger, kLayout1),
                    "",
                    Fault::kNone,
                    kReadAndDelete,
                    {Report("55.7534", "37.6210", "", kLayout1)},
                    true},
        MessageCase{"UnrecognisedCoordinates",
                    From(kTracker, "Longitude =5"),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Status("Координаты не распознаны: Longitude =5")},
                    true},
        MessageCase{"TrackerWithoutAFix",
                    From(kTracker, "Device Over !/000 00 00.00,000 00 00.00,0 km/h"),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Status("Координаты не распознаны: Device Over !/000 00 00.00,000 00 00.00,0 km/h")},
                    true},
        // Hemisphere letters of the three layouts reach the window, and the
        // history line carries the sign of a southern or western position.
        MessageCase{"SouthernReportInLayout2",
                    From(kTracker, kSydney),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Report("-33.899994", "151.209297", "000.0 km/h", kSydney)},
                    true,
                    {},
                    "33.899994 151.209297 SE current"},
        MessageCase{"WesternReportInLayout3",
                    From(kTracker, kLondon),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Report("51.507778", "-0.127758", "Speed:10km", kLondon)},
                    true,
                    {},
                    "51.507778 0.127758 NW current"},
        MessageCase{"Layout1CarriesNoHemisphere",
                    From(kTracker, kLayout1),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Report("55.7534", "37.6210", "", kLayout1)},
                    true,
                    {},
                    "55.7534 37.6210 -- current"},
        // --- The further forms: only from the number the user entered. ---
        MessageCase{"MapsLinkFromTheTracker",
                    From(kTracker, kLink),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Report("22.538503", "114.017054", "", kLink)},
                    true,
                    {},
                    "22.538503 114.017054 -- current"},
        MessageCase{"MapsLinkWithLettersAndTrailer",
                    From(kTracker, kLetteredLink),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Report("40.939560", "-8.539000", "38.00KM/H 19-12-30 03:20:08", kLetteredLink)},
                    true,
                    {},
                    "40.939560 8.539000 NW current"},
        // A link that signs one number writes the other's positive side unmarked.
        MessageCase{"MapsLinkSigningOneNumber",
                    From(kTracker, "https://maps.google.com/maps?q=-33.899994,151.209297"),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Report("-33.899994", "151.209297", "", "https://maps.google.com/maps?q=-33.899994,151.209297")},
                    true,
                    {},
                    "33.899994 151.209297 SE current"},
        MessageCase{"LetterLabelsFromTheTracker",
                    From(kTracker, kLetterLabels),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Report("22.571285", "113.877115", "0.0740 10-11-23 22:28", kLetterLabels)},
                    true},
        // The whole body is read; the message line shows it as one line.
        MessageCase{"LabelledLinesFromTheTracker",
                    From(kTracker, "Lat: +22.50500\r\nLong: +114.01000\r\nSpeed: 0\r\nFix: A"),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Report("22.505000", "114.010000", "0", "Lat: +22.50500 Long: +114.01000 Speed: 0 Fix: A")},
                    true,
                    {},
                    "22.505000 114.010000 NE current"},
        MessageCase{"LabelledLineFromTheTrackerWrittenNationally",
                    From("89161234567", kLabelledLine),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Report("22.571285", "113.877115", "0.00 10/11/23 22:28", kLabelledLine)},
                    true},
        // The last known position still moves the map, marked as such.
        MessageCase{"LastKnownPositionWithoutAFix",
                    From(kTracker, "Lat: +22.50500\r\nLong: +114.01000\r\nSpeed: 0\r\nFix: V"),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Report("22.505000", "114.010000", Ru("0, нет GPS-фикса"),
                            Ru("Lat: +22.50500 Long: +114.01000 Speed: 0 Fix: V (нет GPS-фикса)"))},
                    true,
                    {},
                    "22.505000 114.010000 NE last known"},
        MessageCase{"LastKnownPositionWithoutExtraText",
                    From(kTracker, "http://maps.google.com/maps?q=V22.538503,114.017054"),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Report("22.538503", "114.017054", Ru("нет GPS-фикса"),
                            Ru("http://maps.google.com/maps?q=V22.538503,114.017054 (нет GPS-фикса)"))},
                    true,
                    {},
                    "22.538503 114.017054 -- last known"},
        MessageCase{"FurtherFormFromAnotherNumber",
                    From(kStranger, kLink),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Deleted(kLink)},
                    true},
        // With the design value any sender may be the tracker, so no further
        // form is taken at all.
        MessageCase{"FurtherFormWhileNoNumberIsEntered",
                    From(kTracker, kLink),
                    kNoNumber,
                    Fault::kNone,
                    kReadAndDelete,
                    {Deleted(kLink)},
                    true},
        MessageCase{"FurtherFormWhileTheNumberFieldIsEmpty",
                    From(kTracker, kLetterLabels),
                    "",
                    Fault::kNone,
                    kReadAndDelete,
                    {Deleted(kLetterLabels)},
                    true},
        MessageCase{"TrackerWithoutData",
                    From(kTracker, "NO DATA!"),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Status("Координаты не распознаны: NO DATA!")},
                    true},
        MessageCase{"LinkBeyondTheRange",
                    From(kTracker, "http://maps.google.com/maps?q=95.538503,114.017054"),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Status("Координаты не распознаны: http://maps.google.com/maps?q=95.538503,114.017054")},
                    true},
        MessageCase{"LinkBeforeTheFirstFix",
                    From(kTracker, "http://maps.google.com/maps?q=0.000000,0.000000"),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Status("Координаты не распознаны: http://maps.google.com/maps?q=0.000000,0.000000")},
                    true},
        // --- UCS2 bodies: decoded where the full header names them. ---
        MessageCase{"Ucs2CyrillicBody",
                    FromFull(kStranger, kPrivetUcs2, 8),
                    kNoNumber,
                    Fault::kNone,
                    kReadAndDelete,
                    {Deleted(Ru("Привет"))},
                    true,
                    LoggedUcs2(FromFull(kStranger, kPrivetUcs2, 8), Ru("Привет"))},
        // A character the code page lacks shows as "?"; the log keeps its digits.
        MessageCase{"Ucs2CharacterBeyondTheCodePage",
                    FromFull(kStranger, "004F006B0020D83DDE00", 8),
                    kNoNumber,
                    Fault::kNone,
                    kReadAndDelete,
                    {Deleted("Ok ?")},
                    true,
                    LoggedUcs2(FromFull(kStranger, "004F006B0020D83DDE00", 8), "Ok ?")},
        MessageCase{"Ucs2ReportFromTheTracker",
                    FromFull(kTracker, Ucs2Hex(kLink), 8),
                    kTracker,
                    Fault::kNone,
                    kReadAndDelete,
                    {Report("22.538503", "114.017054", "", kLink)},
                    true,
                    LoggedUcs2(FromFull(kTracker, Ucs2Hex(kLink), 8), kLink)},
        MessageCase{"Ucs2MessageOfSeveralLinesShowsItsFirst",
                    FromFull(kStranger, "041F04400438000D000A0032", 8),
                    kNoNumber,
                    Fault::kNone,
                    kReadAndDelete,
                    {Deleted(Ru("При"))},
                    true,
                    LoggedUcs2(FromFull(kStranger, "041F04400438000D000A0032", 8), Ru("При\r\n2"))},
        // A body that is no UCS2 is shown and logged as it came.
        MessageCase{"Ucs2BodyCutShort",
                    FromFull(kStranger, "041F0440043", 8),
                    kNoNumber,
                    Fault::kNone,
                    kReadAndDelete,
                    {Deleted("041F0440043")},
                    true},
        MessageCase{"Ucs2BodyWithALoneSurrogate",
                    FromFull(kStranger, "D83D0041", 8),
                    kNoNumber,
                    Fault::kNone,
                    kReadAndDelete,
                    {Deleted("D83D0041")},
                    true},
        // A modem that refused AT+CSDH=1 gives the short header: the body is
        // taken as it came, as it always was.
        MessageCase{"Ucs2BodyUnderTheShortHeader",
                    From(kStranger, kPrivetUcs2),
                    kNoNumber,
                    Fault::kNone,
                    kReadAndDelete,
                    {Deleted(kPrivetUcs2)},
                    true},
        MessageCase{"DefaultAlphabetUnderTheFullHeader",
                    FromFull(kStranger, "Hello", 0),
                    kNoNumber,
                    Fault::kNone,
                    kReadAndDelete,
                    {Deleted("Hello")},
                    true}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

TEST_F(PollingPassEngine, HandlesEveryCellInOrderAndLogsEachBeforeItsDelete) {
  const Sms first = From(kStranger, "Hello");
  const Sms third = From(kTracker, kLayout2);
  const Sms fourth = DeliveryReport();
  const Sms fifth = From(kTracker, kLayout1);
  Store(1, first);  // cell 2 is empty
  Store(3, third);
  Store(4, fourth);
  Store(5, fifth);
  sink.settings = {2, 5, kTracker};
  // Each delete finds its message in the log already.
  Texts logAtDelete;
  port.onCommand = [this, &logAtDelete, fixture = port.onCommand](const std::string& command) {
    fixture(command);
    if (command.rfind("AT+CMGD", 0) == 0) logAtDelete.push_back(Log());
  };

  Run();

  EXPECT_EQ(port.commands, (Texts{"AT+CPMS=\"ME\"", "AT+CMGR=1", "AT+CMGD=1", "AT+CMGR=2", "AT+CMGR=3", "AT+CMGD=3",
                                  "AT+CMGR=4", "AT+CMGD=4", "AT+CMGR=5", "AT+CMGD=5"}));
  EXPECT_EQ(
      sink.events,
      (Texts{kSettings, Deleted("Hello"), Report("55.753428", "37.621000", "12.5 km/h", kLayout2),
             Deleted(Ru("Отчет о доставке СМС - доставлено успешно.")), Report("55.7534", "37.6210", "", kLayout1)}));
  EXPECT_EQ(logAtDelete,
            (Texts{Logged(first), Logged(first) + Logged(third), Logged(first) + Logged(third) + Logged(fourth),
                   Logged(first) + Logged(third) + Logged(fourth) + Logged(fifth)}));
}

// The settings carry the list: each report names the tracker whose number
// sent it, and a sender the list does not hold is a stranger, also with the
// first tracker's number not entered.
TEST_F(PollingPassEngine, RoutesEachReportByTheListTheSettingsCarry) {
  struct Case {
    const char* name;
    const char* firstNumber;
    Texts trackers;  // of the reports, in cell order
    Texts events;
  } const cases[] = {
      {"first number entered", kTracker, {"main", "dog"},
       {kSettings, Report("55.7534", "37.6210", "", kLayout1), Report("55.753428", "37.621000", "12.5 km/h", kLayout2),
        Deleted(kLayout3)}},
      // The three layouts of anyone are the first tracker's until its number
      // is entered; a listed further tracker still gets its own.
      {"first number not entered", kNoNumber, {"main", "dog", "main"},
       {kSettings, Report("55.7534", "37.6210", "", kLayout1), Report("55.753428", "37.621000", "12.5 km/h", kLayout2),
        Report("59.941667", "30.310000", "012.0 km/h", kLayout3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(1, From("89161234567", kLayout1));
    Store(2, From("+7 (916) 123-45-68", kLayout2));
    Store(3, From(kStranger, kLayout3));
    sink = RecordingPollSink();
    sink.settings = {2, 3, c.firstNumber, {{"main", c.firstNumber}, {"dog", "9161234568"}}};
    SeenMessages fresh;  // the same messages, new to this pass

    RunPollingPass(port, control, sink, fresh, options);

    EXPECT_EQ(sink.trackers, c.trackers);
    EXPECT_EQ(sink.events, c.events);
  }
}

// A message whose delete fails stays in the phone, and every later pass reads
// it again: it is logged once, and handled once, when a delete succeeds.
TEST_F(PollingPassEngine, AMessageReadAgainIsNeitherLoggedNorShownTwice) {
  const Sms sms = From(kTracker, kLayout2);
  Store(1, sms);
  sink.settings = {2, 1, kTracker};
  const std::string deleteFailed = Status("SMS удалить не удалось. Обработка этой SMS не выполнена.");
  const Texts readAndDelete = {"AT+CPMS=\"ME\"", "AT+CMGR=1", "AT+CMGD=1"};
  struct Pass {
    const char* name;
    bool deletes;
    Texts events;
  } const passes[] = {
      {"first read, delete refused", false, {kSettings, deleteFailed}},
      {"read again, delete refused again", false, {kSettings}},
      {"read again, deleted", true, {kSettings, Report("55.753428", "37.621000", "12.5 km/h", kLayout2)}},
      // A phone that said it deleted the message but still holds it.
      {"read after its delete", true, {kSettings}},
  };
  for (const Pass& pass : passes) {
    SCOPED_TRACE(pass.name);
    port.Answer("AT+CMGD", pass.deletes ? kOkReply : CmsErrorReply(500));
    port.commands.clear();
    sink.events.clear();

    Run();

    EXPECT_EQ(port.commands, readAndDelete);
    EXPECT_EQ(sink.events, pass.events);
    EXPECT_EQ(Log(), Logged(sms));
  }
}

// Another message of the same sender is another message, even with the same
// time stamp; the same body at another time is one too.
TEST_F(PollingPassEngine, OnlySenderTimeAndBodyTogetherMakeAMessageKnown) {
  const Sms first = From(kStranger, "Hello");
  const Sms otherBody = From(kStranger, "Hello again");
  const Sms otherTime = {"+CMGR: \"REC UNREAD\",\"+79990000000\",,\"24/03/05,14:22:34+12\"", "Hello"};
  const Sms otherSender = From(kTracker, "Hello");
  for (const Sms& sms : {first, otherBody, otherTime, otherSender}) {
    Store(1, sms);
    Run();
  }
  EXPECT_EQ(Log(), Logged(first) + Logged(otherBody) + Logged(otherTime) + Logged(otherSender));
  EXPECT_EQ(sink.events, (Texts{kSettings, Deleted("Hello"), kSettings, Deleted("Hello again"),
                                kSettings, Deleted("Hello"), kSettings, Deleted("Hello")}));
}

TEST_F(PollingPassEngine, AppendsToALogThatExists) {
  // A pass that opened the file for rewriting would lose the earlier history, and this line would
  // be gone from the result.
  dir.write("SMS.txt", "earlier\r\n");
  const Sms sms = From(kStranger, "Hello");
  Store(1, sms);

  Run();

  EXPECT_EQ(Log(), "earlier\r\n" + Logged(sms));
}

// --- Passes that end early ----------------------------------------------------------
enum class Start { kConnected, kPortClosed };

struct EndCase {
  const char* name;
  Start start;
  const char* goneAtCall;     // sink call at which the window goes; "" = never
  const char* goneAtCommand;  // command at which the window goes; "" = never
  const char* closeAtCommand;
  Texts commands;
  Texts events;
  bool firstLogged;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class PollingPassEndsEarly : public PollingPassEngine, public ::testing::WithParamInterface<EndCase> {};

// Three cells: a report from the tracker, an ordinary message, an empty cell.
TEST_P(PollingPassEndsEarly, StopsWhereTheWindowOrThePortIsLost) {
  const EndCase& c = GetParam();
  Store(1, From(kTracker, kLayout1));
  Store(2, From(kStranger, "Second"));
  sink.settings = {2, 3, kTracker};
  sink.goneAt = c.goneAtCall;
  goneAtCommand = c.goneAtCommand;
  closeAtCommand = c.closeAtCommand;
  port.open = c.start != Start::kPortClosed;

  Run();

  EXPECT_EQ(port.commands, c.commands);
  EXPECT_EQ(sink.events, c.events);
  EXPECT_EQ(Log(), c.firstLogged ? Logged(From(kTracker, kLayout1)) : "");
}

// Global strings in one source file are initialised in the order of their definitions, so this has
// to stay below kLayout1, which it uses.
const std::string kReport1 = Report("55.7534", "37.6210", "", kLayout1);
const std::string kCpmsMe = "AT+CPMS=\"ME\"";

INSTANTIATE_TEST_SUITE_P(
    Ends, PollingPassEndsEarly,
    ::testing::Values(
        EndCase{"PortClosedBeforeThePass", Start::kPortClosed, "", "", "", {}, {Status(kPortLost)}, false},
        // A lost port is shown for every cell still to come, and nothing more is sent.
        EndCase{"PortClosedAfterTheFirstDelete",
                Start::kConnected,
                "",
                "",
                "AT+CMGD=1",
                {kCpmsMe, "AT+CMGR=1", "AT+CMGD=1"},
                {kSettings, kReport1, Status(kPortLost), Status(kPortLost)},
                true},
        // The read completes; the delete never reaches the phone, so the
        // logged message stays there, and is handled once a pass deletes it.
        EndCase{"PortClosedDuringTheFirstRead",
                Start::kConnected,
                "",
                "",
                "AT+CMGR=1",
                {kCpmsMe, "AT+CMGR=1"},
                {kSettings, Status("SMS удалить не удалось. Обработка этой SMS не выполнена."),
                 Status(kPortLost), Status(kPortLost)},
                true},
        EndCase{"WindowGoneBeforeTheSettings", Start::kConnected, "settings", "", "", {}, {}, false},
        EndCase{"WindowGoneDuringTheMemorySelection",
                Start::kConnected,
                "",
                "AT+CPMS",
                "",
                {kCpmsMe},
                {kSettings},
                false},
        // The message read is logged and deleted; only showing it finds the window gone.
        EndCase{"WindowGoneDuringTheFirstRead",
                Start::kConnected,
                "",
                "AT+CMGR=1",
                "",
                {kCpmsMe, "AT+CMGR=1", "AT+CMGD=1"},
                {kSettings},
                true},
        EndCase{"WindowGoneDuringTheMapBuild",
                Start::kConnected,
                "after report",
                "",
                "",
                {kCpmsMe, "AT+CMGR=1", "AT+CMGD=1"},
                {kSettings, kReport1},
                true}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// --- A modem that stops answering ---------------------------------------------------
// kLate: every reply comes after its exchange has given up on it, so the
// exchanges end unanswered while bytes still arrive from the modem.
enum class Trouble { kSilent, kGone, kLate };

struct LostCase {
  const char* name;
  Trouble trouble;
  const char* fromCommand;  // the first command it meets; "" = the first of the pass
  Texts commands;
  Texts events;
};

void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

class PollingPassModemLost : public PollingPassEngine, public ::testing::WithParamInterface<LostCase> {};

// Three cells: a report from the tracker, an ordinary message, an empty cell.
TEST_P(PollingPassModemLost, EndsTheLinkOnlyWhenNothingAnswers) {
  const LostCase& c = GetParam();
  Store(1, From(kTracker, kLayout1));
  Store(2, From(kStranger, "Second"));
  sink.settings = {2, 3, kTracker};
  const std::string from = c.fromCommand;
  port.onCommand = [&](const std::string& command) {
    if (from.empty() || command.rfind(from, 0) == 0) {
      (c.trouble == Trouble::kGone ? port.deviceGone : port.silent) = true;
      if (c.trouble == Trouble::kLate) port.heard += 6;
    }
  };

  Run();

  EXPECT_EQ(port.commands, c.commands);
  EXPECT_EQ(sink.events, c.events);
}

// Starts with a space because it is appended directly to the sentence with the reason.
const std::string kReconnect =
    " Чтобы подключиться снова, проверьте телефон и кабель и поставьте галочку «Подключиться к телефону».";
// Builds the event for a link that was ended. If the pass already has a sentence to show, it goes
// in front, separated by a space, so both arrive as one event: Lost(kCountUnknown, kSilentReason)
// gives "lost ", the unknown count, the reason, then how to reconnect. An empty first argument
// leaves out the space too.
std::string Lost(const std::string& before, const std::string& reason) {
  return "lost " + (before.empty() ? std::string() : Ru(before.c_str()) + " ") + Ru((reason + kReconnect).c_str());
}
// Expected only when the whole pass went without an answer. One answered command is enough to
// avoid it.
const std::string kSilentReason = "Телефон перестал отвечать, порт закрыт.";
// Expected as soon as the device is found gone, even if earlier commands in the same pass were
// answered.
const std::string kGoneReason = "Устройство телефона отключилось, порт закрыт.";
const char kDeleteFailed[] = "SMS удалить не удалось. Обработка этой SMS не выполнена.";

INSTANTIATE_TEST_SUITE_P(
    Troubles, PollingPassModemLost,
    ::testing::Values(
        // "Невозможно определить кол-во СМС-ок." stays, and the reason follows it.
        LostCase{"SilentFromTheStart",
                 Trouble::kSilent,
                 "",
                 {kCpmsMe},
                 {kSettings, Lost(kCountUnknown, kSilentReason)}},
        LostCase{
            "GoneFromTheStart", Trouble::kGone, "", {kCpmsMe}, {kSettings, Lost(kCountUnknown, kGoneReason)}},
        // The cells still to come are not tried on a device that is gone.
        LostCase{"GoneAtTheFirstDelete",
                 Trouble::kGone,
                 "AT+CMGD=1",
                 {kCpmsMe, "AT+CMGR=1", "AT+CMGD=1"},
                 {kSettings, Status(kDeleteFailed), Lost("", kGoneReason)}},
        LostCase{"GoneAtTheSecondRead",
                 Trouble::kGone,
                 "AT+CMGR=2",
                 {kCpmsMe, "AT+CMGR=1", "AT+CMGD=1", "AT+CMGR=2"},
                 {kSettings, kReport1, Lost("", kGoneReason)}},
        // A modem that answered part of the pass is slow, not lost: the link stays.
        LostCase{"SilentAfterTheFirstRead",
                 Trouble::kSilent,
                 "AT+CMGD=1",
                 {kCpmsMe, "AT+CMGR=1", "AT+CMGD=1", "AT+CMGR=2", "AT+CMGR=3"},
                 {kSettings, Status(kDeleteFailed)}},
        LostCase{"LateFromTheStart", Trouble::kLate, "", {kCpmsMe}, {kSettings, Status(kCountUnknown)}}),
    [](const ::testing::TestParamInfo<LostCase>& info) { return std::string(info.param.name); });

TEST_F(PollingPassEngine, AnErrorToTheMemorySelectionIsAnAnswer) {
  port.Answer("AT+CPMS", "\r\nERROR\r\n");

  Run();

  EXPECT_EQ(sink.events, (Texts{kSettings, Status(kCountUnknown)}));
}

// Unticked while the pass ran: the link is over already, with its own sentence.
TEST_F(PollingPassEngine, ADisconnectedLinkIsNotEndedAgain) {
  port.onCommand = [this](const std::string&) {
    port.silent = true;
    control.linkEnding = true;
  };

  Run();

  EXPECT_EQ(sink.events, (Texts{kSettings, Status(kCountUnknown)}));
}

// --- Messages beyond the cells read ---------------------------------------------------
struct UnreadCase {
  const char* name;
  // Taken from the phone's reply and independent of stored, so a row can describe messages lying
  // in cells that the pass does not reach.
  int used;    // what the phone says it holds
  int cells;   // the cells a pass reads
  int stored;  // cells 1 .. stored hold a message
  // Only the end of the event list is compared, so a row with 20 messages need not list them all.
  // Being the end, it also shows that no notice follows where none is expected.
  Texts tail;  // the pass's last events
};

void PrintTo(const UnreadCase& c, std::ostream* os) { *os << c.name; }

class PollingPassUnread : public PollingPassEngine, public ::testing::WithParamInterface<UnreadCase> {};

TEST_P(PollingPassUnread, SaysHowManyAreLeftAndHowToReadThem) {
  const UnreadCase& c = GetParam();
  // The number in the text lets the tail show which cell was handled last.
  for (int cell = 1; cell <= c.stored; ++cell) Store(cell, From(kStranger, "Message " + std::to_string(cell)));
  sink.settings = {2, c.cells, kTracker};
  // The size of 300 leaves room for the largest count in the table, 255, so the phone never claims
  // more messages than it has cells.
  port.Answer("AT+CPMS", CpmsReply(c.used, 300));

  Run();

  // Stops the test if there are fewer events than expected; the subtraction below would otherwise
  // step back past the beginning of the list.
  ASSERT_GE(sink.events.size(), c.tail.size());
  // The length is made signed because iterator offsets are signed.
  EXPECT_EQ(Texts(sink.events.end() - static_cast<long>(c.tail.size()), sink.events.end()), c.tail);
}

// count is the number of messages left and cells the last cell the pass reads. Both are passed as
// finished text, so the rows state the arithmetic result themselves and the test does not repeat
// the calculation it checks.
std::string Unread(const char* count, const char* cells) {
  return "status " + Ru("Непрочитанных СМС в телефоне: ") + count + Ru(" (опрос читает ячейки с 1-й по ") + cells +
         Ru("-ю). Чтобы прочитать их, увеличьте кол-во просматриваемых ячеек SMS-памяти на вкладке «Настройки».");
}

// The number left is what the phone holds minus the messages read: 5 - 2 = 3, 5 - 1 = 4 with a
// gap, 255 - 20 = 235. The notice needs more messages than cells: the selection table has three
// held and three empty cells read, and expects none. It expects none for a pass set to read zero
// cells either.
INSTANTIATE_TEST_SUITE_P(
    Counts, PollingPassUnread,
    ::testing::Values(UnreadCase{"MoreThanTheCells", 5, 2, 2, {Deleted("Message 2"), Unread("3", "2")}},
                      // A cell within reach that held nothing: every message but the one read is left.
                      UnreadCase{"MoreThanTheCellsWithAGap", 5, 3, 1, {Deleted("Message 1"), Unread("4", "3")}},
                      UnreadCase{"AsManyAsTheCells", 2, 2, 2, {Deleted("Message 1"), Deleted("Message 2")}},
                      UnreadCase{"FewerThanTheCells", 1, 3, 1, {kSettings, Deleted("Message 1")}},
                      UnreadCase{
                          "TwoHundredFiftyFiveInThePhone", 255, 20, 20, {Deleted("Message 20"), Unread("235", "20")}}),
    [](const ::testing::TestParamInfo<UnreadCase>& info) { return std::string(info.param.name); });

// The reply carries three pairs of used and total, and the first pair counts. The command's own
// echo may stand in front of it and contains "AT+CPMS=", so the search has to find the answer and
// not the echo.
TEST(StorageUseFromReply, GivesTheMessagesHeldAndTheRoom) {
  EXPECT_EQ(StorageUseFromReply("AT+CPMS=\"ME\"\r\r\n+CPMS: 3,20,3,20,3,20\r\n\r\nOK\r\n").used, 3);
  EXPECT_EQ(StorageUseFromReply("AT+CPMS=\"ME\"\r\r\n+CPMS: 3,20,3,20,3,20\r\n\r\nOK\r\n").total, 20);
  // An empty memory gives 0, a valid count that must stay distinct from the -1 of an unreadable
  // one.
  EXPECT_EQ(StorageUseFromReply("\r\n+CPMS: 0,10,0,10,0,10\r\n\r\nOK\r\n").used, 0);
  // The later pairs hold good numbers, but they are not used in place of the unreadable first one.
  EXPECT_EQ(StorageUseFromReply("\r\n+CPMS: x,10,0,10,0,10\r\n\r\nOK\r\n").used, -1);
  EXPECT_EQ(StorageUseFromReply("\r\nERROR\r\n").used, -1);
  // This -1 is the size that a pass reports as an unknown count, unlike a size of 0 or -7 sent by
  // the phone, which ends it quietly.
  EXPECT_EQ(StorageUseFromReply("\r\nERROR\r\n").total, -1);
}

}  // namespace
