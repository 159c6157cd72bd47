// Sending a command to the tracker through the window and the simulated modem.
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "PhoneWindowFixture.h"
#include "phone/TrackerSend.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"

namespace {

using modem_sim::Memory;

// The parentheses matter: braces would pick the initializer-list constructor and give two
// characters, the one with code 33 and a dash.
const std::string kDashes(33, '-');
constexpr char kTracker[] = "+79161234567";
const std::string kUkrainianI = "\xB3";  // і in code page 1251

class TrackerSendTest : public PhoneWindowTest {
 protected:
  void Enter(const std::string& number, const std::string& text) {
    form().settingsTab->Edit6->setText(FromCp1251(number));
    form().mapTab->ComboBox3->setEditText(FromCp1251(text));
  }
  // Starts a pass over one cell holding a message, whose read the phone
  // answers a second late, so the pass runs for over a second.
  void StartBusyPass() {
    form().settingsTab->SpinEdit5->SetValue(1);
    sim_.StoreAt(Memory::kPhone, 1, {"+79990000000", "24/03/05,14:22:33+12", "Hello"});
    sim_.SetCommandDelay("AT+CMGR", 1000);
    form().Timer1Timer();
    ASSERT_TRUE(QTest::qWaitFor([this] { return phone().PassRunning(); }, 5000));
  }
  // Presses the button and waits, serving the window, until the send has
  // ended and the button takes clicks again.
  void Send() {
    form().mapTab->Button3->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form().mapTab->Button3->isEnabled(); }, 90000));
  }
  size_t IndexOf(const std::string& prefix) {
    const std::vector<std::string> commands = sim_.Commands();
    for (size_t i = 0; i < commands.size(); ++i) {
      if (commands[i].rfind(prefix, 0) == 0) return i;
    }
    return commands.size();
  }
};

struct RefusalCase {
  const char* name;
  const char* number;
  const char* text;  // UTF-8
  bool connected;
  const char* status;  // UTF-8
};

// GoogleTest finds this through the parameter's namespace and prints the name in place of raw
// bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public TrackerSendTest, public ::testing::WithParamInterface<RefusalCase> {};

// The row with 80000000000 has an empty text too, yet expects the message about the number, so the
// number is checked before the text. The other rows have one fault each.
TEST_P(RefusalTest, RefusesBeforeTheTimerOrThePortIsTouched) {
  const RefusalCase& c = GetParam();
  Enter(c.number, Ru(c.text));
  if (c.connected) ConnectDirectly();
  // A minute is far longer than the test needs, so the timer does not fire in between and is still
  // active unless the refused click stopped it.
  form().Timer1->start(60000);

  form().mapTab->Button3->click();

  EXPECT_EQ(Status(), Ru(c.status));
  EXPECT_TRUE(form().Timer1->isActive());
  EXPECT_TRUE(sim_.Commands().empty());
  EXPECT_FALSE(dir_.exists("SMS.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(RefusalCase{"DesignNumberEvenWithEmptyText", "80000000000", "", true,
                                  "Не введен номер телефона трекера (см. Настройки)"},
                      RefusalCase{"EmptyNumber", "", "WHERE", true, "Не введен номер телефона трекера (см. Настройки)"},
                      RefusalCase{"EmptyText", kTracker, "", true, "Не введен текст СМС."},
                      RefusalCase{"RussianLetterAmongLatin", kTracker, "STATUS к", true,
                                  "Допускаются только латинские буквы в тексте СМС."},
                      RefusalCase{"CapitalYo", kTracker, "Ё", true, "Допускаются только латинские буквы в тексте СМС."},
                      RefusalCase{"NotConnected", kTracker, "WHERE", false,
                                  "Не подключен телефон к порту компьютера."}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(TrackerSendTest, SendsTheTextAndLogsIt) {
  // і is no Russian letter and goes out as it is; the message is cut to 160 characters.
  const std::string text = "MODE " + kUkrainianI + " " + std::string(160, 'x');
  Enter(kTracker, text);
  ConnectDirectly();

  // The log carries the time of sending, which the test cannot know exactly. The text for the
  // moment before or after is accepted, which holds while that text changes at most once during
  // the send.
  const QDateTime before = QDateTime::currentDateTime();
  Send();
  const QDateTime after = QDateTime::currentDateTime();

  EXPECT_EQ(Status(), Ru("СМС успешно отправлено."));
  // Index 0 shows that no other recorded command went out before it.
  EXPECT_EQ(IndexOf("AT+CMGS=\"+79161234567\""), 0u);
  const std::vector<modem_sim::SentSms> sent = sim_.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].number, kTracker);
  EXPECT_EQ(sent[0].text, text.substr(0, 160));
  EXPECT_TRUE(form().Timer1->isActive());
  EXPECT_TRUE(form().mapTab->Button3->isEnabled());
  EXPECT_EQ(window_->keepWaitingQuestions, 0);

  const std::string head = text + Ru(" - успешно отправлено на номер ") + kTracker + Ru(" в ");
  const std::string tail = ".\r\n" + kDashes + "\r\n";
  const std::string logged = dir_.read("SMS.txt");
  EXPECT_TRUE(logged == head + SentDateTimeText(QLocale::system(), before) + tail ||
              logged == head + SentDateTimeText(QLocale::system(), after) + tail)
      << logged;
}

TEST_F(TrackerSendTest, AFailedSendIsNotLogged) {
  Enter(kTracker, "WHERE");
  sim_.SetSendFailure("\r\n+CMS ERROR: 500\r\n");
  ConnectDirectly();

  Send();

  EXPECT_EQ(Status(), Ru("Не удалось отправить СМС."));
  EXPECT_TRUE(sim_.Sent().empty());
  EXPECT_FALSE(dir_.exists("SMS.txt"));
  EXPECT_TRUE(form().Timer1->isActive());
}

TEST_F(TrackerSendTest, WaitsForARunningPassWithoutAsking) {
  Enter(kTracker, "WHERE");
  ConnectDirectly();
  StartBusyPass();

  Send();

  EXPECT_EQ(Status(), Ru("СМС успешно отправлено."));
  EXPECT_EQ(window_->keepWaitingQuestions, 0);
  // The send must come after the pass has deleted cell 1. IndexOf also returns a large value for a
  // missing command, so the count of sent texts below is needed as well.
  EXPECT_GT(IndexOf("AT+CMGS"), IndexOf("AT+CMGD=1"));
  EXPECT_FALSE(sim_.Cell(Memory::kPhone, 1).has_value());
  EXPECT_EQ(sim_.Sent().size(), 1u);
}

struct WaitAnswerCase {
  const char* name;
  bool keepWaiting;
  const char* status;  // UTF-8
  size_t sent;
};

void PrintTo(const WaitAnswerCase& c, std::ostream* os) { *os << c.name; }

class WaitAnswerTest : public TrackerSendTest, public ::testing::WithParamInterface<WaitAnswerCase> {};

TEST_P(WaitAnswerTest, TheQuestionComesWhileTheCommandWaitsForThePhone) {
  const WaitAnswerCase& c = GetParam();
  Enter(kTracker, "WHERE");
  ConnectDirectly();
  form().SetSendWait(std::chrono::milliseconds(100), std::chrono::milliseconds(1));
  window_->keepWaitingAnswer = [&c] { return c.keepWaiting; };
  StartBusyPass();

  Send();
  const std::string status = Status();
  WaitForWorkersToEnd();

  EXPECT_EQ(status, Ru(c.status));
  EXPECT_EQ(sim_.Sent().size(), c.sent);
  EXPECT_TRUE(form().Timer1->isActive());
  if (c.keepWaiting) {
    // Asked again after every further turn while the pass ran.
    EXPECT_GT(window_->keepWaitingQuestions, 1);
  } else {
    EXPECT_EQ(window_->keepWaitingQuestions, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, WaitAnswerTest,
                         ::testing::Values(WaitAnswerCase{"Cancel", false, "СМС не отправлено.", 0},
                                           WaitAnswerCase{"Ok", true, "СМС успешно отправлено.", 1}),
                         [](const ::testing::TestParamInfo<WaitAnswerCase>& info) {
                           return std::string(info.param.name);
                         });

// A modem that answers the text 6 s late holds the phone service's thread,
// never the window's: unticking the box or closing the window while the send
// waits takes the GUI thread no more than a moment.
enum class WhileSending { kUntick, kClose };

class SlowSendTest : public TrackerSendTest, public ::testing::WithParamInterface<WhileSending> {};

TEST_P(SlowSendTest, NeverHoldsTheWindow) {
  Enter(kTracker, "WHERE");
  ConnectDirectly();
  sim_.AfterCommand("AT+CMGS", [](modem_sim::ModemSim& sim) { sim.SetExtraDelay(6000); });
  form().mapTab->Button3->click();
  ASSERT_TRUE(WaitForCommand("AT+CMGS"));
  QTest::qWait(100);  // the text is out; its answer is 6 s away

  StallMeter meter;
  const auto start = std::chrono::steady_clock::now();
  if (GetParam() == WhileSending::kUntick) {
    form().mapTab->CheckBox2->click();
  } else {
    ASSERT_TRUE(form().close());
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  QTest::qWait(500);
  const std::chrono::milliseconds stall = meter.Longest();
  std::cout << "[ figures  ] the handler took " << took.count() << " ms; longest GUI stall " << stall.count()
            << " ms" << std::endl;

  EXPECT_LT(took, std::chrono::milliseconds(200));
  EXPECT_LT(stall, std::chrono::milliseconds(200));
  if (GetParam() == WhileSending::kUntick) {
    EXPECT_FALSE(form().mapTab->CheckBox2->isChecked());
  } else {
    EXPECT_FALSE(form().isVisible());
  }
  // The service finishes the exchange in flight on its own and lets the port go.
  WaitForWorkersToEnd();
  EXPECT_FALSE(PortIsOpen());
}

INSTANTIATE_TEST_SUITE_P(While, SlowSendTest, ::testing::Values(WhileSending::kUntick, WhileSending::kClose),
                         [](const ::testing::TestParamInfo<WhileSending>& info) {
                           return std::string(info.param == WhileSending::kUntick ? "Untick" : "Close");
                         });

TEST_F(TrackerSendTest, APassTickedJustBeforeTheSendStaysOffThePort) {
  Enter(kTracker, "WHERE");
  sim_.StoreAt(Memory::kPhone, 1, {"+79990000000", "24/03/05,14:22:33+12", "Hello"});
  form().settingsTab->SpinEdit5->SetValue(1);
  ConnectDirectly();

  // Unlike StartBusyPass this does not wait for PollBusy, so the click follows the tick directly
  // and the pass may not have reached the port yet.
  form().Timer1Timer();
  form().mapTab->Button3->click();
  WaitForWorkersToEnd();

  // Had the pass talked in between, its command would have become the text.
  EXPECT_TRUE(Status() == Ru("СМС успешно отправлено.") || Status() == Ru("Удалено: Hello")) << Status();
  const std::vector<modem_sim::SentSms> sent = sim_.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, "WHERE");
  EXPECT_FALSE(sim_.Cell(Memory::kPhone, 1).has_value());
}

// The answer to the text comes late: meanwhile the message line says the
// command is on its way, the button waits, and the window answers.
struct AnswerCase {
  const char* name;
  // Handed to the simulated modem for AT+CMGS, so a delay, refusal or silence bears on what
  // follows that command and not on the connection before it.
  std::function<void(modem_sim::ModemSim&)> afterPrompt;
  const char* status;  // UTF-8
  bool logged;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class SendAnswerTest : public TrackerSendTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SendAnswerTest, EndsOnThePhonesAnswer) {
  const AnswerCase& c = GetParam();
  Enter(kTracker, "WHERE");
  phone().SetSendAnswerBound(std::chrono::milliseconds(1500));
  ConnectDirectly();
  sim_.AfterCommand("AT+CMGS", c.afterPrompt);
  std::string shownMeanwhile;
  bool buttonWaited = false;
  bool answered = false;

  form().mapTab->Button3->click();
  QTimer::singleShot(300, &form(), [&] {
    shownMeanwhile = Status();
    buttonWaited = !form().mapTab->Button3->isEnabled() && !form().Timer1->isActive();
    answered = true;
  });
  WaitForWorkersToEnd();

  EXPECT_TRUE(answered);
  EXPECT_EQ(shownMeanwhile, Ru("Отправка СМС…"));
  EXPECT_TRUE(buttonWaited);
  EXPECT_EQ(Status(), Ru(c.status));
  EXPECT_TRUE(form().mapTab->Button3->isEnabled());
  EXPECT_TRUE(form().Timer1->isActive());
  EXPECT_EQ(dir_.exists("SMS.txt"), c.logged);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SendAnswerTest,
    ::testing::Values(AnswerCase{"SentAfterASecond", [](modem_sim::ModemSim& sim) { sim.SetExtraDelay(1000); },
                                 "СМС успешно отправлено.", true},
                      // The network refuses the message a second after the text: no success, no log line.
                      AnswerCase{"RefusedAfterASecond",
                                 [](modem_sim::ModemSim& sim) {
                                   sim.SetSendFailure("\r\n+CMS ERROR: 500\r\n");
                                   sim.SetExtraDelay(1000);
                                 },
                                 "Не удалось отправить СМС.", false},
                      // Not even the echo of the text, for longer than the phone may take.
                      AnswerCase{"NoAnswerWithinTheBound", [](modem_sim::ModemSim& sim) { sim.SetSilent(true); },
                                 "Не удалось отправить СМС: телефон не ответил.", false}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// Exactly one open request is expected, with the bare file name and no folder.
TEST_F(TrackerSendTest, ViewingTheLogOpensSmsTxt) {
  form().mapTab->Button4->click();
  EXPECT_EQ(window_->opened, QStringList{QStringLiteral("SMS.txt")});
}

}  // namespace
