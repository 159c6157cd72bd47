// The connect sequence against a scripted port: which step stops it, what each
// step shows, and what reaches the phone.
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "FakeModemPort.h"
#include "common/Cp1251.h"
#include "phone/PhoneLink.h"

namespace {

using Texts = std::vector<std::string>;

// The one thing that goes differently in a run. The last value is no failure: it clears the flag
// in LinkPacing, and AT+CNMI is then not sent at all.
enum class Fault {
  kNone,
  kOpen,
  kConfigure,
  kNoAnswer,
  kTextModeRefused,
  kFullHeaderRefused,
  kReportsRefused,
  kFirstIndicationModeRefused,
  kIndicationsRefused,
  kIndicationsNotAsked,
};

// Commands and statuses are compared whole and in order, so a step that is skipped, repeated or
// added fails the case as surely as a wrong result.
struct ConnectCase {
  const char* name;
  Fault fault;
  bool connected;
  Texts commands;
  Texts shown;  // UTF-8
};

// GoogleTest finds this overload by the argument's type and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }

class ConnectPhoneSequence : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectPhoneSequence, StopsAtTheFirstStepThatFails) {
  const ConnectCase& c = GetParam();
  FakeModemPort port;
  // The port starts closed, so the sequence has to open it itself; the last check of the test
  // depends on that.
  port.open = false;
  port.opens = c.fault != Fault::kOpen;
  port.configures = c.fault != Fault::kConfigure;
  // The path and the error number come back in the status of the PortDoesNotOpen case, where
  // ENOENT is put into words. Port 4 is /dev/ttyS3 by the same count from zero as in ComPort.
  port.openFailure = {"/dev/ttyS3", ENOENT};
  port.Answer("AT", c.fault == Fault::kNoAnswer ? "" : kOkReply);
  port.Answer("AT+CMGF", c.fault == Fault::kTextModeRefused ? "\r\nERROR\r\n" : kOkReply);
  port.Answer("AT+CSDH", c.fault == Fault::kFullHeaderRefused ? "\r\nERROR\r\n" : kOkReply);
  port.Answer("AT+CSMP", c.fault == Fault::kReportsRefused ? "\r\nERROR\r\n" : kOkReply);
  port.Answer("AT+CNMI", c.fault == Fault::kIndicationsRefused ? "\r\nERROR\r\n" : kOkReply);
  // The longer key answers the first form of the command only. The retry with AT+CNMI=1 still gets
  // the OK set above, so the sequence stops after two tries.
  if (c.fault == Fault::kFirstIndicationModeRefused) port.Answer("AT+CNMI=2", "\r\n+CMS ERROR: 303\r\n");
  Texts shown;

  const bool connected = ConnectPhone(
      port, 4, 9600, [&shown](const std::string& text) { shown.push_back(text); },
      LinkPacing{{}, 0, c.fault != Fault::kIndicationsNotAsked});

  EXPECT_EQ(connected, c.connected);
  EXPECT_EQ(port.openedNumber, 4);
  // The baud rate stays 0 when the open fails, which shows that configuring was not even tried.
  EXPECT_EQ(port.configuredBaud, c.fault == Fault::kOpen ? 0 : 9600);
  EXPECT_EQ(port.commands, c.commands);
  Texts expected;
  // The expected texts stand in this file as UTF-8, while the statuses come in the program's own
  // encoding; Ru converts them before the comparison.
  for (const std::string& text : c.shown) expected.push_back(Ru(text.c_str()));
  EXPECT_EQ(shown, expected);
  // A failed step leaves an opened port open: only disconnecting closes it.
  EXPECT_EQ(port.PortIsOpen(), c.fault != Fault::kOpen);
}

const char kPortOpen[] = "Подключились к порту телефона.";
const char kResponded[] = "Отклик от телефона: успешно.";
const char kAnswered[] = "Отклик от телефона: успешно. Подключились.";
// Everything up to the request for indications; it is the full list for a link told not to ask for
// them.
const Texts kSetUp = {"AT", "AT+CPIN?", "AT+CMGF=1", "AT+CSDH=1", "AT+CSMP=49,167,0,0"};
// The list for a good phone, and also for one that refuses AT+CSDH or AT+CSMP, since neither
// refusal ends the sequence.
const Texts kAll = {"AT", "AT+CPIN?", "AT+CMGF=1", "AT+CSDH=1", "AT+CSMP=49,167,0,0", "AT+CNMI=2,1,0,0,0"};

INSTANTIATE_TEST_SUITE_P(
    Steps, ConnectPhoneSequence,
    ::testing::Values(
        ConnectCase{"GoodPhone", Fault::kNone, true, kAll, {kPortOpen, kResponded, kAnswered}},
        ConnectCase{"PortDoesNotOpen",
                    Fault::kOpen,
                    false,
                    {},
                    {"Невозможно открыть порт телефона. /dev/ttyS3: нет такого устройства. Проверьте номер порта на "
                     "вкладке «Настройки» и что телефон подключён."}},
        ConnectCase{
            "PortCannotBeConfigured", Fault::kConfigure, false, {}, {"Невозможно сконфигурировать порт телефона."}},
        ConnectCase{"NoAnswerToAt", Fault::kNoAnswer, false, {"AT"}, {kPortOpen, "Отклик от телефона: отсутствует."}},
        ConnectCase{"TextModeRefused",
                    Fault::kTextModeRefused,
                    false,
                    {"AT", "AT+CPIN?", "AT+CMGF=1"},
                    {kPortOpen, kResponded, "Невозможно установить текстовый режим SMS."}},
        // Without the full header the phone is read as it always was, and
        // nothing needs saying.
        ConnectCase{"FullHeaderRefused", Fault::kFullHeaderRefused, true, kAll, {kPortOpen, kResponded, kAnswered}},
        // Delivery reports are a wish: the phone is polled without them.
        ConnectCase{
            "DeliveryReportsRefused",
            Fault::kReportsRefused,
            true,
            kAll,
            {kPortOpen, kResponded, kAnswered, "Невозможно сконфигурировать получение отчетов о доставке СМС."}},
        ConnectCase{"IndicationsInTheSecondMode",
                    Fault::kFirstIndicationModeRefused,
                    true,
                    {"AT", "AT+CPIN?", "AT+CMGF=1", "AT+CSDH=1", "AT+CSMP=49,167,0,0", "AT+CNMI=2,1,0,0,0",
                     "AT+CNMI=1,1,0,0,0"},
                    {kPortOpen, kResponded, kAnswered}},
        // A phone that announces nothing is polled by the timer alone, without a word.
        ConnectCase{"IndicationsRefused",
                    Fault::kIndicationsRefused,
                    true,
                    {"AT", "AT+CPIN?", "AT+CMGF=1", "AT+CSDH=1", "AT+CSMP=49,167,0,0", "AT+CNMI=2,1,0,0,0",
                     "AT+CNMI=1,1,0,0,0", "AT+CNMI=1,1"},
                    {kPortOpen, kResponded, kAnswered}},
        ConnectCase{
            "IndicationsNotAsked", Fault::kIndicationsNotAsked, true, kSetUp, {kPortOpen, kResponded, kAnswered}}),
    [](const ::testing::TestParamInfo<ConnectCase>& info) { return std::string(info.param.name); });

// --- The SIM card's lock at connect -------------------------------------------
constexpr char kPin[] = "1234";
// Takes the place of the real PIN command in the recorded list, so that list can be compared and
// printed as a whole.
constexpr char kMaskedPin[] = "AT+CPIN=<pin>";

// cpinReply answers the question about the card and pinReply answers the PIN itself. In rows that
// send no PIN, pinReply goes unused, and an OK there makes a PIN sent by mistake show up as a
// connection.
struct SimCase {
  const char* name;
  std::string cpinReply;
  // What the user gives when asked; nullptr: the dialog is cancelled.
  const char* pinGiven;
  std::string pinReply;
  ConnectOutcome outcome;
  Texts commands;  // the PIN command as kMaskedPin
  Texts shown;     // UTF-8
};

void PrintTo(const SimCase& c, std::ostream* os) { *os << c.name; }

class ConnectPhoneSim : public ::testing::TestWithParam<SimCase> {};

TEST_P(ConnectPhoneSim, OpensTheCardOrStops) {
  const SimCase& c = GetParam();
  FakeModemPort port;
  port.open = false;
  port.Answer("AT", kOkReply);
  // The two keys differ in their last character, so the question and the PIN command get separate
  // answers. The later set-up commands have no script of their own here, as these cases turn on
  // the card alone.
  port.Answer("AT+CPIN?", c.cpinReply);
  port.Answer("AT+CPIN=", c.pinReply);
  Texts shown;
  int asked = 0;
  // Stands in for the dialog: false means cancelled, and otherwise the PIN is handed back through
  // the reference. The count shows whether the user was asked at all.
  const PinRequest askPin = [&](std::string& pin) {
    ++asked;
    if (c.pinGiven == nullptr) return false;
    pin = c.pinGiven;
    return true;
  };

  const ConnectOutcome outcome = RunConnectSequence(
      port, 4, 9600, [&shown](const std::string& text) { shown.push_back(text); }, askPin, LinkPacing{{}, 0, true});

  // The PIN reaches the phone and nothing else; a failing check prints no PIN.
  Texts commands;
  for (const std::string& command : port.commands) {
    // Searching backwards from position 0 can match only at the start of the command. The question
    // AT+CPIN? does not match, because the key ends in an equals sign.
    if (command.rfind("AT+CPIN=", 0) == 0) {
      // EXPECT_TRUE is used on purpose: EXPECT_EQ would print both strings, and with them the PIN,
      // when it fails.
      EXPECT_TRUE(command == "AT+CPIN=\"" + std::string(kPin) + "\"") << "the PIN command is malformed";
      commands.push_back(kMaskedPin);
    } else {
      commands.push_back(command);
    }
  }
  for (const std::string& text : shown) EXPECT_TRUE(text.find(kPin) == std::string::npos) << "a status holds the PIN";
  EXPECT_EQ(outcome, c.outcome);
  // The carriage return makes the match exact: a card waiting for SIM PIN counts, while SIM PIN2
  // or SIM PUK would not. The count is 1 even when the PIN is refused, so a wrong PIN is not
  // followed by a second question that could use up another attempt.
  EXPECT_EQ(asked, c.cpinReply.find("SIM PIN\r") != std::string::npos ? 1 : 0);
  EXPECT_EQ(commands, c.commands);
  Texts expected;
  for (const std::string& text : c.shown) expected.push_back(Ru(text.c_str()));
  EXPECT_EQ(shown, expected);
}

const std::string kReady = "\r\n+CPIN: READY\r\n" + kOkReply;
const std::string kWaitsForPin = "\r\n+CPIN: SIM PIN\r\n" + kOkReply;
const std::string kWaitsForPuk = "\r\n+CPIN: SIM PUK\r\n" + kOkReply;
// The good phone's list with the PIN command between the question and text mode: the card is
// opened before any further set-up is sent.
const Texts kOpened = {"AT",        "AT+CPIN?",           kMaskedPin,         "AT+CMGF=1",
                       "AT+CSDH=1", "AT+CSMP=49,167,0,0", "AT+CNMI=2,1,0,0,0"};
constexpr char kNoPin[] = "PIN-код не введён. Подключение прервано.";
// Shown for an error and for silence alike: without an OK the PIN does not count as taken.
constexpr char kPinRefused[] =
    "SIM-карта не приняла PIN-код. Подключение прервано. После трёх неверных попыток SIM-карта потребует PUK-код.";

INSTANTIATE_TEST_SUITE_P(
    Cards, ConnectPhoneSim,
    ::testing::Values(
        SimCase{"Ready", kReady, kPin, kOkReply, ConnectOutcome::kConnected, kAll, {kPortOpen, kResponded, kAnswered}},
        // A phone that knows no AT+CPIN, or has no SIM it can tell of, goes on as it always did.
        SimCase{"CommandUnknown",
                "\r\nERROR\r\n",
                kPin,
                kOkReply,
                ConnectOutcome::kConnected,
                kAll,
                {kPortOpen, kResponded, kAnswered}},
        SimCase{"PinTaken",
                kWaitsForPin,
                kPin,
                kOkReply,
                ConnectOutcome::kConnected,
                kOpened,
                {kPortOpen, kResponded, kAnswered}},
        SimCase{"PinRefused",
                kWaitsForPin,
                kPin,
                "\r\n+CME ERROR: 16\r\n",
                ConnectOutcome::kFailed,
                {"AT", "AT+CPIN?", kMaskedPin},
                {kPortOpen, kResponded, kPinRefused}},
        SimCase{"PinUnanswered",
                kWaitsForPin,
                kPin,
                "",
                ConnectOutcome::kFailed,
                {"AT", "AT+CPIN?", kMaskedPin},
                {kPortOpen, kResponded, kPinRefused}},
        SimCase{"DialogCancelled",
                kWaitsForPin,
                nullptr,
                kOkReply,
                ConnectOutcome::kFailed,
                {"AT", "AT+CPIN?"},
                {kPortOpen, kResponded, kNoPin}},
        // Nothing but 4 to 8 digits is sent: a quote would break out of the argument.
        SimCase{"PinWithALetter",
                kWaitsForPin,
                "12a4",
                kOkReply,
                ConnectOutcome::kFailed,
                {"AT", "AT+CPIN?"},
                {kPortOpen, kResponded, "PIN-код — это от 4 до 8 цифр. Подключение прервано."}},
        SimCase{"PinWithAQuote",
                kWaitsForPin,
                "12\"4",
                kOkReply,
                ConnectOutcome::kFailed,
                {"AT", "AT+CPIN?"},
                {kPortOpen, kResponded, "PIN-код — это от 4 до 8 цифр. Подключение прервано."}},
        SimCase{"PinTooShort",
                kWaitsForPin,
                "123",
                kOkReply,
                ConnectOutcome::kFailed,
                {"AT", "AT+CPIN?"},
                {kPortOpen, kResponded, "PIN-код — это от 4 до 8 цифр. Подключение прервано."}},
        SimCase{"WaitsForPuk",
                kWaitsForPuk,
                kPin,
                kOkReply,
                ConnectOutcome::kFailed,
                {"AT", "AT+CPIN?"},
                {kPortOpen, kResponded,
                 "SIM-карта заблокирована и ждёт PUK-код. Подключение прервано: разблокируйте SIM-карту в телефоне "
                 "PUK-кодом оператора."}}),
    [](const ::testing::TestParamInfo<SimCase>& info) { return std::string(info.param.name); });

// The window unticks its box only for a port that never opened: after any
// later step the port is open and unticking closes it.
TEST(RunConnectSequence, TellsAPortThatDidNotOpenFromALaterFailure) {
  // Each call builds its own port, so nothing carries over from one run to the next. The PIN
  // request is left empty because both runs stop before the card is asked about.
  const auto outcome = [](bool opens, bool configures) {
    FakeModemPort port;
    port.open = false;
    port.opens = opens;
    port.configures = configures;
    return RunConnectSequence(
        port, 4, 9600, [](const std::string&) {}, {}, LinkPacing{{}, 0, true});
  };
  EXPECT_EQ(outcome(false, true), ConnectOutcome::kPortUnavailable);
  EXPECT_EQ(outcome(true, false), ConnectOutcome::kFailed);
}

TEST(DisconnectPhone, ClosesThePortAndSaysSo) {
  // The fake is left as constructed, where the connect tests first mark it closed; the check below
  // means something only for a port that was open.
  FakeModemPort port;
  Texts shown;
  DisconnectPhone(port, [&shown](const std::string& text) { shown.push_back(text); });
  EXPECT_FALSE(port.PortIsOpen());
  EXPECT_EQ(shown, Texts{Ru("Отключились от телефона.")});
}

}  // namespace

// --- Text mode or PDU mode ------------------------------------------------------------------------
TEST(SetUpLink, TakesTextModeWhereItCanAndPduModeWhereAllowed) {
  using Modes = LinkPacing::Modes;
  const std::string kError = "\r\nERROR\r\n";
  const struct {
    const char* name;
    Modes modes;
    bool textTaken;
    bool pduTaken;
    ConnectOutcome outcome;
    SmsMode mode;
    Texts commands;
    const char* last;  // UTF-8
  } cases[] = {
      {"text mode taken",
       Modes::kTextOrPdu,
       true,
       true,
       ConnectOutcome::kConnected,
       SmsMode::kText,
       {"AT", "AT+CPIN?", "AT+CMGF=1", "AT+CSDH=1", "AT+CSMP=49,167,0,0", "AT+CNMI=2,1,0,0,0"},
       kAnswered},
      // The text-mode settings mean nothing in PDU mode: each PDU asks for its own report.
      {"text mode refused",
       Modes::kTextOrPdu,
       false,
       true,
       ConnectOutcome::kConnected,
       SmsMode::kPdu,
       {"AT", "AT+CPIN?", "AT+CMGF=1", "AT+CMGF=0", "AT+CNMI=2,1,0,0,0"},
       "Телефон не принял текстовый режим SMS: SMS читаются и отправляются в режиме PDU."},
      {"both refused",
       Modes::kTextOrPdu,
       false,
       false,
       ConnectOutcome::kFailed,
       SmsMode::kText,
       {"AT", "AT+CPIN?", "AT+CMGF=1", "AT+CMGF=0"},
       "Невозможно установить текстовый режим SMS."},
      {"PDU mode asked for",
       Modes::kPduOnly,
       true,
       true,
       ConnectOutcome::kConnected,
       SmsMode::kPdu,
       {"AT", "AT+CPIN?", "AT+CMGF=0", "AT+CNMI=2,1,0,0,0"},
       kAnswered},
      {"PDU mode asked for and refused",
       Modes::kPduOnly,
       true,
       false,
       ConnectOutcome::kFailed,
       SmsMode::kText,
       {"AT", "AT+CPIN?", "AT+CMGF=0"},
       "Невозможно установить режим PDU для SMS."},
      {"text mode only, as before",
       Modes::kTextOnly,
       false,
       true,
       ConnectOutcome::kFailed,
       SmsMode::kText,
       {"AT", "AT+CPIN?", "AT+CMGF=1"},
       "Невозможно установить текстовый режим SMS."},
  };
  for (const auto& c : cases) {
    FakeModemPort port;
    port.open = false;
    port.Answer("AT", kOkReply);
    port.Answer("AT+CMGF=1", c.textTaken ? kOkReply : kError);
    port.Answer("AT+CMGF=0", c.pduTaken ? kOkReply : kError);
    Texts shown;
    LinkPacing pacing{{}, 0};
    pacing.modes = c.modes;
    const LinkSetup setup = SetUpLink(
        port, 4, 9600, [&shown](const std::string& text) { shown.push_back(text); }, {}, pacing);
    EXPECT_EQ(setup.outcome, c.outcome) << c.name;
    if (setup.outcome == ConnectOutcome::kConnected) EXPECT_EQ(setup.mode, c.mode) << c.name;
    EXPECT_EQ(port.commands, c.commands) << c.name;
    ASSERT_FALSE(shown.empty()) << c.name;
    EXPECT_EQ(shown.back(), Ru(c.last)) << c.name;
  }
}
