// The AT exchange over a scripted byte stream on a clock of the test's own:
// when an exchange ends, what counts as its reply, and how the line is
// brought back in step after a reply that did not end. No device, no waiting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeByteStream.h"
#include "phone/AtLink.h"
#include "phone/BodyLength.h"

namespace {

using std::chrono::milliseconds;
using Pieces = std::vector<FakeByteStream::Piece>;
using Indications = std::vector<MessageIndication>;

constexpr milliseconds kBound{1500};
const std::string kHeader1 = "+CMGR: \"REC UNREAD\",\"+79161234567\",,\"24/03/05,14:22:33+12\"";
const std::string kCmti = "\r\n+CMTI: \"SM\",3\r\n";
const std::string kNoMessage = "\r\n+CMS ERROR: 321\r\n";

std::string Message(const std::string& header, const std::string& body) {
  return "\r\n" + header + "\r\n" + body + "\r\n\r\nOK\r\n";
}

class AtLinkTest : public ::testing::Test {
 protected:
  ModemReply Send(const std::string& command, ExchangeLimits limits = {}) { return link.Exchange(command, limits); }
  // An exchange the modem answers with its echo, so the link learns that it echoes.
  void LearnEcho(bool on) {
    stream.OnWrite("AT\r", {{0, on ? "AT\r\r\nOK\r\n" : "\r\nOK\r\n"}});
    ASSERT_EQ(Send("AT\r").end, ReplyEnd::kFinalCode);
  }

  FakeByteStream stream;
  AtLink link{stream, kBound};
};

// --- One exchange ----------------------------------------------------------------
struct ExchangeCase {
  const char* name;
  std::string command;
  ExchangeLimits limits;
  Pieces answer;
  std::string text;
  ReplyEnd end;
  long long endsAtMs;
  Indications indications;
};

void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }

class OneExchange : public AtLinkTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(OneExchange, EndsAsSoonAsItsReplyIsComplete) {
  const ExchangeCase& c = GetParam();
  stream.OnWrite(c.command, c.answer);

  const ModemReply reply = Send(c.command, c.limits);

  EXPECT_EQ(reply.text, c.text);
  EXPECT_EQ(reply.end, c.end);
  EXPECT_EQ(stream.Elapsed(), c.endsAtMs);
  EXPECT_TRUE(reply.inStep);
  EXPECT_EQ(link.TakeIndications(), c.indications);
  EXPECT_EQ(stream.written, std::vector<std::string>{c.command});
}

const std::string kRead1 = "AT+CMGR=1\r";
// Full headers up to their length field.
const std::string kFullHeader1 = kHeader1 + ",145,4,0,0,\"+79168999100\",145,";
const std::string kUcs2Header1 = kHeader1 + ",145,4,0,8,\"+79168999100\",145,";

// The pieces, then count indications, each gapMs after the one before.
Pieces WithFlood(Pieces pieces, int count, int gapMs) {
  for (int i = 0; i < count; ++i) pieces.push_back({gapMs, kCmti});
  return pieces;
}
const std::string kCpms = "\r\n+CPMS: 1,20,1,20,1,20\r\n\r\nOK\r\n";
const ExchangeLimits kText{20, milliseconds(60000)};
const ExchangeLimits kPrompt{20, {}, ReplyShape::kPromptOrFinalCode};

INSTANTIATE_TEST_SUITE_P(
    Replies, OneExchange,
    ::testing::Values(
        ExchangeCase{"OkAtOnce", "AT\r", {}, {{0, "AT\r\r\nOK\r\n"}}, "AT\r\r\nOK\r\n", ReplyEnd::kFinalCode, 0, {}},
        ExchangeCase{"OkAfterTwentyMilliseconds",
                     "AT\r",
                     {},
                     {{20, "AT\r\r\nOK\r\n"}},
                     "AT\r\r\nOK\r\n",
                     ReplyEnd::kFinalCode,
                     20,
                     {}},
        ExchangeCase{"EchoAtOnceAndTheAnswerLater",
                     "AT+CPMS=\"ME\"\r",
                     {},
                     {{0, "AT+CPMS=\"ME\"\r"}, {300, kCpms}},
                     "AT+CPMS=\"ME\"\r" + kCpms,
                     ReplyEnd::kFinalCode,
                     300,
                     {}},
        ExchangeCase{"Error",
                     "AT+CMGF=1\r",
                     {},
                     {{20, "AT+CMGF=1\r\r\nERROR\r\n"}},
                     "AT+CMGF=1\r\r\nERROR\r\n",
                     ReplyEnd::kFinalCode,
                     20,
                     {}},
        ExchangeCase{
            "CmsError", kRead1, {}, {{20, kRead1 + kNoMessage}}, kRead1 + kNoMessage, ReplyEnd::kFinalCode, 20, {}},
        ExchangeCase{"CmeError",
                     "AT+CPMS=\"ME\"\r",
                     {},
                     {{20, "\r\n+CME ERROR: 10\r\n"}},
                     "\r\n+CME ERROR: 10\r\n",
                     ReplyEnd::kFinalCode,
                     20,
                     {}},
        ExchangeCase{"NoFinalLineWaitsOutTheBound",
                     "AT+CPMS=\"ME\"\r",
                     {},
                     {{20, "\r\n+CPMS: 1,20\r\n"}},
                     "\r\n+CPMS: 1,20\r\n",
                     ReplyEnd::kTimedOut,
                     1500,
                     {}},
        ExchangeCase{"SilenceWaitsOutTheBound", "AT\r", {}, {}, "", ReplyEnd::kTimedOut, 1500, {}},
        ExchangeCase{"PromptForTheText",
                     "AT+CMGS=\"+7916\"\r",
                     kPrompt,
                     {{20, "AT+CMGS=\"+7916\"\r\r\n> "}},
                     "AT+CMGS=\"+7916\"\r\r\n> ",
                     ReplyEnd::kPrompt,
                     20,
                     {}},
        ExchangeCase{"TextAnsweredAfterThreeSeconds",
                     "WHERE\x1a",
                     kText,
                     {{0, "WHERE"}, {3000, "\r\n+CMGS: 5\r\n\r\nOK\r\n"}},
                     "WHERE\r\n+CMGS: 5\r\n\r\nOK\r\n",
                     ReplyEnd::kFinalCode,
                     3000,
                     {}},
        ExchangeCase{"TextRefusedAfterThreeSeconds",
                     "WHERE\x1a",
                     kText,
                     {{0, "WHERE"}, {3000, "\r\n+CMS ERROR: 500\r\n"}},
                     "WHERE\r\n+CMS ERROR: 500\r\n",
                     ReplyEnd::kFinalCode,
                     3000,
                     {}},
        ExchangeCase{"TextNeverAnsweredWaitsItsMinute",
                     "WHERE\x1a",
                     kText,
                     {{0, "WHERE"}},
                     "WHERE",
                     ReplyEnd::kTimedOut,
                     60000,
                     {}},
        // A message may hold a line that reads like the end: the link gives
        // the line a moment's quiet after it.
        ExchangeCase{"AMessageWaitsABriefQuietAfterItsOk",
                     kRead1,
                     {},
                     {{20, kRead1 + Message(kHeader1, "Hello")}},
                     kRead1 + Message(kHeader1, "Hello"),
                     ReplyEnd::kFinalCode,
                     120,
                     {}},
        ExchangeCase{"AMessageWhoseTextHoldsAnOkLine",
                     kRead1,
                     {},
                     {{20, kRead1 + "\r\n" + kHeader1 + "\r\nfirst\r\n\r\nOK\r\n"}, {50, "last\r\n\r\nOK\r\n"}},
                     kRead1 + "\r\n" + kHeader1 + "\r\nfirst\r\n\r\nOK\r\nlast\r\n\r\nOK\r\n",
                     ReplyEnd::kFinalCode,
                     170,
                     {}},
        // Pieces 150 ms apart: the quiet after an OK is half as long again.
        ExchangeCase{
            "ASlowModemGetsALongerQuiet",
            kRead1,
            {},
            {{20, kRead1 + "\r\n" + kHeader1 + "\r\n"}, {150, "first\r\n\r\nOK\r\n"}, {150, "last\r\n\r\nOK\r\n"}},
            kRead1 + "\r\n" + kHeader1 + "\r\nfirst\r\n\r\nOK\r\nlast\r\n\r\nOK\r\n",
            ReplyEnd::kFinalCode,
            545,
            {}},
        // With the full header the body's length tells the end at once.
        ExchangeCase{"AMessageWithTheFullHeaderEndsAtItsOk",
                     kRead1,
                     {},
                     {{20, kRead1 + Message(kFullHeader1 + "5", "Hello")}},
                     kRead1 + Message(kFullHeader1 + "5", "Hello"),
                     ReplyEnd::kFinalCode,
                     20,
                     {}},
        ExchangeCase{"AUcs2MessageWithTheFullHeaderEndsAtItsOk",
                     kRead1,
                     {},
                     {{20, kRead1 + Message(kUcs2Header1 + "4", "04100411")}},
                     kRead1 + Message(kUcs2Header1 + "4", "04100411"),
                     ReplyEnd::kFinalCode,
                     20,
                     {}},
        ExchangeCase{"AFullHeaderWhoseLengthIsNotTheBodysWaitsTheQuiet",
                     kRead1,
                     {},
                     {{20, kRead1 + Message(kFullHeader1 + "9", "Hello")}},
                     kRead1 + Message(kFullHeader1 + "9", "Hello"),
                     ReplyEnd::kFinalCode,
                     120,
                     {}},
        ExchangeCase{"ATextWithAnOkLineEndsWhereTheFullHeaderSays",
                     kRead1,
                     {},
                     {{20, kRead1 + "\r\n" + kFullHeader1 + "17\r\nfirst\r\n\r\nOK\r\n"}, {50, "last\r\n\r\nOK\r\n"}},
                     kRead1 + "\r\n" + kFullHeader1 + "17\r\nfirst\r\n\r\nOK\r\nlast\r\n\r\nOK\r\n",
                     ReplyEnd::kFinalCode,
                     70,
                     {}},
        // Indications keep coming after the OK: the quiet is counted from the
        // OK all the same, not from each of them.
        ExchangeCase{"AFloodAfterAMessageDoesNotProlongItsQuiet",
                     kRead1,
                     {},
                     WithFlood({{20, kRead1 + Message(kHeader1, "Hello")}}, 150, 10),
                     kRead1 + Message(kHeader1, "Hello"),
                     ReplyEnd::kFinalCode,
                     120,
                     Indications{{"SM", 3}}},
        ExchangeCase{"AnIndicationInsideIsSetAside",
                     kRead1,
                     {},
                     {{20, kRead1 + kCmti + Message(kHeader1, "Hello")}},
                     kRead1 + Message(kHeader1, "Hello"),
                     ReplyEnd::kFinalCode,
                     120,
                     Indications{{"SM", 3}}},
        ExchangeCase{"AnIndicationDoesNotEndIt",
                     "AT\r",
                     {},
                     {{10, "AT\r"}, {5, kCmti}, {20, "\r\nOK\r\n"}},
                     "AT\r\r\nOK\r\n",
                     ReplyEnd::kFinalCode,
                     35,
                     Indications{{"SM", 3}}}),
    [](const ::testing::TestParamInfo<ExchangeCase>& info) { return std::string(info.param.name); });

// When the full header's length proves a read reply whole.
TEST(HeaderLength, ProvesTheEndOnlyWhenTheBodyHasIt) {
  struct Case {
    const char* name;
    std::string reply;
    bool whole;
  } const cases[] = {
      {"characters", Message(kFullHeader1 + "5", "Hello"), true},
      {"after the echo", kRead1 + Message(kFullHeader1 + "5", "Hello"), true},
      {"line ends count", Message(kFullHeader1 + "7", "He\r\nllo"), true},
      {"UCS2 octets as hex", Message(kUcs2Header1 + "4", "04100411"), true},
      {"UCS2 characters as hex", Message(kUcs2Header1 + "2", "04100411"), true},
      {"empty body", Message(kFullHeader1 + "0", ""), true},
      {"too short", Message(kFullHeader1 + "6", "Hello"), false},
      {"too long", Message(kFullHeader1 + "4", "Hello"), false},
      {"double, but no hex", Message(kFullHeader1 + "5", "HelloHello"), false},
      {"short header", Message(kHeader1, "Hello"), false},
      {"no number", Message(kFullHeader1 + "five", "Hello"), false},
      {"an error at the end", "\r\n" + kFullHeader1 + "5\r\nHello\r\n\r\nERROR\r\n", false},
      {"no header", "\r\nOK\r\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HeaderLengthEndsBody(c.reply), c.whole) << c.name;
}

TEST_F(AtLinkTest, AReplyOverOneReadIsHandedOnByContinue) {
  const std::string pad(1500, '#');
  stream.OnWrite("AT\r", {{0, "AT\r\r\n" + pad}, {100, "\r\n\r\nOK\r\n"}});

  const ModemReply first = Send("AT\r");
  EXPECT_EQ(stream.Elapsed(), 0);  // a full read ends at once
  const ModemReply rest = link.Continue();

  EXPECT_EQ(first.end, ReplyEnd::kCut);
  EXPECT_EQ(first.text.size(), kMaxReplyBytes);
  EXPECT_EQ(stream.Elapsed(), 100);
  EXPECT_EQ(rest.end, ReplyEnd::kFinalCode);
  EXPECT_EQ(first.text + rest.text, "AT\r\r\n" + pad + "\r\n\r\nOK\r\n");
}

TEST_F(AtLinkTest, ContinueCarriesOnAReplyThatOutlastedItsBound) {
  stream.OnWrite(kRead1, {{0, kRead1 + "\r\n" + kHeader1 + "\r\nHel"}, {2000, "lo\r\n\r\nOK\r\n"}});

  const ModemReply first = Send(kRead1);
  const ModemReply rest = link.Continue();

  EXPECT_EQ(first.end, ReplyEnd::kTimedOut);
  EXPECT_EQ(rest.end, ReplyEnd::kFinalCode);
  EXPECT_EQ(first.text + rest.text, kRead1 + Message(kHeader1, "Hello"));
  // A modem that paused 2 s inside the reply gets the longest quiet after
  // it; nothing is owed then, and the next command goes after the gap alone.
  stream.OnWrite("AT+CMGD=1\r", {{20, "AT+CMGD=1\r\r\nOK\r\n"}});
  EXPECT_TRUE(Send("AT+CMGD=1\r", {20}).inStep);
  EXPECT_EQ(stream.writtenAt.back(), 2000 + AtLink::kLongestBodyGrace.count() + 20);
}

TEST_F(AtLinkTest, TheGapIsKeptFromTheEndOfTheLastReply) {
  stream.OnWrite("AT+CMGF=1\r", {{5, "AT+CMGF=1\r\r\nOK\r\n"}});
  stream.OnWrite("AT+CSMP", {{5, "AT+CSMP=49,167,0,0\r\r\nOK\r\n"}});

  Send("AT+CMGF=1\r", {20});
  Send("AT+CSMP=49,167,0,0\r", {20});

  EXPECT_EQ(stream.writtenAt, (std::vector<long long>{0, 25}));
}

TEST_F(AtLinkTest, PortFailuresComeBackAsTheFixedErrorReplies) {
  stream.OnWrite("AT\r", {{0, "AT\r"}});
  stream.FailFrom(300);
  const ModemReply lost = Send("AT\r");
  EXPECT_EQ(lost.text, kReadErrorReply);
  EXPECT_EQ(lost.end, ReplyEnd::kPortError);
  EXPECT_EQ(stream.Elapsed(), 300);

  FakeByteStream refusing;
  AtLink other(refusing, kBound);
  refusing.FailWrites();
  const ModemReply unwritten = other.Exchange("AT\r", {});
  EXPECT_EQ(unwritten.text, kWriteErrorReply);
  EXPECT_EQ(unwritten.end, ReplyEnd::kPortError);
}

// --- Back in step after a reply that did not end ------------------------------------
class LateAnswer : public AtLinkTest, public ::testing::WithParamInterface<bool> {};

// The answer to a read arrives after the read gave up. It is the earlier
// command's, and the next command waits for it to pass; its own answer is
// then its own.
TEST_P(LateAnswer, IsOwedAndNotTakenForTheNextCommandsReply) {
  const bool echo = GetParam();
  LearnEcho(echo);
  const std::string echo1 = echo ? kRead1 : "";
  const std::string echo2 = echo ? "AT+CMGR=2\r" : "";
  stream.OnWrite(kRead1, {{0, echo1}, {1700, Message(kHeader1, "one")}});
  stream.OnWrite("AT+CMGR=2\r", {{0, echo2}, {20, kNoMessage}});

  const ModemReply first = Send(kRead1, {20});
  const long long firstEnded = stream.Elapsed();
  const ModemReply second = Send("AT+CMGR=2\r", {20});

  EXPECT_EQ(first.end, ReplyEnd::kTimedOut);
  EXPECT_EQ(first.text, echo1);
  EXPECT_EQ(second.end, ReplyEnd::kFinalCode);
  EXPECT_EQ(second.text, echo2 + kNoMessage);
  EXPECT_TRUE(second.inStep);
  // Written once the late answer had come (1700 ms after the read) and the
  // line had been quiet for a moment after it.
  EXPECT_EQ(stream.writtenAt.back() - stream.writtenAt[stream.writtenAt.size() - 2], 1700 + AtLink::kQuietSpan.count());
  EXPECT_GT(stream.writtenAt.back(), firstEnded);
}

INSTANTIATE_TEST_SUITE_P(Echo, LateAnswer, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "EchoOn" : "EchoOff");
                         });

struct GivenUpCase {
  const char* name;
  bool echo;
  bool nextInStep;
};

// A command the modem never answers: after a whole read time of silence the
// link stops waiting for it. Without an echo the next reply cannot be told
// from the lost one's, so nothing may be deleted on its strength.
TEST_F(AtLinkTest, ACommandNeverAnsweredIsGivenUpAfterAQuietBound) {
  const GivenUpCase cases[] = {{"echo off", false, false}, {"echo on", true, true}};
  for (const GivenUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeByteStream line;
    AtLink fresh(line, kBound);
    line.OnWrite("AT\r", {{0, c.echo ? "AT\r\r\nOK\r\n" : "\r\nOK\r\n"}});
    fresh.Exchange("AT\r", {});
    line.OnWrite("AT+CMGR=2\r", {{20, (c.echo ? "AT+CMGR=2\r" : "") + kNoMessage}});
    line.OnWrite("AT+CMGR=3\r", {{20, (c.echo ? "AT+CMGR=3\r" : "") + kNoMessage}});

    EXPECT_EQ(fresh.Exchange("AT+CMGD=1\r", {}).end, ReplyEnd::kTimedOut);
    const ModemReply next = fresh.Exchange("AT+CMGR=2\r", {});
    const ModemReply after = fresh.Exchange("AT+CMGR=3\r", {});

    EXPECT_EQ(line.writtenAt[2] - line.writtenAt[1], 1500 + 1500);
    EXPECT_EQ(next.end, ReplyEnd::kFinalCode);
    EXPECT_EQ(next.inStep, c.nextInStep);
    EXPECT_TRUE(after.inStep);
  }
}

// A modem that gives OK twice: the second one came after its reply, for
// nobody. The next command waits for the line to be quiet, and without an
// echo its reply is not trusted.
TEST_F(AtLinkTest, BytesNobodyAskedForPutTheLineOutOfStep) {
  const GivenUpCase cases[] = {{"echo off", false, false}, {"echo on", true, true}};
  for (const GivenUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeByteStream line;
    AtLink fresh(line, kBound);
    const std::string echo = c.echo ? "AT\r" : "";
    line.OnWrite("AT\r", {{0, echo + "\r\nOK\r\n"}, {5, "\r\nOK\r\n"}});
    line.OnWrite("AT\r", {{10, echo + "\r\nOK\r\n"}});
    line.OnWrite("AT\r", {{10, echo + "\r\nOK\r\n"}});

    fresh.Exchange("AT\r", {20});
    const ModemReply second = fresh.Exchange("AT\r", {20});
    const ModemReply third = fresh.Exchange("AT\r", {20});

    EXPECT_EQ(second.text, echo + "\r\nOK\r\n");
    EXPECT_EQ(second.inStep, c.nextInStep);
    EXPECT_EQ(line.writtenAt[1], 20 + AtLink::kQuietSpan.count());
    EXPECT_TRUE(third.inStep);
  }
}

// The answer to an earlier read comes after this command went but before its
// echo: stale, whatever it holds.
TEST_F(AtLinkTest, AnAnswerBeforeTheOwnEchoIsStale) {
  LearnEcho(true);
  stream.OnWrite("AT+CMGR=2\r", {{5, kRead1 + Message(kHeader1, "one")}, {10, "AT+CMGR=2\r" + kNoMessage}});

  const ModemReply reply = Send("AT+CMGR=2\r");

  EXPECT_EQ(reply.text, "AT+CMGR=2\r" + kNoMessage);
  EXPECT_EQ(reply.end, ReplyEnd::kFinalCode);
}

TEST_F(AtLinkTest, AModemThatStopsEchoingIsFollowed) {
  LearnEcho(true);
  stream.OnWrite("AT+CMGF=1\r", {{20, "\r\nOK\r\n"}});
  stream.OnWrite("AT+CSMP", {{20, "\r\nOK\r\n"}});

  const ModemReply unechoed = Send("AT+CMGF=1\r");
  const long long firstTook = stream.Elapsed() - stream.writtenAt.back();
  const ModemReply next = Send("AT+CSMP=49,167,0,0\r");

  // Waited out the bound for an echo, then taken: nothing was owed, so the
  // reply is this command's.
  EXPECT_EQ(firstTook, 1500);
  EXPECT_EQ(unechoed.end, ReplyEnd::kFinalCode);
  EXPECT_TRUE(unechoed.inStep);
  EXPECT_EQ(stream.Elapsed() - stream.writtenAt.back(), 20);
  EXPECT_TRUE(next.inStep);
}

TEST_F(AtLinkTest, AnUnechoedReplyAfterStrayBytesIsNotTrusted) {
  LearnEcho(true);
  stream.Arrive(0, "\r\nOK\r\n");
  stream.OnWrite("AT+CMGD=1\r", {{20, "\r\nOK\r\n"}});

  const ModemReply reply = Send("AT+CMGD=1\r");

  EXPECT_EQ(reply.end, ReplyEnd::kFinalCode);
  EXPECT_FALSE(reply.inStep);
}

// Indications alone keep coming, hundreds a second: the line is quiet for
// the next command all the same, and each announced cell waits once.
TEST_F(AtLinkTest, AFloodOfIndicationsDoesNotHoldTheNextCommand) {
  stream.OnWrite("AT\r", {{0, "\r\nOK\r\n"}, {5, "\r\nOK\r\n"}});
  Send("AT\r", {20});
  for (int i = 0; i < 500; ++i) {
    stream.Arrive(2 * i, "\r\n+CMTI: \"ME\"," + std::to_string(i % 20 + 1) + "\r\n");
  }
  stream.OnWrite("AT+CPMS", {{20, kCpms}});

  const ModemReply reply = Send("AT+CPMS=\"ME\"\r", {20});

  // The stray OK was seen after the gap; the quiet span ran from there.
  EXPECT_EQ(stream.writtenAt.back(), 20 + AtLink::kQuietSpan.count());
  EXPECT_EQ(reply.text, kCpms);
  Indications expected;
  for (int cell = 1; cell <= 20; ++cell) expected.push_back({"ME", cell});
  // The flood went on during the reply; by its end every cell was named.
  EXPECT_EQ(link.TakeIndications(), expected);
  EXPECT_FALSE(link.HasIndications());
}

// The same when a read cuts each indication in two: the start of a line that
// may become an indication is no sign of chatter either.
TEST_F(AtLinkTest, AFloodOfIndicationsCutInTwoDoesNotHoldTheNextCommand) {
  stream.OnWrite("AT\r", {{0, "\r\nOK\r\n"}, {5, "\r\nOK\r\n"}});
  Send("AT\r", {20});
  // A modem sends each line whole: the reply (at 140 ms) falls between two.
  for (int i = 0; i < 250; ++i) {
    stream.Arrive(4 * i + 1, "\r\n+CMTI: \"ME\",");
    stream.Arrive(4 * i + 2, std::to_string(i % 20 + 1) + "\r\n");
  }
  stream.OnWrite("AT+CPMS", {{20, kCpms}});

  const ModemReply reply = Send("AT+CPMS=\"ME\"\r", {20});

  EXPECT_EQ(stream.writtenAt.back(), 20 + AtLink::kQuietSpan.count());
  EXPECT_EQ(reply.text, kCpms);
}

TEST_F(AtLinkTest, ListenSetsIndicationsOnTheIdleLineAside) {
  stream.Arrive(0, kCmti + "\r\n+CMTI: \"ME\",1\r\n" + kCmti + "\r\n+CMTI: \"S");
  ASSERT_TRUE(link.Listen());
  EXPECT_EQ(link.IndicationsSeen(), 3u);
  stream.Arrive(0, "M\",4\r\n");
  ASSERT_TRUE(link.Listen());

  EXPECT_EQ(link.TakeIndications(), (Indications{{"SM", 3}, {"ME", 1}, {"SM", 4}}));
  stream.FailFrom(0);
  EXPECT_FALSE(link.Listen());
}

TEST_F(AtLinkTest, NoiseOnTheIdleLinePutsTheNextReplyOutOfStep) {
  LearnEcho(false);
  stream.Arrive(0, "\r\n+CMGR: \"REC READ\",\"+7\",,\"x\"\r\nstray\r\n\r\nOK\r\n");
  ASSERT_TRUE(link.Listen());
  stream.OnWrite("AT+CMGR=1\r", {{20, kNoMessage}});
  stream.OnWrite("AT+CMGR=2\r", {{20, kNoMessage}});

  EXPECT_FALSE(Send("AT+CMGR=1\r").inStep);
  EXPECT_TRUE(Send("AT+CMGR=2\r").inStep);
}

// The rest of a reply that comes while the line is idle completes the
// exchange it belongs to: nothing is owed afterwards.
TEST_F(AtLinkTest, ALateReplyThatArrivesIdleCompletesItsOwnExchange) {
  stream.OnWrite("AT+CMGD=1\r", {{1700, "\r\nOK\r\n"}});
  EXPECT_EQ(Send("AT+CMGD=1\r").end, ReplyEnd::kTimedOut);
  stream.Pause(milliseconds(300));
  ASSERT_TRUE(link.Listen());
  stream.OnWrite("AT+CMGR=2\r", {{20, kNoMessage}});

  const ModemReply next = Send("AT+CMGR=2\r", {20});

  EXPECT_EQ(stream.writtenAt.back(), 1800);
  EXPECT_TRUE(next.inStep);
}

// The earlier pacing, kept for a benchmark: every exchange drops what was
// waiting, waits before reading, reads out its whole read time, and waits again.
TEST_F(AtLinkTest, TheFullReadTimePacingWaitsOutEveryRead) {
  link.SetPacing(AtLink::Pacing::kFullReadTime);
  stream.OnWrite("AT\r", {{5, "AT\r\r\nOK\r\n"}});

  const ModemReply reply = Send("AT\r", {20});

  EXPECT_EQ(reply.text, "AT\r\r\nOK\r\n");
  EXPECT_EQ(reply.end, ReplyEnd::kFinalCode);
  EXPECT_EQ(stream.Elapsed(), 20 + 1500 + 20);
  EXPECT_EQ(stream.drops, 1);
}

}  // namespace
