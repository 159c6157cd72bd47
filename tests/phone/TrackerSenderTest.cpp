// Sending a command to the tracker against a scripted port: the checks that
// refuse it before the phone is touched, and what each outcome of the send
// shows and logs.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <ostream>
#include <string>
#include <vector>

#include "FakeModemPort.h"
#include "common/Cp1251.h"
#include "phone/SMSUnit.h"
#include "phone/TrackerSend.h"
#include "support/TempWorkDir.h"

namespace {

using Texts = std::vector<std::string>;

// The number that passes every check here. The expected AT+CMGS commands further down spell it out
// again, so a change of this value has to be made there too.
constexpr char kTracker[] = "+79161234567";
// The parentheses matter: with braces the string would take its initializer-list constructor and
// hold two characters instead of 33 dashes.
const std::string kDashes(33, '-');

struct CheckCase {
  const char* number;
  const char* text;  // UTF-8
  bool connected;
  const char* refusal;  // UTF-8; nullptr: the command may go
};

// Several rows carry more than one fault, and those rows pin the order: number, then text, then
// letters, then connection. For instance an empty text with no phone connected must be answered
// with the text's message, and "Ё" with no phone connected with the letters' message.
TEST(TrackerSenderChecks, RefuseInTheirOrderAndShowWhy) {
  const char* const noNumber = "Не введен номер телефона трекера (см. Настройки)";
  const char* const noText = "Не введен текст СМС.";
  const char* const latinOnly = "Допускаются только латинские буквы в тексте СМС.";
  const char* const notConnected = "Не подключен телефон к порту компьютера.";
  const CheckCase cases[] = {
      {kTracker, "WHERE", true, nullptr},
      {"89161234567", "MODE і 2", true, nullptr},  // і is no Russian letter
      {"80000000000", "WHERE", true, noNumber},    // the design value
      {"", "WHERE", true, noNumber},
      {"none", "WHERE", true, noNumber},
      {"80000000000", "", false, noNumber},  // the number is checked first
      {kTracker, "", false, noText},
      {kTracker, "STATUS к", true, latinOnly},
      {kTracker, "Ё", false, latinOnly},
      {kTracker, "WHERE", false, notConnected},
  };
  for (const CheckCase& c : cases) {
    Texts shown;
    const bool may = MaySendTrackerCommand({c.number, Ru(c.text)}, c.connected,
                                           [&shown](const std::string& text) { shown.push_back(text); });
    EXPECT_EQ(may, c.refusal == nullptr) << c.number << " " << c.text;
    // The whole list is compared, so a refusal must show exactly one message and a command that
    // may go must show none. A check that went on after the first refusal would fail here.
    EXPECT_EQ(shown, c.refusal ? Texts{Ru(c.refusal)} : Texts{}) << c.number << " " << c.text;
  }
}

// How the scripted phone behaves after AT+CMGS. The switch in the test below turns each value into
// replies, so a new value needs its own branch there.
enum class Phone { kTakesIt, kNoPrompt, kRefusesTheText, kOnlyEchoesTheText, kErrorToTheText, kReferenceWithoutOk };

// One send and all that must follow from it. The rows fill the fields by position, so a new field
// in the middle shifts every row. "sent" and "logged" are separate because a text can go out while
// its log line cannot be written, as in UnwritableLog.
struct SendCase {
  const char* name;
  std::string number;
  std::string text;
  Phone phone;
  bool logWritable;
  Texts commands;
  Texts shown;  // UTF-8
  bool sent;
  bool logged;
};

// GoogleTest finds this function through the namespace of SendCase, so the two must stay together.
// It makes a failure name the case instead of dumping the bytes of the struct.
void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest builds a new fixture for each case, so neither recorded commands nor a log file carry
// over from one case to the next.
class TrackerSender : public ::testing::TestWithParam<SendCase> {
 protected:
  TempWorkDir dir;
  FakeModemPort port;
};

TEST_P(TrackerSender, SendsLogsAndShowsTheOutcome) {
  const SendCase& c = GetParam();
  port.Answer("AT+CMGS", "\r\n> ");
  switch (c.phone) {
    case Phone::kTakesIt:
      // The key is cut at 160 characters because that is all the phone receives of a longer text.
      // It also lacks the closing \x1a, so the port has to recognise a command by its beginning.
      port.Answer(c.text.substr(0, 160), "\r\n+CMGS: 7\r\n" + kOkReply);
      break;
    case Phone::kNoPrompt:
      // Scripts the same command a second time. The case needs this answer to take the place of
      // the prompt set above, or the text would be sent after all.
      port.Answer("AT+CMGS", "\r\nERROR\r\n");
      break;
    case Phone::kRefusesTheText:
      port.Answer(c.text.substr(0, 160), CmsErrorReply(500));
      break;
    case Phone::kErrorToTheText:
      port.Answer(c.text.substr(0, 160), "\r\nERROR\r\n");
      break;
    case Phone::kReferenceWithoutOk:
      port.Answer(c.text.substr(0, 160), "\r\n+CMGS: 7\r\n");
      break;
    case Phone::kOnlyEchoesTheText:
      // Nothing is scripted for the text, and that is what sets this case apart from the two error
      // replies: the user is told of silence, not of a refusal.
      break;
  }
  // A fixed time, handed over through the clock option, lets the log line be compared to the
  // second.
  const QDateTime when(QDate(2024, 3, 5), QTime(14, 22, 33));
  SendOptions options;
  // The second path lies in a folder that does not exist, so opening the log fails for any user,
  // the superuser included.
  options.smsLogPath = dir.path() + (c.logWritable ? "/SMS.txt" : "/missing/SMS.txt");
  options.atWaitMs = 0;
  options.clock = [&when] { return when; };
  Texts shown;

  const bool sent = SendTrackerCommand(
      port, {c.number, c.text}, [&shown](const std::string& text) { shown.push_back(text); }, options);

  EXPECT_EQ(sent, c.sent);
  EXPECT_EQ(port.commands, c.commands);
  // The text waits for the phone's answer for as long as the network may take.
  if (c.commands.size() == 2) {
    EXPECT_EQ(port.limits.back().bound, kSmsAnswerBound);
  }
  Texts expected;
  for (const std::string& text : c.shown) expected.push_back(Ru(text.c_str()));
  EXPECT_EQ(shown, expected);
  // The log names the text as the user wrote it and the time the phone took it.
  const std::string line = c.text + Ru(" - успешно отправлено на номер ") + c.number + Ru(" в ") +
                           SentDateTimeText(QLocale::system(), when) + ".\r\n" + kDashes + "\r\n";
  // A case without a log entry expects an empty string, which also covers a log that was never
  // created.
  EXPECT_EQ(dir.read("SMS.txt"), c.logged ? line : "");
}

// 5 + 170 = 175 characters, 15 more than one message holds: the command must end after 160 and the
// log line must still carry all 175.
const std::string kLong = "MODE " + std::string(170, 'x');
const std::string kSentDone = "СМС успешно отправлено.";
const std::string kSendFailed = "Не удалось отправить СМС.";
// An error reply, or a number refused beforehand, gives kSendFailed. This text is for a phone that
// got the message but never completed its answer, be it silent or short of the closing OK.
const std::string kNoAnswer = "Не удалось отправить СМС: телефон не ответил.";

// The lambda at the end turns each case name into a test name, so the names must be unique and
// hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, TrackerSender,
    ::testing::Values(
        SendCase{"PhoneTakesIt",
                 kTracker,
                 "WHERE",
                 Phone::kTakesIt,
                 true,
                 {"AT+CMGS=\"+79161234567\"", "WHERE\x1a"},
                 {kSentDone},
                 true,
                 true},
        // One message holds 160 characters; the log keeps the whole text.
        SendCase{"LongTextIsCut",
                 kTracker,
                 kLong,
                 Phone::kTakesIt,
                 true,
                 {"AT+CMGS=\"+79161234567\"", kLong.substr(0, 160) + "\x1a"},
                 {kSentDone},
                 true,
                 true},
        SendCase{"UnwritableLog",
                 kTracker,
                 "WHERE",
                 Phone::kTakesIt,
                 false,
                 {"AT+CMGS=\"+79161234567\"", "WHERE\x1a"},
                 {kSentDone, "СМС успешно отправлено. Не удалось записать его в журнал SMS.txt."},
                 true,
                 false},
        SendCase{"NoPrompt",
                 kTracker,
                 "WHERE",
                 Phone::kNoPrompt,
                 true,
                 {"AT+CMGS=\"+79161234567\""},
                 {kSendFailed},
                 false,
                 false},
        SendCase{"TextRefused",
                 kTracker,
                 "WHERE",
                 Phone::kRefusesTheText,
                 true,
                 {"AT+CMGS=\"+79161234567\"", "WHERE\x1a"},
                 {kSendFailed},
                 false,
                 false},
        // The echo alone is no answer: the phone never said it sent the text.
        SendCase{"EchoAloneAfterThePrompt",
                 kTracker,
                 "WHERE",
                 Phone::kOnlyEchoesTheText,
                 true,
                 {"AT+CMGS=\"+79161234567\"", "WHERE\x1a"},
                 {kNoAnswer},
                 false,
                 false},
        SendCase{"ReferenceWithoutItsOk",
                 kTracker,
                 "WHERE",
                 Phone::kReferenceWithoutOk,
                 true,
                 {"AT+CMGS=\"+79161234567\"", "WHERE\x1a"},
                 {kNoAnswer},
                 false,
                 false},
        SendCase{"PlainErrorToTheText",
                 kTracker,
                 "WHERE",
                 Phone::kErrorToTheText,
                 true,
                 {"AT+CMGS=\"+79161234567\"", "WHERE\x1a"},
                 {kSendFailed},
                 false,
                 false},
        // A number that could leave its quotes never reaches the phone.
        SendCase{
            "NumberWithAQuote", "+7916\"1234567", "WHERE", Phone::kTakesIt, true, {}, {kSendFailed}, false, false}),
    [](const ::testing::TestParamInfo<SendCase>& info) { return std::string(info.param.name); });

}  // namespace
