// Polling passes over the simulated modem's memory: what the window, the
// history, the phone and SMS.txt hold afterwards.
#include <sys/stat.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include "PhoneWindowFixture.h"
#include "TrackerRoute.h"
#include "Ucs2Body.h"
#include "coords/CoordText.h"
#include "map/TileGeometry.h"
#include "ui/Form2.h"
#include "ui/MapCells.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"

namespace {

using modem_sim::FormatReport;
using modem_sim::Memory;
using modem_sim::RoutePoint;
using modem_sim::StoredSms;

const std::string kDashes(33, '-');
constexpr char kTracker[] = "+79161234567";
constexpr char kTime[] = "24/03/05,14:22:33+12";

// What SMS.txt holds for a message the simulated modem stored.
std::string LoggedEntry(const std::string& sender, const std::string& body) {
  return "+CMGR: \"REC UNREAD\",\"" + sender + "\",,\"" + kTime + "\"\r\n" + body + "\r\n" + kDashes + "\r\n";
}

// A history line without its time.
std::string HistoryHead(const std::string& line) { return line.substr(0, line.rfind(") ") + 2); }

const char kLayout1[] = "TR101 GPS:55.7534,37.6210 A";
const char kLayout2[] = "Latitude = 55 45 12.34 N Longitude = 037 37 15.60 E Speed = 12.5 km/h";
const char kLayout3[] = "Device Over !/59 56 30.00,030 18 36.00,012.0 km/h";
// The delivery-report layout of a phone that writes its fields after a blank.
const char kDeliveryReportReply[] =
    "\r\n+CMGR: \"REC UNREAD\",\"+79161234567\",,\"24/03/05,14:22:33+12\", \"1\", \"0\"\r\n\r\n\r\nOK\r\n";

class PollingPassTest : public PhoneWindowTest {};

TEST_F(PollingPassTest, OnePassHandlesEveryKindOfMessageInCellOrder) {
  sim_.StoreAt(Memory::kPhone, 1, {"89161234567", kTime, kLayout2});
  sim_.StoreAt(Memory::kPhone, 2, {"+79990000000", kTime, "Hello\r\nsecond line"});
  sim_.StoreAt(Memory::kPhone, 3, {kTracker, kTime, kLayout3});
  sim_.StoreAt(Memory::kPhone, 4, {kTracker, kTime, ""});
  sim_.SetReplyOverride("AT+CMGR=4", kDeliveryReportReply);
  sim_.StoreAt(Memory::kPhone, 5, {kTracker, kTime, kLayout1});
  form().settingsTab->Edit6->setText(QString::fromLatin1(kTracker));
  TForm1::SetTicked(form().settingsTab->RadioButton2, true);
  // Reads slow enough for the pass to be running still at the second tick.
  sim_.SetCommandDelay("AT+CMGR", 200);
  ConnectDirectly();

  form().Timer1Timer();
  ASSERT_TRUE(WaitForCommand("AT+CPMS"));
  // Ticks while the pass runs queue one more pass, once, which runs after it.
  form().Timer1Timer();
  form().Timer1Timer();
  WaitForWorkersToEnd();

  EXPECT_EQ(CountCommands("AT+CPMS=\"ME\""), 2);
  EXPECT_EQ(sim_.Used(Memory::kPhone), 0);
  EXPECT_FALSE(phone().PassRunning());

  std::vector<std::string> heads;
  for (const std::string& line : window_->history().Lines()) heads.push_back(HistoryHead(line));
  EXPECT_EQ(heads, (std::vector<std::string>{"55.753428 37.621000 (12.5 km/h) ", "59.941667 30.310000 (012.0 km/h) ",
                                             "55.7534 37.6210 () "}));

  // The last report: its text in the message line, decimal notation, six
  // decimals in the fields, the map around it.
  EXPECT_EQ(Status(), kLayout1);
  EXPECT_TRUE(form().settingsTab->RadioButton1->isChecked());
  // Read back as decimal degrees: a fraction written short would read 55.007534.
  EXPECT_EQ(MaskedToDegrees(form().mapTab->MaskEdit1->MaskedText(), form().mapTab->MaskEdit1->EditMask()), "55.753400");
  EXPECT_EQ(MaskedToDegrees(form().mapTab->MaskEdit2->MaskedText(), form().mapTab->MaskEdit2->EditMask()), "37.621000");
  MapOrigin expected;
  const TilePosition centre = LatLonToTile(18, 55.7534, 37.621, expected);
  EXPECT_EQ(window_->program().session().origin.MapOriginX, expected.MapOriginX);
  EXPECT_EQ(window_->program().session().origin.MapOriginY, expected.MapOriginY);
  const std::string centreKey = "t=" + TileKey(centre.TileX, centre.TileY, 18, false);
  const std::vector<RecordedRequest> requests = server_.Requests();
  EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                          [&](const RecordedRequest& r) { return r.target.find(centreKey) != std::string::npos; }))
      << "no request for " << centreKey;

  // SMS.txt did not exist: it was created and holds every message in cell order.
  const std::string deliveryReport =
      "+CMGR: \"REC UNREAD\",\"+79161234567\",,\"24/03/05,14:22:33+12\", \"1\", \"0\"\r\n\r\n" + kDashes + "\r\n";
  EXPECT_EQ(dir_.read("SMS.txt"),
            LoggedEntry("89161234567", kLayout2) + LoggedEntry("+79990000000", "Hello\r\nsecond line") +
                LoggedEntry(kTracker, kLayout3) + deliveryReport + LoggedEntry(kTracker, kLayout1));
}

enum class Fault { kNone, kDeleteRefused, kLogIsFolder, kLogExists };

struct CellCase {
  const char* name;
  int storageIndex;  // ComboBox4; -1 = nothing selected
  const char* sender;
  const char* body;  // UTF-8
  const char* trackerNumber;
  Fault fault;
  const char* status;  // UTF-8; "@" = the message text itself
  bool staysInPhone;
  int historyLines;
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class OneCellTest : public PhoneWindowTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(OneCellTest, HandlesTheCell) {
  const CellCase& c = GetParam();
  const Memory memory = c.storageIndex == 0 ? Memory::kSim : Memory::kPhone;
  const std::string body = Ru(c.body);
  sim_.StoreAt(memory, 1, {c.sender, kTime, body});
  if (c.fault == Fault::kDeleteRefused) sim_.SetReplyOverride("AT+CMGD", "\r\n+CMS ERROR: 500\r\n");
  if (c.fault == Fault::kLogIsFolder) {
    ASSERT_EQ(mkdir((dir_.path() + "/SMS.txt").c_str(), 0755), 0);
  }
  if (c.fault == Fault::kLogExists) dir_.write("SMS.txt", "earlier\r\n");
  TForm1::SetItemIndex(form().settingsTab->ComboBox4, c.storageIndex);
  form().settingsTab->SpinEdit5->SetValue(1);
  form().settingsTab->Edit6->setText(QString::fromLatin1(c.trackerNumber));
  ConnectDirectly();

  RunOnePass();

  EXPECT_EQ(CountCommands(c.storageIndex == 0 ? "AT+CPMS=\"SM\"" : "AT+CPMS=\"ME\""), 1);
  EXPECT_EQ(Status(), std::string(c.status) == "@" ? body : Ru(c.status));
  EXPECT_EQ(sim_.Cell(memory, 1).has_value(), c.staysInPhone);
  EXPECT_EQ(window_->history().Lines().size(), static_cast<size_t>(c.historyLines));
  const std::string entry = LoggedEntry(c.sender, body);
  switch (c.fault) {
    case Fault::kLogIsFolder:
      EXPECT_EQ(CountCommands("AT+CMGD"), 0);
      break;
    case Fault::kLogExists:
      EXPECT_EQ(dir_.read("SMS.txt"), "earlier\r\n" + entry);
      break;
    default:
      EXPECT_EQ(dir_.read("SMS.txt"), entry);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, OneCellTest,
    ::testing::Values(
        CellCase{"OrdinaryMessageFromPhoneMemory", 1, "+79990000000", "Hello", "80000000000", Fault::kNone,
                 "Удалено: Hello", false, 0},
        CellCase{"OrdinaryMessageFromSimMemoryAppendsToTheLog", 0, "+79990000000", "Привет", "80000000000",
                 Fault::kLogExists, "Удалено: Привет", false, 0},
        CellCase{"NothingSelectedReadsPhoneMemory", -1, "+79990000000", "Hello", "80000000000", Fault::kNone,
                 "Удалено: Hello", false, 0},
        CellCase{"LongitudeMarkWithoutLayout", 1, kTracker, "Longitude =5", "80000000000", Fault::kNone,
                 "Координаты не распознаны: Longitude =5", false, 0},
        CellCase{"ReportFromAnotherNumber", 1, "+79990000000", kLayout2, kTracker, Fault::kNone,
                 "Удалено: Latitude = 55 45 12.34 N Longitude = 037 37 15.60 E Speed = 12.5 km/h", false, 0},
        CellCase{"ReportFromTheTrackerWrittenNationally", 1, "89161234567", kLayout2, kTracker, Fault::kNone, "@",
                 false, 1},
        CellCase{"DeleteRefusedKeepsTheLoggedMessage", 1, "+79990000000", "Hello", "80000000000", Fault::kDeleteRefused,
                 "SMS удалить не удалось. Обработка этой SMS не выполнена.", true, 0},
        CellCase{"UnwritableLogKeepsTheMessage", 1, "+79990000000", "Hello", "80000000000", Fault::kLogIsFolder,
                 "Не удалось записать SMS в журнал SMS.txt. SMS оставлено в телефоне.", true, 0}),
    [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

// Messages in UCS2 (an operator's balance, a tracker set to Unicode) arrive
// as hexadecimal digits; the connect sequence asks for the header that says so.
TEST_F(PollingPassTest, AUcs2MessageIsShownAsRussianAndLoggedWithNothingLost) {
  std::string hex;
  ASSERT_TRUE(modem_sim::Ucs2HexFromUtf8("Баланс: 100 руб. ✓", hex));
  sim_.StoreAt(Memory::kPhone, 1, {"+79990000000", kTime, hex, false, true});
  form().settingsTab->SpinEdit5->SetValue(1);
  form().mapTab->CheckBox2->click();
  WaitForWorkersToEnd();  // the connect sequence runs on a worker
  form().Timer1->stop();  // only the pass started here runs
  ASSERT_TRUE(phone().Connected());

  RunOnePass();

  // The check mark is beyond the code page: "?" on screen, its digits in the log.
  const std::string shown = Ru("Баланс: 100 руб. ?");
  EXPECT_EQ(Status(), Ru("Удалено: ") + shown);
  EXPECT_FALSE(sim_.Cell(Memory::kPhone, 1).has_value());
  const std::string log = dir_.read("SMS.txt");
  // The full header names the coding: data coding scheme 8.
  EXPECT_EQ(log.rfind("+CMGR: \"REC UNREAD\",\"+79990000000\",,\"" + std::string(kTime) + "\",145,4,0,8,", 0), 0u)
      << log;
  const std::string tail = "\r\n" + hex + "\r\n" + Ru("Текст UCS2: ") + shown + "\r\n" + kDashes + "\r\n";
  EXPECT_TRUE(log.size() > tail.size() && log.compare(log.size() - tail.size(), tail.size(), tail) == 0) << log;
  EXPECT_EQ(log.find("+CMGR:", 1), std::string::npos) << "logged once";
}

// Each further form: the tracker's report in cell 1, the same form from a
// stranger, at another point, in cell 2.
struct FormCase {
  const char* name;
  int layout;
  RoutePoint point;
  bool fix;
  const char* letters;  // UTF-8, the fields' hemisphere letters afterwards
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class FurtherFormTest : public PhoneWindowTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FurtherFormTest, MovesTheMapOnlyWhenItComesFromTheTracker) {
  const FormCase& c = GetParam();
  sim_.StoreAt(Memory::kPhone, 1, {kTracker, kTime, FormatReport(c.layout, c.point, {c.fix})});
  const std::string foreign = FormatReport(c.layout, {10.5, 20.5});
  sim_.StoreAt(Memory::kPhone, 2, {"+79990000000", kTime, foreign});
  form().settingsTab->Edit6->setText(QString::fromLatin1(kTracker));
  form().settingsTab->SpinEdit5->SetValue(2);
  ConnectDirectly();

  RunOnePass();

  EXPECT_EQ(sim_.Used(Memory::kPhone), 0);
  EXPECT_EQ(Status(), Ru("Удалено: ") + foreign.substr(0, foreign.find('\r')));
  // The fields and letters hold the tracker's point, and the view is built around it.
  const std::string lat = HemisphereSign(TForm1::TextOf(form().mapTab->Edit3)) +
                          MaskedToDegrees(form().mapTab->MaskEdit1->MaskedText(), form().mapTab->MaskEdit1->EditMask());
  const std::string lon = HemisphereSign(TForm1::TextOf(form().mapTab->Edit4)) +
                          MaskedToDegrees(form().mapTab->MaskEdit2->MaskedText(), form().mapTab->MaskEdit2->EditMask());
  EXPECT_EQ(form().mapTab->Edit3->text() + ' ' + form().mapTab->Edit4->text(), QString::fromUtf8(c.letters));
  EXPECT_NEAR(std::stod(lat), c.point.lat, 1e-5);
  EXPECT_NEAR(std::stod(lon), c.point.lon, 1e-5);
  MapOrigin expected;
  const TilePosition p = LatLonToTile(18, std::stod(lat), std::stod(lon), expected);
  EXPECT_EQ(window_->program().session().origin.MapOriginX, expected.MapOriginX);
  EXPECT_EQ(window_->program().session().origin.MapOriginY, expected.MapOriginY);

  // One history line, signed as the point is; a position without a fix says so
  // there, in the message line it had, and in the marker's colour.
  const std::vector<std::string> lines = window_->history().Lines();
  ASSERT_EQ(lines.size(), 1u);
  const bool south = c.point.lat < 0, west = c.point.lon < 0;
  EXPECT_EQ(lines[0].rfind(std::string(south ? "-" : "") + lat.substr(south ? 1 : 0) + " " + (west ? "-" : ""), 0), 0u)
      << lines[0];
  EXPECT_EQ(lines[0].find(Ru("нет GPS-фикса")) != std::string::npos, !c.fix) << lines[0];
  const QRgb ink = form().mapTab->PaintBox1->Image().pixel(p.OffsetX + 256, p.OffsetY + 256);
  EXPECT_EQ(ink, c.fix ? qRgb(255, 0, 0) : qRgb(128, 128, 128));
}

INSTANTIATE_TEST_SUITE_P(Forms, FurtherFormTest,
                         ::testing::Values(FormCase{"MapsLink", 4, {-33.899994, 151.209297}, true, "Ю В"},
                                           FormCase{"LetteredLinkWithoutAFix", 5, {51.50778, -0.12776}, false, "С З"},
                                           FormCase{"LetterLabels", 6, {55.753428, 37.612686}, true, "С В"},
                                           FormCase{"LabelledLines", 7, {-22.905, -43.21}, true, "Ю З"},
                                           FormCase{"LabelledLine", 8, {40.4168, -3.7038}, true, "С З"}),
                         [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// A message whose delete fails stays in the phone: the passes after it read it
// again, and neither log nor show it again until it can be deleted.
TEST_F(PollingPassTest, AMessageWhoseDeleteFailedIsLoggedOnceAndShownOnce) {
  sim_.StoreAt(Memory::kPhone, 1, {kTracker, kTime, kLayout2});
  sim_.SetReplyOverride("AT+CMGD", "\r\n+CMS ERROR: 500\r\n");
  form().settingsTab->Edit6->setText(QString::fromLatin1(kTracker));
  form().settingsTab->SpinEdit5->SetValue(1);
  ConnectDirectly();

  RunOnePass();
  RunOnePass();

  EXPECT_EQ(CountCommands("AT+CMGD=1"), 2);
  EXPECT_EQ(Status(), Ru("SMS удалить не удалось. Обработка этой SMS не выполнена."));
  EXPECT_TRUE(window_->history().Lines().empty());

  sim_.ClearFaults();
  RunOnePass();

  EXPECT_FALSE(sim_.Cell(Memory::kPhone, 1).has_value());
  EXPECT_EQ(Status(), kLayout2);
  EXPECT_EQ(window_->history().Lines().size(), 1u);
  EXPECT_EQ(dir_.read("SMS.txt"), LoggedEntry(kTracker, kLayout2));
}

TEST_F(PollingPassTest, UntickingDuringAPassEndsItsUseOfThePort) {
  for (int cell = 1; cell <= 3; ++cell) sim_.StoreAt(Memory::kPhone, cell, {"+79990000000", kTime, "Hello"});
  form().settingsTab->SpinEdit5->SetValue(3);
  // The box is unticked while the first read is on its way.
  sim_.SetCommandDelay("AT+CMGR", 500);
  ConnectDirectly();

  form().Timer1Timer();
  ASSERT_TRUE(WaitForCommand("AT+CMGR=1"));
  form().mapTab->CheckBox2->click();
  WaitForWorkersToEnd();

  EXPECT_FALSE(form().mapTab->CheckBox2->isChecked());
  EXPECT_FALSE(phone().Connected());
  EXPECT_FALSE(phone().PassRunning());
  EXPECT_EQ(Status(), Ru("Соединение с портом разорвано."));
  // The message read before the port closed is in the log; nothing left the phone.
  EXPECT_EQ(dir_.read("SMS.txt"), LoggedEntry("+79990000000", "Hello"));
  EXPECT_EQ(sim_.Used(Memory::kPhone), 3);
  EXPECT_EQ(CountCommands("AT+CMGR=2"), 0);
}

TEST_F(PollingPassTest, APassOutlastingTheCloseReachesNeitherWindowNorPort) {
  for (int cell = 1; cell <= 3; ++cell) sim_.StoreAt(Memory::kPhone, cell, {"+79990000000", kTime, "Hello"});
  form().settingsTab->SpinEdit5->SetValue(3);
  // The memory selection is still under way when the window has closed.
  sim_.SetCommandDelay("AT+CPMS", 500);
  ConnectDirectly();

  form().Timer1Timer();
  ASSERT_TRUE(WaitForCommand("AT+CPMS"));
  ASSERT_TRUE(form().close());
  const std::string atClose = Status();
  WaitForWorkersToEnd();

  EXPECT_FALSE(PortIsOpen());
  EXPECT_EQ(Status(), atClose);
  EXPECT_FALSE(phone().PassRunning());
  EXPECT_EQ(CountCommands("AT+CMGR"), 0);
  EXPECT_EQ(sim_.Used(Memory::kPhone), 3);
}

}  // namespace

namespace {

// "!!!" in the last panel while a pass works on the phone, and only then.
TEST_F(PollingPassTest, TheBusyIndicatorFollowsThePass) {
  sim_.SetCommandDelay("AT+CPMS", 600);
  ConnectDirectly();
  EXPECT_EQ(form().StatusBar1->PanelText(kBusyPanel), "");

  form().Timer1Timer();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form().StatusBar1->PanelText(kBusyPanel) == "!!!"; }, 5000));
  WaitForWorkersToEnd();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form().StatusBar1->PanelText(kBusyPanel).empty(); }, 5000));
}

TEST_F(PollingPassTest, ATickWhileDisconnectedOnlyShowsTheTime) {
  form().StatusBar1->SetPanelText(kMessagePanel, "earlier");

  RunOnePass();

  EXPECT_FALSE(form().StatusBar1->PanelText(kTickPanel).empty());
  EXPECT_EQ(Status(), "earlier");
  EXPECT_TRUE(sim_.Commands().empty());
  EXPECT_FALSE(phone().PassRunning());
}

TEST_F(PollingPassTest, ReconnectingLetsTheEarlierPassFinishBeforeTheHandshake) {
  sim_.StoreAt(Memory::kPhone, 1, {"+79990000000", kTime, "Hello"});
  form().settingsTab->SpinEdit5->SetValue(1);
  sim_.SetCommandDelay("AT+CMGR", 500);
  ConnectDirectly();

  form().Timer1Timer();
  ASSERT_TRUE(WaitForCommand("AT+CMGR=1"));
  // The close and the new connect wait in the queue for the read in flight.
  form().mapTab->CheckBox2->click();
  form().mapTab->CheckBox2->click();
  WaitForWorkersToEnd();

  EXPECT_EQ(Status(), Ru("Отклик от телефона: успешно. Подключились."));
  EXPECT_TRUE(phone().Connected());
  // The earlier pass's delete belonged to the old connection; it never
  // reached the phone over the new one, which ends as every connect does.
  EXPECT_EQ(CountCommands("AT+CMGD"), 0);
  EXPECT_EQ(sim_.Commands().back(), "AT+CNMI=2,1,0,0,0");
}

// A report the phone announces reaches the history and the map without a
// tick of the timer: a pass over that one cell runs at once.
TEST_F(PollingPassTest, AnAnnouncedReportIsShownWithoutATick) {
  form().settingsTab->Edit6->setText(QString::fromLatin1(kTracker));
  ConnectDirectly();
  sim_.SetAnnouncing(true);

  const int cell = sim_.Store(Memory::kPhone, {kTracker, kTime, kLayout1});
  ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->history().Lines().empty(); }, 10000));
  WaitForWorkersToEnd();

  EXPECT_TRUE(form().StatusBar1->PanelText(kTickPanel).empty());
  EXPECT_EQ(Status(), kLayout1);
  EXPECT_EQ(HistoryHead(window_->history().Lines().front()), "55.7534 37.6210 () ");
  const std::string n = std::to_string(cell);
  EXPECT_EQ(sim_.Commands(), (std::vector<std::string>{"AT+CPMS=\"ME\"", "AT+CMGR=" + n, "AT+CMGD=" + n}));
  EXPECT_EQ(dir_.read("SMS.txt"), LoggedEntry(kTracker, kLayout1));
  EXPECT_FALSE(server_.Requests().empty()) << "no map was asked for";
}

// Closing during a pass: the window goes at once; the phone service waits for
// the exchange in flight alone, sends no further command and lets the port go.
TEST_F(PollingPassTest, ClosingWaitsOnlyForTheExchangeInFlight) {
  for (int cell = 1; cell <= 3; ++cell) sim_.StoreAt(Memory::kPhone, cell, {"+79990000000", kTime, "Hello"});
  form().settingsTab->SpinEdit5->SetValue(3);
  sim_.SetCommandDelay("AT+CMGR", 800);
  ConnectDirectly();

  form().Timer1Timer();
  ASSERT_TRUE(WaitForCommand("AT+CMGR=1"));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(form().close());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_FALSE(form().isVisible());
  EXPECT_FALSE(phone().Idle()) << "the read in flight still has the port";
  WaitForWorkersToEnd();

  EXPECT_EQ(sim_.Commands(), (std::vector<std::string>{"AT+CPMS=\"ME\"", "AT+CMGR=1"}));
  // Read and logged, but left in the phone: the next start reads it again.
  EXPECT_EQ(dir_.read("SMS.txt"), LoggedEntry("+79990000000", "Hello"));
  EXPECT_EQ(sim_.Used(Memory::kPhone), 3);
  EXPECT_FALSE(PortIsOpen());
}

// A tile server that holds the map build must not hold the pass: the next
// message is read, logged and shown while the map around the report waits.
TEST_F(PollingPassTest, AMapBuildDoesNotHoldUpTheNextMessage) {
  server_.Script("/sat/kh", {.body = std::string(4096, 'x'), .ending = ScriptedReply::Ending::kStall, .sentBytes = 1});
  sim_.StoreAt(Memory::kPhone, 1, {kTracker, kTime, kLayout1});
  sim_.StoreAt(Memory::kPhone, 2, {"+79990000000", kTime, "Hello"});
  form().settingsTab->SpinEdit5->SetValue(2);
  ConnectDirectly();

  form().Timer1Timer();
  ASSERT_TRUE(QTest::qWaitFor([this] { return server_.WaitForRequests(1, std::chrono::milliseconds(0)); }, 30000))
      << "no map was asked for";
  ASSERT_TRUE(QTest::qWaitFor([this] { return sim_.Used(Memory::kPhone) == 0; }, 30000));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !phone().PassRunning(); }, 30000));

  // The report came first, the map was asked for, and the pass went on meanwhile.
  EXPECT_EQ(window_->history().Lines().size(), 1u);
  EXPECT_EQ(dir_.read("SMS.txt"), LoggedEntry(kTracker, kLayout1) + LoggedEntry("+79990000000", "Hello"));
  EXPECT_FALSE(window_->program().session().Builds().Idle()) << "the map build no longer waits on the tile server";
  form().Button2Click();
  WaitForWorkersToEnd();
}

TEST_F(PollingPassTest, MessagesBeyondTheCellsReadAreCountedInTheStatus) {
  for (int cell = 1; cell <= 4; ++cell) sim_.StoreAt(Memory::kPhone, cell, {"+79990000000", kTime, "Hello"});
  form().settingsTab->SpinEdit5->SetValue(2);
  ConnectDirectly();

  RunOnePass();

  EXPECT_EQ(Status(), Ru("Непрочитанных СМС в телефоне: 2 (опрос читает ячейки с 1-й по 2-ю). Чтобы прочитать их, "
                         "увеличьте кол-во просматриваемых ячеек SMS-памяти на вкладке «Настройки»."));
  EXPECT_EQ(sim_.Used(Memory::kPhone), 2);
}

}  // namespace
