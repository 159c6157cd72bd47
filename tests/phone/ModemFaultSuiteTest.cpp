// A misbehaving modem under real polling passes of the real window: after
// every fault the window still answers, no pass runs, the port is in the
// state the row says the fault leaves it in, and no message has left the
// phone's memory without being in SMS.txt first. Every fault runs twice: with a modem that
// announces each message it stores with +CMTI, and with one that does not.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <functional>
#include <iostream>
#include <thread>
#include <tuple>

#include "PhoneWindowFixture.h"
#include "common/Mailbox.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"

namespace {

using modem_sim::Memory;
using modem_sim::ModemSim;

constexpr char kTime[] = "24/03/05,14:22:33+12";

// The port's read bound in this suite: half the program's 1.5 s, so that the
// faults take half the time. Every timing of a fault is given as a share of it.
constexpr std::chrono::milliseconds kReadBound{750};
constexpr int Of(double share) { return static_cast<int>(share * static_cast<double>(kReadBound.count())); }
const std::string kDashes(33, '-');
const std::string kCmti = "\r\n+CMTI: \"ME\",3\r\n";

std::string AllByteValues() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Longer than one read of the port: the reply is cut at 1024 bytes.
std::string LongBody() {
  std::string body;
  while (body.size() < 1500) body += "Line " + std::to_string(body.size()) + " of a long message. ";
  return body;
}

std::string Sender(int cell) { return "+7999000000" + std::to_string(cell); }

// What sets the faulty phase off.
enum class Start {
  kPass,  // a tick of the polling timer
  kSend,  // the send button, with the tracker's number and a command entered
};

struct FaultRow {
  const char* name;
  std::vector<std::string> bodies;        // cells 1, 2, ... of the phone's memory
  std::function<void(ModemSim&)> before;  // before the pass starts
  const char* duringAfter;                // once the modem has answered this command ...
  std::function<void(ModemSim&)> during;  // ... this happens
  int deletedByFirstPass;                 // how many cells the faulty phase emptied
  const char* status;                     // UTF-8; nullptr: not checked
  bool vanishes;                          // the device is gone after the pass
  int settleMs;                           // for answers still on their way after the pass
  Start start = Start::kPass;
  int storedLater = 0;  // this cell comes only during the phase, stored by `during`
  // When the modem announces the cells stored at the start and the count
  // differs for that; -1: the same.
  int deletedWithIndications = -1;
  // Nothing the pass sends is answered: the pass ends the link, and the
  // modem answers again once the box is ticked anew.
  bool silentPass = false;
  // The silence that `during` starts lasts: with indications, the announced
  // cells' pass and the timer's both run, one after the other, and the later
  // one, wholly in the silence, lets the link go.
  bool silenceLasts = false;

  // Whether the faulty phase ends the link (port closed, box unticked).
  bool LinkEnds(bool announces) const { return vanishes || silentPass || (announces && silenceLasts); }
};

using FaultCase = std::tuple<FaultRow, bool>;  // the row, and whether the modem announces

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << std::get<0>(c).name << (std::get<1>(c) ? " with indications" : " without indications");
}

class ModemFaultSuite : public PhoneWindowTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  ProgramOptions ProgramOptionsForTest() override {
    ProgramOptions options = PhoneWindowTest::ProgramOptionsForTest();
    options.phone.makePort = [this] {
      auto port = std::make_unique<ComPort>(kReadBound);
      port_ = port.get();
      return port;
    };
    return options;
  }

  struct Tally {
    int stored = 0, deleted = 0, logged = 0, lost = 0;
  };

  // A message counts as logged when SMS.txt holds its header's tail and its
  // whole body, in one piece. An unsolicited line the modem put into a reply
  // is written with it; it is taken out before looking.
  Tally Count(const FaultRow& row) {
    std::string log = dir_.read("SMS.txt");
    for (size_t at; (at = log.find(kCmti)) != std::string::npos;) log.erase(at, kCmti.size());
    Tally t;
    for (size_t i = 0; i < row.bodies.size(); ++i) {
      const int cell = static_cast<int>(i) + 1;
      const bool deleted = !sim_.Cell(Memory::kPhone, cell).has_value();
      const std::string entry = "\"" + Sender(cell) + "\",,\"" + kTime + "\"\r\n" + row.bodies[i] + "\r\n";
      const bool logged = log.find(entry) != std::string::npos;
      ++t.stored;
      t.deleted += deleted;
      t.logged += logged;
      t.lost += deleted && !logged;
      EXPECT_FALSE(deleted && !logged) << "cell " << cell << " left the phone but is not in SMS.txt";
    }
    return t;
  }

  static void Print(const char* when, const Tally& t) {
    std::cout << "[ tally    ] " << when << ": stored " << t.stored << ", deleted " << t.deleted << ", logged "
              << t.logged << ", lost " << t.lost << std::endl;
  }

  // A worker hands a status text to the window and waits for it to be shown:
  // the window thread is not stuck behind the fault.
  void ExpectWindowAnswers() {
    Mailbox mailbox(&form());
    std::atomic<bool> done{false};
    bool shown = false;
    std::thread worker([&] {
      shown = mailbox.Ask<bool>([this] {
                       form().StatusBar1->SetPanelText(kMessagePanel, "ping");
                       return true;
                     })
                  .value_or(false);
      done = true;
    });
    const bool answered = QTest::qWaitFor([&] { return done.load(); }, 10000);
    if (!answered) mailbox.Close();
    worker.join();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Status(), "ping");
  }
};

TEST_P(ModemFaultSuite, NothingLeavesThePhoneUnlogged) {
  const auto& [row, announces] = GetParam();
  form().settingsTab->SpinEdit5->SetValue(static_cast<int>(row.bodies.size()));
  ConnectDirectly();
  sim_.SetAnnouncing(announces);
  for (size_t i = 0; i < row.bodies.size(); ++i) {
    const int cell = static_cast<int>(i) + 1;
    if (cell != row.storedLater) sim_.StoreAt(Memory::kPhone, cell, {Sender(cell), kTime, row.bodies[i]});
  }
  if (row.before) row.before(sim_);
  if (row.during) sim_.AfterCommand(row.duringAfter, row.during);

  if (row.start == Start::kSend) {
    form().settingsTab->Edit6->setText(QStringLiteral("+79161234567"));
    form().mapTab->ComboBox3->setEditText(QStringLiteral("WHERE"));
    form().mapTab->Button3->click();
  } else {
    form().Timer1Timer();
  }
  WaitForWorkersToEnd();

  EXPECT_FALSE(phone().PassRunning());
  // A modem gone, or one that answered nothing, ends the link with the pass.
  const bool linkEnds = row.LinkEnds(announces);
  EXPECT_EQ(PortIsOpen(), !linkEnds)
      << (linkEnds ? "the link must end with this fault" : "this fault must leave the port open");
  if (row.status && announces && linkEnds) {
    // Either pass may be the one that finds the modem gone; the timer's puts
    // its own sentence first when the count could not be read.
    const std::string expected = Ru(row.status);
    const std::string shown = Status();
    EXPECT_TRUE(shown.size() >= expected.size() &&
                shown.compare(shown.size() - expected.size(), expected.size(), expected) == 0)
        << shown;
  } else if (row.status) {
    EXPECT_EQ(Status(), Ru(row.status));
  }
  if (row.start == Start::kSend) {
    EXPECT_EQ(sim_.Sent().size(), 1u);
  }
  const Tally first = Count(row);
  Print("faulty pass", first);
  EXPECT_EQ(first.deleted,
            announces && row.deletedWithIndications >= 0 ? row.deletedWithIndications : row.deletedByFirstPass);
  ExpectWindowAnswers();

  if (linkEnds) {
    // The pass let the port go and unticked the box; a tick after that
    // touches nothing.
    EXPECT_FALSE(form().mapTab->CheckBox2->isChecked());
    EXPECT_FALSE(phone().Connected());
    EXPECT_FALSE(form().Timer1->isActive());
    RunOnePass();
    EXPECT_EQ(Status(), "ping");
    EXPECT_FALSE(phone().PassRunning());
    EXPECT_EQ(Count(row).deleted, first.deleted);
    if (row.vanishes) return;
    // Ticking the box again, as the sentence says, connects anew.
    ConnectDirectly();
  }

  // With the fault gone, the next pass takes what the faulty one left.
  QTest::qWait(row.settleMs);
  sim_.ClearFaults();
  sim_.SetSilent(false);
  RunOnePass();
  EXPECT_FALSE(phone().PassRunning());
  const Tally after = Count(row);
  Print("next pass", after);
  EXPECT_EQ(after.deleted, after.stored);
  EXPECT_EQ(after.logged, after.stored);
}

void Silence(ModemSim& sim) { sim.SetSilent(true); }
void Vanish(ModemSim& sim) { sim.Vanish(); }
std::function<void(ModemSim&)> Override(const char* prefix, const char* reply) {
  return [=](ModemSim& sim) { sim.SetReplyOverride(prefix, reply); };
}

const std::vector<std::string> kTwo = {"Hello", "Second message"};
const std::vector<std::string> kThree = {"Hello", "Second message", "Came during the pass"};

std::function<void(ModemSim&)> StoreThird() {
  return [](ModemSim& sim) { sim.StoreAt(Memory::kPhone, 3, {Sender(3), kTime, kThree[2]}); };
}

const char kDeviceGone[] =
    "Устройство телефона отключилось, порт закрыт. Чтобы подключиться снова, проверьте телефон и кабель и "
    "поставьте галочку «Подключиться к телефону».";

const FaultRow kFaults[] = {
    FaultRow{"Silence", kTwo, Silence, nullptr, nullptr, 0,
             "Невозможно определить кол-во СМС-ок. Телефон перестал отвечать, порт закрыт. Чтобы подключиться снова, "
             "проверьте телефон и кабель и поставьте галочку «Подключиться к телефону».",
             false, 0, Start::kPass, 0, -1, true},
    FaultRow{"SilenceAfterTheFirstRead", kTwo, nullptr, "AT+CMGR=1", Silence, 1, nullptr, false, 0, Start::kPass, 0, -1,
             false, true},
    FaultRow{"ErrorToCpms", kTwo, Override("AT+CPMS", "\r\nERROR\r\n"), nullptr, nullptr, 0,
             "Невозможно определить кол-во СМС-ок.", false, 0},
    FaultRow{"CmsErrorToOneRead", kTwo, Override("AT+CMGR=1", "\r\n+CMS ERROR: 500\r\n"), nullptr, nullptr, 1,
             "Удалено: Second message", false, 0},
    FaultRow{"CmsErrorToDelete", kTwo, Override("AT+CMGD", "\r\n+CMS ERROR: 500\r\n"), nullptr, nullptr, 0,
             "SMS удалить не удалось. Обработка этой SMS не выполнена.", false, 0},
    FaultRow{"RepliesInPiecesWithinTheReadTime", kTwo, [](ModemSim& sim) { sim.SetPieces(8, Of(0.02)); }, nullptr, nullptr, 2,
             "Удалено: Second message", false, 0},
    FaultRow{
        "RepliesInPiecesOutlastingTheReadTime",
        {"A message long enough to arrive in pieces over more than one read of the port, slowly", "Second message"},
        nullptr,
        "AT+CPMS",
        [](ModemSim& sim) { sim.SetPieces(8, Of(0.1)); },
        2,
        "Удалено: Second message",
        false,
        Of(2)},
    FaultRow{"LateRepliesWithinTheReadTime", kTwo, [](ModemSim& sim) { sim.SetExtraDelay(Of(0.8)); }, nullptr, nullptr, 2,
             "Удалено: Second message", false, 0},
    FaultRow{"RepliesLaterThanTheReadTime", kTwo, nullptr, "AT+CPMS", [](ModemSim& sim) { sim.SetExtraDelay(Of(1.13)); },
             0, nullptr, false, Of(2.7)},
    FaultRow{"UnsolicitedLineInsideTheHeader", kTwo, nullptr, "AT+CPMS",
             [](ModemSim& sim) { sim.InjectUnsolicitedOnce(kCmti); }, 2, nullptr, false, 0},
    FaultRow{
        "UnsolicitedLineInsideTheBody",
        {"A body long enough for the middle of the reply to fall inside it, not in the header line", "Second message"},
        nullptr,
        "AT+CPMS",
        [](ModemSim& sim) { sim.InjectUnsolicitedOnce(kCmti); },
        2,
        nullptr,
        false,
        0},
    FaultRow{"ReplyOverOneKilobyte",
             {LongBody(), "Second message"},
             nullptr,
             nullptr,
             nullptr,
             2,
             "Удалено: Second message",
             false,
             0},
    FaultRow{"DeviceVanishesDuringARead", kTwo, nullptr, "AT+CMGR=1", Vanish, 0, kDeviceGone, true, 0},
    FaultRow{"DeviceVanishesAfterADelete", kTwo, nullptr, "AT+CMGD=1", Vanish, 1, kDeviceGone, true, 0},
    FaultRow{"CyrillicBodies",
             {Ru("Привет, мир! Съешь же ещё этих мягких булок"), Ru("Ёж\r\nвторая строка")},
             nullptr,
             nullptr,
             nullptr,
             2,
             "Удалено: Ёж",
             false,
             0},
    FaultRow{
        "BinaryBodies", {AllByteValues(), std::string("A\0B", 3)}, nullptr, nullptr, nullptr, 2, nullptr, false, 0},
    FaultRow{"BodyHoldingAResultLine",
             {"first\r\n\r\nOK\r\nlast", "Second message"},
             nullptr,
             nullptr,
             nullptr,
             2,
             "Удалено: Second message",
             false,
             0},
    // A plain ERROR is no delete either: the message is handled once a
    // later pass has deleted it.
    FaultRow{"ErrorToDelete", kTwo, Override("AT+CMGD", "\r\nERROR\r\n"), nullptr, nullptr, 0,
             "SMS удалить не удалось. Обработка этой SMS не выполнена.", false, 0},
    // The echo at once, the answer to every read after the read gave up:
    // each answer is the earlier read's, never the next one's.
    FaultRow{"ReadsAnsweredLateAfterTheirEcho", kTwo, nullptr, "AT+CPMS",
             [](ModemSim& sim) { sim.SetCommandDelay("AT+CMGR", Of(1.13)); }, 0, nullptr, false, Of(0.67)},
    FaultRow{"RepliesLaterThanTheReadTimeWithoutEcho", kTwo, [](ModemSim& sim) { sim.SetEcho(false); }, "AT+CPMS",
             [](ModemSim& sim) { sim.SetExtraDelay(Of(1.13)); }, 0, nullptr, false, Of(2.7)},
    // The echo at once and the answer late, up to two read times, with the echo on and
    // off: no answer is taken for a later command's, and nothing is deleted
    // on the strength of one.
    FaultRow{"ReadsAnsweredTwoReadTimesAfterTheirEcho", kTwo, nullptr, "AT+CPMS",
             [](ModemSim& sim) { sim.SetCommandDelay("AT+CMGR", Of(2)); }, 0, nullptr, false, Of(2.33)},
    FaultRow{"ReadsAnsweredLateWithoutEcho", kTwo, [](ModemSim& sim) { sim.SetEcho(false); }, "AT+CPMS",
             [](ModemSim& sim) { sim.SetCommandDelay("AT+CMGR", Of(1.07)); }, 0, nullptr, false, Of(1.33)},
    FaultRow{"ReadsAnsweredTwoReadTimesLateWithoutEcho", kTwo, [](ModemSim& sim) { sim.SetEcho(false); }, "AT+CPMS",
             [](ModemSim& sim) { sim.SetCommandDelay("AT+CMGR", Of(2)); }, 0, nullptr, false, Of(2.33)},
    // Every reply waits out the read time and is owed; the line is given
    // up on after a quiet read time, and nothing is deleted meanwhile.
    FaultRow{"NoFinalCode", kTwo, nullptr, "AT+CPMS", [](ModemSim& sim) { sim.SetWithoutResult(true); }, 0, nullptr,
             false, 0},
    FaultRow{"OkTwice", kTwo, [](ModemSim& sim) { sim.SetRepeatedResult(true); }, nullptr, nullptr, 2,
             "Удалено: Second message", false, 0},
    FaultRow{"IndicationForAnEmptyCell", kTwo, nullptr, "AT+CPMS",
             [](ModemSim& sim) { sim.InjectUnsolicitedOnce("\r\n+CMTI: \"ME\",7\r\n"); }, 2, "Удалено: Second message",
             false, 0},
    // Hundreds a second, for cells 1 to 20, all through the pass.
    FaultRow{"IndicationFlood", kTwo, nullptr, "AT+CPMS", [](ModemSim& sim) { sim.FloodIndications(300, 2); }, 2,
             nullptr, false, 1000},
    FaultRow{"AMessageArrivesDuringThePass", kThree, nullptr, "AT+CMGR=1", StoreThird(), 3, nullptr, false, 0,
             Start::kPass, 3},
    // The indication falls into the answer to the text. The send is not
    // disturbed, and the cell it names is read once the send is over;
    // a modem that announced the stored messages has both read.
    FaultRow{"IndicationDuringASend", kTwo, nullptr, "AT+CMGS",
             [](ModemSim& sim) { sim.InjectUnsolicitedOnce("\r\n+CMTI: \"ME\",1\r\n"); }, 1, nullptr, false, 0,
             Start::kSend, 0, 2},
    FaultRow{"DeviceDropsOffMidReply", kTwo, nullptr, "AT+CPMS", [](ModemSim& sim) { sim.DropMidReply(); }, 0,
             kDeviceGone, true, 0}};

INSTANTIATE_TEST_SUITE_P(Faults, ModemFaultSuite, ::testing::Combine(::testing::ValuesIn(kFaults), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_WithIndications" : "_WithoutIndications");
                         });

}  // namespace
