// Where a reply ends and which lines the modem sent of its own accord, on
// byte strings alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "phone/ReplyFraming.h"

namespace {

using Lines = std::vector<std::string>;

// Held without its CR LF, so that a row can end it, cut an indication into it, or leave it as an
// unfinished line.
const std::string kHeader = "+CMGR: \"REC UNREAD\",\"+79161234567\",,\"24/03/05,14:22:33+12\"";
// The CR LF on both sides belongs to the indication. Taken out as one unit it leaves the bytes
// around it joined: "Hel", this and "lo" read as "Hello" again.
const std::string kCmti = "\r\n+CMTI: \"SM\",3\r\n";

// OK and ERROR must match the whole line, in capitals and with no blank on either side, so "OKAY"
// and "NO ERROR" stay ordinary text. The +CMS and +CME forms match by how they begin, so one with
// no number after the colon is final too.
TEST(FinalResultLine, IsOneOfTheFourCodesOnALineOfItsOwn) {
  const struct {
    const char* line;
    bool final;
  } cases[] = {
      {"OK", true},
      {"ERROR", true},
      {"+CMS ERROR: 321", true},
      {"+CME ERROR: 10", true},
      {"+CMS ERROR:", true},
      {"OK ", false},
      {" OK", false},
      {"ok", false},
      {"OKAY", false},
      {"NO ERROR", false},
      {"+CMGS: 5", false},
      {"", false},
  };
  // The line is added to the message because all rows share this one check, and a bare true/false
  // mismatch would not tell which row failed.
  for (const auto& c : cases) EXPECT_EQ(IsFinalResultLine(c.line), c.final) << c.line;
}

// An empty string is the answer for "no final line", which cannot be mistaken for a result since
// an empty line is not one.
TEST(LastFinalResultLine, IsTheLastWholeLineThatIsOne) {
  EXPECT_EQ(LastFinalResultLine("AT+CMGD=1\r\r\nOK\r\n"), "OK");
  // Two results stand here, and the later one wins even though the earlier is a complete OK.
  EXPECT_EQ(LastFinalResultLine("\r\nOK\r\n\r\n+CMS ERROR: 500\r\n"), "+CMS ERROR: 500");
  EXPECT_EQ(LastFinalResultLine("\r\nOK"), "");  // no line end yet
  // The echo alone, ended by its CR, is a line but not a result.
  EXPECT_EQ(LastFinalResultLine("AT+CMGD=1\r"), "");
  EXPECT_EQ(LastFinalResultLine("AT+CMGD=1\rOK\r\n"), "OK");  // a modem that leaves out the CR LF before it
  EXPECT_EQ(LastFinalResultLine(""), "");
}

// No clock runs in this function: kTimedOut is what it gives for bytes that hold no end, which
// includes an empty string.
TEST(ReplyEndOf, FinalLineThenPromptWhereOneIsAsked) {
  EXPECT_EQ(ReplyEndOf("AT\r\r\nOK\r\n", ReplyShape::kFinalCode), ReplyEnd::kFinalCode);
  // The same bytes as in the next check. The prompt counts as an end here because the shape asks
  // for one; under kFinalCode the identical "> " leaves the reply open.
  EXPECT_EQ(ReplyEndOf("AT+CMGS=\"1\"\r\r\n> ", ReplyShape::kPromptOrFinalCode), ReplyEnd::kPrompt);
  EXPECT_EQ(ReplyEndOf("AT+CMGS=\"1\"\r\r\n> ", ReplyShape::kFinalCode), ReplyEnd::kTimedOut);
  // A shape that waits for a prompt must still end on a final code, otherwise a refused command
  // would be waited on for a prompt that does not come.
  EXPECT_EQ(ReplyEndOf("AT+CMGS=\"1\"\r\r\nERROR\r\n", ReplyShape::kPromptOrFinalCode), ReplyEnd::kFinalCode);
  EXPECT_EQ(ReplyEndOf("WHERE", ReplyShape::kFinalCode), ReplyEnd::kTimedOut);
  EXPECT_EQ(ReplyEndOf("", ReplyShape::kFinalCode), ReplyEnd::kTimedOut);
}

// The pattern is strict because such a line is taken out even from the middle of a message's text.
// The memory must be quoted, not empty and in capitals, and the line must end with the digits:
// "3x" and "3 " both fail. A blank is accepted after the colon and after the comma, or may be
// missing after the colon.
TEST(NewMessageIndication, NamesAQuotedMemoryAndACellAndNothingElse) {
  const struct {
    const char* line;
    bool parsed;
    // For a rejected line the memory and the cell are fillers: the loop does not compare them when
    // parsed is false.
    const char* memory;
    int cell;
  } cases[] = {
      {"+CMTI: \"SM\",3", true, "SM", 3}, {"+CMTI: \"ME\",12", true, "ME", 12},
      {"+CMTI:\"MT\", 0", true, "MT", 0}, {"+CMTI: \"SM\",99999", true, "SM", 99999},
      {"+CMTI: SM,3", false, "", 0},      {"+CMTI: \"SM\"", false, "", 0},
      {"+CMTI: \"SM\",", false, "", 0},   {"+CMTI: \"SM\",3 ", false, "", 0},
      {"+CMTI: \"SM\",3x", false, "", 0}, {"+CMTI: \"sm\",3", false, "", 0},
      {"+CMTI: \"\",3", false, "", 0},    {"+CMTI: \"SM\",123456", false, "", 0},  // no memory is that large
      {"+CMT: \"SM\",3", false, "", 0},
  };
  for (const auto& c : cases) {
    const std::optional<MessageIndication> parsed = ParseNewMessageIndication(c.line);
    // An ASSERT leaves the whole test at the first wrong row, so the rows after it are not tried
    // in that run.
    ASSERT_EQ(parsed.has_value(), c.parsed) << c.line;
    // Both sides may rightly be empty here, and an empty optional must not be dereferenced.
    if (parsed) {
      EXPECT_EQ(parsed->memory, c.memory) << c.line;
      EXPECT_EQ(parsed->cell, c.cell) << c.line;
    }
  }
}

TEST(UnsolicitedLine, IsAnIndicationRingARegistrationOrAVendorLine) {
  // Unlike the strict +CMTI parser, this check covers call, registration and signal lines as well.
  // A vendor line is a caret followed by a capital letter.
  for (const char* line : {"+CMTI: \"SM\",3", "+CDSI: \"SR\",1", "RING", "+CRING: VOICE", "+CLIP: \"+7916\",145",
                           "+CREG: 1", "+CGREG: 5", "^RSSI:14", "^BOOT:1,0,0,0", "+CIEV: 2,3"}) {
    EXPECT_TRUE(IsUnsolicitedLine(line)) << line;
  }
  // "+CMGR", "+CPMS" and "+CMGS" lines answer a command; counting them as unsolicited would cut
  // the content out of a reply. "RINGING", a lone caret and "^rssi" mark how near a miss may come
  // and still be text.
  for (const char* line :
       {"OK", "+CMGR: \"REC READ\"", "+CPMS: 1,20", "+CMGS: 5", "RINGING", "^", "^rssi", "Hello", ""}) {
    EXPECT_FALSE(IsUnsolicitedLine(line)) << line;
  }
}

// --- One reply as it arrives ----------------------------------------------------
struct FramerCase {
  const char* name;
  // The bytes sent, which the modem may repeat. A command ends in CR, while a message text such as
  // "WHERE" is given without one.
  std::string echo;
  ReplyShape shape;
  // When true, a final line that comes before the echo does not end the reply, since it may answer
  // an earlier command.
  bool echoRequired;
  std::string bytes;
  ReplyEnd end;
  // The reply with its echo, less any stale bytes before the echo and any indications taken out.
  // For a reply that has not ended it is what has come so far.
  std::string text;
  // Bytes after the end that are not a recognised +CMTI unit. With "AT\r\r\nOK\r\n\r\nOK\r\n" the
  // first OK ends the reply and "\r\nOK\r\n" lands here.
  std::string excess;
  // The lines taken out, in order of arrival and without their CR LF.
  Lines unsolicited;
  // True where a message has reached a final line, because the sender's text may hold an "OK" line
  // itself and more may follow. A plain reply, or a message whose end is not found yet, gives
  // false.
  bool endMayMove;
};

// GoogleTest finds this overload through the type's namespace and prints the row's name in place
// of a dump of its bytes.
void PrintTo(const FramerCase& c, std::ostream* os) { *os << c.name; }

class ReplyFramerTable : public ::testing::TestWithParam<FramerCase> {
 protected:
  // The unsolicited lines come in as an argument because the two tests gather them differently: at
  // once, or piece by piece while feeding.
  void Expect(ReplyFramer& framer, const Lines& unsolicited) {
    const FramerCase& c = GetParam();
    EXPECT_EQ(framer.End(), c.end);
    EXPECT_EQ(framer.Text(), c.text);
    EXPECT_EQ(framer.Excess(), c.excess);
    EXPECT_EQ(unsolicited, c.unsolicited);
    EXPECT_EQ(framer.EndMayMove(), c.endMayMove);
  }
};

TEST_P(ReplyFramerTable, EndsWhereTheReplyEnds) {
  const FramerCase& c = GetParam();
  // A fresh framer for the row, as it gathers bytes over its whole life and one framer stands for
  // one reply.
  ReplyFramer whole(c.echo, c.shape, c.echoRequired);
  whole.Feed(c.bytes);
  Expect(whole, whole.TakeUnsolicited());
}

// A slow modem hands over a reply a byte at a time: the outcome is the same.
TEST_P(ReplyFramerTable, EndsTheSameWhenTheBytesComeOneByOne) {
  const FramerCase& c = GetParam();
  ReplyFramer framer(c.echo, c.shape, c.echoRequired);
  // Gathers what is taken between bytes. The comparison with the row's list also shows that a line
  // is handed out once and not repeated by a later call.
  Lines unsolicited;
  for (char byte : c.bytes) {
    // Feeding single bytes splits each CR LF, echo and indication at every possible place, so a
    // framer that judged a line before its end had come would differ from the test above.
    framer.Feed(std::string(1, byte));
    for (const std::string& line : framer.TakeUnsolicited()) unsolicited.push_back(line);
  }
  Expect(framer, unsolicited);
}

// Ends in a bare CR, as an echo does; the same characters followed by CR LF are treated as text.
const std::string kRead = "AT+CMGR=1\r";
// Also the expected text of the rows that put an indication into this message: once it is taken
// out, these exact bytes must remain. Built from kRead and kHeader, so it has to be defined after
// them.
const std::string kWhole = kRead + "\r\n" + kHeader + "\r\nHello\r\n\r\nOK\r\n";

// Each row runs through both tests above. The last argument turns the row's name into part of the
// test name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyFramerTable,
    ::testing::Values(
        FramerCase{"OkAfterTheEcho",
                   "AT\r",
                   ReplyShape::kFinalCode,
                   false,
                   "AT\r\r\nOK\r\n",
                   ReplyEnd::kFinalCode,
                   "AT\r\r\nOK\r\n",
                   "",
                   {},
                   false},
        FramerCase{"OkWithoutEcho",
                   "AT\r",
                   ReplyShape::kFinalCode,
                   false,
                   "\r\nOK\r\n",
                   ReplyEnd::kFinalCode,
                   "\r\nOK\r\n",
                   "",
                   {},
                   false},
        FramerCase{"CmsError",
                   "AT+CMGR=9\r",
                   ReplyShape::kFinalCode,
                   false,
                   "AT+CMGR=9\r\r\n+CMS ERROR: 321\r\n",
                   ReplyEnd::kFinalCode,
                   "AT+CMGR=9\r\r\n+CMS ERROR: 321\r\n",
                   "",
                   {},
                   false},
        FramerCase{"CmeError",
                   "AT\r",
                   ReplyShape::kFinalCode,
                   false,
                   "\r\n+CME ERROR: 10\r\n",
                   ReplyEnd::kFinalCode,
                   "\r\n+CME ERROR: 10\r\n",
                   "",
                   {},
                   false},
        FramerCase{"InformationThenOk",
                   "AT+CPMS=\"ME\"\r",
                   ReplyShape::kFinalCode,
                   false,
                   "AT+CPMS=\"ME\"\r\r\n+CPMS: 1,20,1,20,1,20\r\n\r\nOK\r\n",
                   ReplyEnd::kFinalCode,
                   "AT+CPMS=\"ME\"\r\r\n+CPMS: 1,20,1,20,1,20\r\n\r\nOK\r\n",
                   "",
                   {},
                   false},
        FramerCase{"OkNotYetOnALineOfItsOwn",
                   "AT\r",
                   ReplyShape::kFinalCode,
                   false,
                   "AT\r\r\nOK",
                   ReplyEnd::kTimedOut,
                   "AT\r\r\nOK",
                   "",
                   {},
                   false},
        FramerCase{"WordsLikeOkInALine",
                   "AT\r",
                   ReplyShape::kFinalCode,
                   false,
                   "AT\r\r\nOKAY\r\nNO ERROR\r\n",
                   ReplyEnd::kTimedOut,
                   "AT\r\r\nOKAY\r\nNO ERROR\r\n",
                   "",
                   {},
                   false},
        FramerCase{"StaleBytesBeforeTheEchoAreDropped",
                   "AT+CMGD=2\r",
                   ReplyShape::kFinalCode,
                   false,
                   "\r\nOK\r\nAT+CMGD=2\r\r\nOK\r\n",
                   ReplyEnd::kFinalCode,
                   "AT+CMGD=2\r\r\nOK\r\n",
                   "",
                   {},
                   false},
        // Without the echo to go by, an answer of another command's is stale
        // only to the link, which knows what it still owes.
        FramerCase{"EchoRequiredAndMissing",
                   "AT\r",
                   ReplyShape::kFinalCode,
                   true,
                   "\r\nOK\r\n",
                   ReplyEnd::kTimedOut,
                   "\r\nOK\r\n",
                   "",
                   {},
                   false},
        FramerCase{"AnEarlierAnswerBeforeTheRequiredEcho",
                   "AT+CMGR=2\r",
                   ReplyShape::kFinalCode,
                   true,
                   kWhole + "AT+CMGR=2\r\r\n+CMS ERROR: 321\r\n",
                   ReplyEnd::kFinalCode,
                   "AT+CMGR=2\r\r\n+CMS ERROR: 321\r\n",
                   "",
                   {},
                   false},
        FramerCase{"BytesAfterTheFinalLineBelongToNobody",
                   "AT\r",
                   ReplyShape::kFinalCode,
                   false,
                   "AT\r\r\nOK\r\n\r\nOK\r\n",
                   ReplyEnd::kFinalCode,
                   "AT\r\r\nOK\r\n",
                   "\r\nOK\r\n",
                   {},
                   false},
        FramerCase{"Prompt",
                   "AT+CMGS=\"+7\"\r",
                   ReplyShape::kPromptOrFinalCode,
                   false,
                   "AT+CMGS=\"+7\"\r\r\n> ",
                   ReplyEnd::kPrompt,
                   "AT+CMGS=\"+7\"\r\r\n> ",
                   "",
                   {},
                   false},
        FramerCase{"PromptRefused",
                   "AT+CMGS=\"+7\"\r",
                   ReplyShape::kPromptOrFinalCode,
                   false,
                   "AT+CMGS=\"+7\"\r\r\nERROR\r\n",
                   ReplyEnd::kFinalCode,
                   "AT+CMGS=\"+7\"\r\r\nERROR\r\n",
                   "",
                   {},
                   false},
        FramerCase{"NoPromptWhereNoneIsAsked",
                   "AT\r",
                   ReplyShape::kFinalCode,
                   false,
                   "\r\n> ",
                   ReplyEnd::kTimedOut,
                   "\r\n> ",
                   "",
                   {},
                   false},
        FramerCase{"TextAnsweredWithAReference",
                   "WHERE",
                   ReplyShape::kFinalCode,
                   false,
                   "WHERE\r\n+CMGS: 5\r\n\r\nOK\r\n",
                   ReplyEnd::kFinalCode,
                   "WHERE\r\n+CMGS: 5\r\n\r\nOK\r\n",
                   "",
                   {},
                   false},
        FramerCase{
            "AMessage", kRead, ReplyShape::kFinalCode, false, kWhole, ReplyEnd::kFinalCode, kWhole, "", {}, true},
        // The message's own "OK" line is text: the reply ends on the last one.
        FramerCase{"AMessageHoldingAResultLine",
                   kRead,
                   ReplyShape::kFinalCode,
                   false,
                   kRead + "\r\n" + kHeader + "\r\nfirst\r\n\r\nOK\r\nlast\r\n\r\nOK\r\n",
                   ReplyEnd::kFinalCode,
                   kRead + "\r\n" + kHeader + "\r\nfirst\r\n\r\nOK\r\nlast\r\n\r\nOK\r\n",
                   "",
                   {},
                   true},
        FramerCase{"AMessageWithMoreTextStillToCome",
                   kRead,
                   ReplyShape::kFinalCode,
                   false,
                   kRead + "\r\n" + kHeader + "\r\nfirst\r\n\r\nOK\r\nla",
                   ReplyEnd::kTimedOut,
                   kRead + "\r\n" + kHeader + "\r\nfirst\r\n\r\nOK\r\nla",
                   "",
                   {},
                   false},
        FramerCase{"IndicationBetweenEchoAndHeader", kRead, ReplyShape::kFinalCode, false,
                   kRead + kCmti + "\r\n" + kHeader + "\r\nHello\r\n\r\nOK\r\n", ReplyEnd::kFinalCode, kWhole, "",
                   Lines{"+CMTI: \"SM\",3"}, true},
        // Cut into two by the indication, the header reads whole again.
        FramerCase{"IndicationInsideTheHeader", kRead, ReplyShape::kFinalCode, false,
                   kRead + "\r\n+CMGR: \"REC UNREAD\",\"+7916" + kCmti +
                       "1234567\",,\"24/03/05,14:22:33+12\"\r\nHello" + "\r\n\r\nOK\r\n",
                   ReplyEnd::kFinalCode, kWhole, "", Lines{"+CMTI: \"SM\",3"}, true},
        FramerCase{"IndicationInsideTheText", kRead, ReplyShape::kFinalCode, false,
                   kRead + "\r\n" + kHeader + "\r\nHel" + kCmti + "lo\r\n\r\nOK\r\n", ReplyEnd::kFinalCode, kWhole, "",
                   Lines{"+CMTI: \"SM\",3"}, true},
        FramerCase{"IndicationAfterTheFinalLine", kRead, ReplyShape::kFinalCode, false, kWhole + kCmti,
                   ReplyEnd::kFinalCode, kWhole, "", Lines{"+CMTI: \"SM\",3"}, true},
        FramerCase{"RingAndAVendorLineBeforeTheHeader", kRead, ReplyShape::kFinalCode, false,
                   kRead + "\r\nRING\r\n\r\n^RSSI:14\r\n\r\n" + kHeader + "\r\nHello\r\n\r\nOK\r\n",
                   ReplyEnd::kFinalCode, kWhole, "", (Lines{"RING", "^RSSI:14"}), true},
        // The sender may well write RING; only a strict +CMTI leaves the text.
        FramerCase{"RingInTheTextIsTheSendersText",
                   kRead,
                   ReplyShape::kFinalCode,
                   false,
                   kRead + "\r\n" + kHeader + "\r\nHello\r\nRING\r\n^RSSI:14\r\n\r\nOK\r\n",
                   ReplyEnd::kFinalCode,
                   kRead + "\r\n" + kHeader + "\r\nHello\r\nRING\r\n^RSSI:14\r\n\r\nOK\r\n",
                   "",
                   {},
                   true},
        FramerCase{"RingAfterAMessagesFinalLine",
                   kRead,
                   ReplyShape::kFinalCode,
                   false,
                   kWhole + "\r\nRING\r\n",
                   ReplyEnd::kFinalCode,
                   kWhole,
                   "\r\nRING\r\n",
                   {},
                   true},
        FramerCase{"IndicationInsideAPlainReply", "AT\r", ReplyShape::kFinalCode, false, "AT\r\r\nRING\r\n\r\nOK\r\n",
                   ReplyEnd::kFinalCode, "AT\r\r\nOK\r\n", "", Lines{"RING"}, false},
        // The command's characters ending in CR LF are a line of text, not its echo.
        FramerCase{"OwnCommandAsALineOfText",
                   "AT+CMGR=1\r",
                   ReplyShape::kFinalCode,
                   false,
                   "\r\n" + kHeader + "\r\nAT+CMGR=1\r\n\r\nOK\r\n",
                   ReplyEnd::kFinalCode,
                   "\r\n" + kHeader + "\r\nAT+CMGR=1\r\n\r\nOK\r\n",
                   "",
                   {},
                   true}),
    [](const ::testing::TestParamInfo<FramerCase>& info) { return std::string(info.param.name); });

TEST(ReplyFramer, HandedOutBytesStayPutWhileTheRestArrives) {
  ReplyFramer framer("AT\r", ReplyShape::kFinalCode, false);
  // Stops on a CR that could be the first half of the CR LF opening an indication.
  framer.Feed("AT\r\r\n####\r");
  // From here on the bytes handed out so far are fixed: the caller already has them, so nothing
  // may be removed from among them.
  framer.Freeze(framer.Text().size());
  // The unit that began inside what was handed out is no longer taken out.
  framer.Feed("\n+CMTI: \"SM\",1\r\n\r\nOK\r\n");
  // Removing the +CMTI unit would take back the CR that was already given out, so the unit stays
  // in the text as it came.
  EXPECT_EQ(framer.Text(), "AT\r\r\n####\r\n+CMTI: \"SM\",1\r\n\r\nOK\r\n");
  // A line left in the text is not reported as unsolicited too, or it would be counted twice.
  EXPECT_TRUE(framer.TakeUnsolicited().empty());
}

TEST(ReplyFramer, AModemThatStoppedEchoingIsReadAgainWithoutTheEcho) {
  ReplyFramer framer("AT\r", ReplyShape::kFinalCode, true);
  framer.Feed("\r\nOK\r\n");
  // The OK is there, but it is held back while the echo is required. If it were complete already,
  // the checks below would prove nothing.
  ASSERT_FALSE(framer.Complete());
  // Judges the bytes already received anew; no further Feed is needed for the end to be found.
  framer.StopRequiringEcho();
  EXPECT_EQ(framer.End(), ReplyEnd::kFinalCode);
  EXPECT_EQ(framer.Text(), "\r\nOK\r\n");
  // Dropping the requirement does not pretend that an echo came, so the two cases can still be
  // told apart.
  EXPECT_FALSE(framer.SawEcho());
}

// --- Bytes of the idle line -------------------------------------------------------
struct IdleCase {
  const char* name;
  std::string bytes;
  // How many replies to earlier commands may still arrive. It decides whether the same bytes are a
  // late answer or noise.
  int owed;
  Lines unsolicited;
  // Final lines counted against the debt. With two OK replies and one owed, this is 1 and the
  // second sets noise.
  int finalLines;
  bool noise;
  // What stays in the buffer to be joined with later bytes: an owed reply or an indication that is
  // not whole yet.
  std::string left;
};

TEST(SortIdleBytes, SetsIndicationsAsidePaysOwedRepliesAndFlagsTheRest) {
  // Used with one reply owed and with none: the first pays the debt quietly, the second is noise.
  // Either way the buffer ends empty.
  const std::string late = "AT+CMGR=1\r\r\n" + kHeader + "\r\nHello\r\n\r\nOK\r\n";
  const IdleCase cases[] = {
      {"nothing", "", 0, {}, 0, false, ""},
      {"an indication alone", kCmti, 0, Lines{"+CMTI: \"SM\",3"}, 0, false, ""},
      {"blank lines", "\r\n\r\n", 0, {}, 0, false, ""},
      {"an owed reply", late, 1, {}, 1, false, ""},
      {"an owed reply and an indication inside it", "AT+CMGR=1\r" + kCmti + "\r\nOK\r\n", 1, Lines{"+CMTI: \"SM\",3"},
       1, false, ""},
      {"an owed reply not yet whole", "AT+CMGR=1\r\r\n" + kHeader, 1, {}, 0, false, "AT+CMGR=1\r\r\n" + kHeader},
      {"two owed replies", "\r\nOK\r\n\r\nERROR\r\n", 2, {}, 2, false, ""},
      {"more than was owed", "\r\nOK\r\n\r\nOK\r\n", 1, {}, 1, true, ""},
      {"a reply nobody asked for", late, 0, {}, 0, true, ""},
      {"an indication on its way", "\r\n+CMTI: \"S", 0, {}, 0, false, "+CMTI: \"S"},
      {"a long unfinished line", std::string(100, 'x'), 0, {}, 0, true, ""},
  };
  for (const IdleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SortIdleBytes changes its argument, removing what it has sorted, so it works on a copy and
    // the row stays as written.
    std::string bytes = c.bytes;
    const IdleBytes sorted = SortIdleBytes(bytes, c.owed);
    EXPECT_EQ(sorted.unsolicited, c.unsolicited);
    EXPECT_EQ(sorted.finalLines, c.finalLines);
    EXPECT_EQ(sorted.noise, c.noise);
    // The unfinished indication is kept without the blank line before it, while a hundred bytes of
    // unfinished "x" are dropped and flagged, so the buffer does not hold on to them.
    EXPECT_EQ(bytes, c.left);
  }
}

}  // namespace
