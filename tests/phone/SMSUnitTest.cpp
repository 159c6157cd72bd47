// Reply inspection of the SMS command set, on reply texts alone.
#include <gtest/gtest.h>

#include <string>

#include "phone/ComPort.h"
#include "phone/SMSUnit.h"

namespace {

// The line end of the last answer line, a blank line and the closing OK. Tables append it for a
// whole reply and leave it off for a cut one.
const std::string kOkTail = "\r\n\r\nOK\r\n";

// The reply is a std::string because most rows build it by joining literals with kOkTail. An
// expected -1 stands for no usable count.
struct CountCase {
  const char* name;
  std::string reply;
  int expected;
};

// The count is the text between the first and the second comma, so "3,20,3,20,3,20" gives 20 and
// "3,20" with no second comma gives -1. A blank before the digits is accepted, one after them is
// not, and 99999999999 does not fit an int. A signed field passes through as -7, so -1 is not the
// only negative result a caller can get.
TEST(StorageCountFromReply, TakesTheCapacityOfTheSelectedMemory) {
  const CountCase cases[] = {
      {"standard", "\r\n+CPMS: 3,20,3,20,3,20" + kOkTail, 20},
      {"with echo", "AT+CPMS=\"SM\"\r\r\n+CPMS: 0,50,0,50,0,50" + kOkTail, 50},
      {"leading blanks", "\r\n+CPMS: 3, 20, 3, 20, 3, 20" + kOkTail, 20},
      {"signed", "\r\n+CPMS: 3,-7,3,20" + kOkTail, -7},
      {"OK without comma", "\r\nOK\r\n", -1},
      {"one comma only", "\r\n+CPMS: 3,20" + kOkTail, -1},
      {"error answer", "\r\n+CMS ERROR: 302\r\n", -1},
      {"no OK", "\r\n+CPMS: 3,20,3,20,3,20\r\n", -1},
      {"trailing blank", "\r\n+CPMS: 3,20 ,3,20" + kOkTail, -1},
      {"not a number", "\r\n+CPMS: 3,x,3" + kOkTail, -1},
      {"empty field", "\r\n+CPMS: 3,,3" + kOkTail, -1},
      {"overflow", "\r\n+CPMS: 3,99999999999,3" + kOkTail, -1},
      {"port error text", kReadErrorReply, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(StorageCountFromReply(c.reply), c.expected) << c.name;
}

// The quotes are part of the returned name. A number other than 1 or 2 gives an empty string, not
// a default memory.
TEST(StorageName, NamesOnlyTheTwoMemories) {
  EXPECT_EQ(StorageName(1), "\"SM\"");
  EXPECT_EQ(StorageName(2), "\"ME\"");
  EXPECT_EQ(StorageName(0), "");
  EXPECT_EQ(StorageName(3), "");
}

// Holds no line end, so each row adds the CR LF that separates header and body.
const std::string kHeader = "+CMGR: \"REC UNREAD\",\"+79161234567\",,\"24/05/17,14:22:33+12\"";

// The expected result is filled by position: ok, sender, timeStamp, text, cleaned. Four of these
// are strings, so reordering the fields of ReadSmsResult would still compile but shift the values
// in every row.
struct ReadCase {
  const char* name;
  std::string reply;
  ReadSmsResult expected;
};

// The text is only the first line after the header ("first" of two), while cleaned keeps them all.
// An echo is dropped only at the very start of the reply: behind stale bytes it stays. A reply cut
// in its body still gives ok, with an empty text, so ok alone does not prove that the message
// arrived whole. The stamp is located by a slash, not by its field: with "1/2" in front, the 17
// characters from the start are taken, the length of "24/05/17,14:22:33". A zone is added only
// when a digit follows its sign.
TEST(ReadResultFromReply, FindsSenderStampTextAndCleanedReply) {
  const ReadCase cases[] = {
      {"echo on",
       "AT+CMGR=1\r\r\n" + kHeader + "\r\nHello" + kOkTail,
       {true, "+79161234567", "24/05/17,14:22:33+12", "Hello", kHeader + "\r\nHello"}},
      {"echo off keeps the leading line end",
       "\r\n" + kHeader + "\r\nHello" + kOkTail,
       {true, "+79161234567", "24/05/17,14:22:33+12", "Hello", "\r\n" + kHeader + "\r\nHello"}},
      {"two lines",
       "AT+CMGR=2\r\r\n" + kHeader + "\r\nfirst\r\nsecond" + kOkTail,
       {true, "+79161234567", "24/05/17,14:22:33+12", "first", kHeader + "\r\nfirst\r\nsecond"}},
      {"stale bytes before the echo",
       "junk\r\nAT+CMGR=1\r\r\n" + kHeader + "\r\nHi" + kOkTail,
       {true, "+79161234567", "24/05/17,14:22:33+12", "Hi", "junk\r\nAT+CMGR=1\r\r\n" + kHeader + "\r\nHi"}},
      {"empty body",
       "\r\n" + kHeader + "\r\n" + kOkTail,
       {true, "+79161234567", "24/05/17,14:22:33+12", "", "\r\n" + kHeader + "\r\n"}},
      {"cut before the OK",
       "AT+CMGR=1\r\r\n" + kHeader + "\r\nlong text",
       {true, "+79161234567", "24/05/17,14:22:33+12", "", kHeader + "\r\nlong text"}},
      {"sent message",
       "\r\n+CMGR: \"STO SENT\",\"123\",,\r\nx" + kOkTail,
       {true, "123", "", "x", "\r\n+CMGR: \"STO SENT\",\"123\",,\r\nx"}},
      // The zone stays with the stamp: GPX times need it.
      {"western zone",
       "\r\n+CMGR: \"REC READ\",\"+1\",,\"24/12/15,14:05:09-16\"\r\nx" + kOkTail,
       {true, "+1", "24/12/15,14:05:09-16", "x", "\r\n+CMGR: \"REC READ\",\"+1\",,\"24/12/15,14:05:09-16\"\r\nx"}},
      {"zone of one digit",
       "\r\n+CMGR: \"REC READ\",\"+1\",,\"24/12/15,14:05:09+4\"\r\nx" + kOkTail,
       {true, "+1", "24/12/15,14:05:09+4", "x", "\r\n+CMGR: \"REC READ\",\"+1\",,\"24/12/15,14:05:09+4\"\r\nx"}},
      {"sign without digits",
       "\r\n+CMGR: \"REC READ\",\"+1\",,\"24/12/15,14:05:09+\"\r\nx" + kOkTail,
       {true, "+1", "24/12/15,14:05:09", "x", "\r\n+CMGR: \"REC READ\",\"+1\",,\"24/12/15,14:05:09+\"\r\nx"}},
      {"stamp without zone",
       "\r\n+CMGR: \"REC READ\",\"+1\",,\"24/12/15,14:05:09\"\r\nx" + kOkTail,
       {true, "+1", "24/12/15,14:05:09", "x", "\r\n+CMGR: \"REC READ\",\"+1\",,\"24/12/15,14:05:09\"\r\nx"}},
      {"slash near the start",
       "1/2\r\n+CMGR: \"REC READ\"\r\nx\r\n",
       {true, "", "1/2\r\n+CMGR: \"REC ", "x", "1/2\r\n+CMGR: \"REC READ\"\r\nx\r\n"}},
  };
  for (const auto& c : cases) {
    ReadSmsResult r = ReadResultFromReply(c.reply);
    EXPECT_EQ(r.ok, c.expected.ok) << c.name;
    EXPECT_EQ(r.sender, c.expected.sender) << c.name;
    EXPECT_EQ(r.timeStamp, c.expected.timeStamp) << c.name;
    EXPECT_EQ(r.text, c.expected.text) << c.name;
    EXPECT_EQ(r.cleaned, c.expected.cleaned) << c.name;
  }
}

// The word OK does not make a read: without the status word the result is a failure, and so is an
// empty reply.
TEST(ReadResultFromReply, FailsWithoutStatusWordOrOnError) {
  const std::string replies[] = {
      "AT+CMGR=1\r\r\n+CMS ERROR: 321\r\n",
      "AT+CMGR=1\r\r\nOK\r\n",
      "\r\n+CMS ERROR: 500\r\n" + kHeader + "\r\nHello\r\n" + kOkTail,  // error wins over the status word
      "+CMGR: \"REC unread\",\"1\",,\"x\"\r\nHi\r\n" + kOkTail,         // marks are case-sensitive
      "",
      kWriteErrorReply,
  };
  for (const auto& reply : replies) {
    ReadSmsResult r = ReadResultFromReply(reply);
    EXPECT_FALSE(r.ok) << reply;
    EXPECT_EQ(r.sender, "");
    EXPECT_EQ(r.timeStamp, "");
    EXPECT_EQ(r.text, "");
    // On failure nothing is stripped: echo, error line and closing OK all stay in cleaned.
    EXPECT_EQ(r.cleaned, reply);
  }
}

// A message is deleted only after a read that holds the whole answer to this
// very command: a cut reply or the late answer to another cell is no read.
TEST(ReadReply, CompleteOnlyWithTheClosingOkAfterTheHeader) {
  // Unlike kHeader, this one already ends with its CR LF.
  const std::string header = "+CMGR: \"REC UNREAD\",\"+79161234567\",,\"26/12/15,10:00:00+12\"\r\n";
  // Complete does not mean successful: the error for an empty cell is a whole answer too. An OK in
  // front of the header belongs to something earlier and does not close this reply.
  const struct {
    const char* name;
    std::string reply;
    bool complete;
  } cases[] = {
      {"whole", "AT+CMGR=1\r\r\n" + header + "Hello" + kOkTail, true},
      {"cut in the body", "AT+CMGR=1\r\r\n" + header + "Hel", false},
      {"OK only before the header", "\r\nOK\r\n" + header + "Hello", false},
      {"no header at all (empty cell)", "AT+CMGR=1\r\r\n+CMS ERROR: 321\r\n", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadReplyComplete(c.reply), c.complete) << c.name;
}

// The cell number is compared up to the CR that ends the echo, otherwise "AT+CMGR=1" would pass as
// the beginning of "AT+CMGR=12". With echo switched off there is no number to compare, and a reply
// with a single header is accepted for the cell asked.
TEST(ReadReply, AnswersOnlyItsOwnCommand) {
  // Already carries its closing OK, so rows that use it twice hold two whole answers.
  const std::string answer = "+CMGR: \"REC READ\",\"1\",,\"26/12/15,10:00:00+12\"\r\nX" + kOkTail;
  const struct {
    const char* name;
    std::string reply;
    int cell;
    bool answers;
  } cases[] = {
      {"own echo", "AT+CMGR=2\r\r\n" + answer, 2, true},
      {"echo of another cell", "AT+CMGR=1\r\r\n" + answer, 2, false},
      {"cell 1 is not cell 12", "AT+CMGR=1\r\r\n" + answer, 12, false},
      {"echo switched off", "\r\n" + answer, 2, true},
      // Refused whole: the reply holds another answer as well.
      {"another echo after its own", "AT+CMGR=2\r\r\n" + answer + "AT+CMGD=2\r\r\nOK\r\n", 2, false},
      {"an earlier echo in front of its own", "AT+CMGR=1\rAT+CMGR=2\r\r\n" + answer, 2, false},
      {"a second header", "AT+CMGR=2\r\r\n" + answer + "\r\n" + answer, 2, false},
      {"a second header without echoes", "\r\n" + answer + "\r\n" + answer, 2, false},
      // A line of the text that reads like a command ends in CR LF; an echo does not.
      {"a line of text like a command", "AT+CMGR=2\r\r\n+CMGR: \"REC READ\",\"1\",,\"x\"\r\nAT+CMGD=1\r\n" + kOkTail, 2,
       true},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadReplyAnswers(c.reply, c.cell), c.answers) << c.name;
}

// Only the tail at the very end is removed. Cutting at the first match would end this message at
// "A" and lose the "B" after it.
TEST(ReadResultFromReply, BodyBytesLikeTheClosingOkStayInTheCleanedReply) {
  const std::string reply = "+CMGR: \"REC READ\",\"1\",,\"26/12/15,10:00:00+12\"\r\nA\r\n\r\nOK\r\nB" + kOkTail;
  EXPECT_EQ(ReadResultFromReply(reply).cleaned,
            "+CMGR: \"REC READ\",\"1\",,\"26/12/15,10:00:00+12\"\r\nA\r\n\r\nOK\r\nB");
}

// A delete is done only on its OK: silence, a plain ERROR or a failed port is
// no delete, and the message is handled when a later pass has deleted it.
TEST(DeleteSucceededFromReply, OnlyItsOkIsASuccess) {
  // The OK counts with or without the echo in front, but only with its own line end: the last row,
  // "OK" with nothing after it, is refused.
  EXPECT_TRUE(DeleteSucceededFromReply("AT+CMGD=1\r\r\nOK\r\n"));
  EXPECT_TRUE(DeleteSucceededFromReply("\r\nOK\r\n"));
  EXPECT_FALSE(DeleteSucceededFromReply(""));
  EXPECT_FALSE(DeleteSucceededFromReply("AT+CMGD=1\r"));
  EXPECT_FALSE(DeleteSucceededFromReply(kReadErrorReply));
  EXPECT_FALSE(DeleteSucceededFromReply("AT+CMGD=1\r\r\n+CMS ERROR: 321\r\n"));
  EXPECT_FALSE(DeleteSucceededFromReply("AT+CMGD=1\r\r\nERROR\r\n"));
  EXPECT_FALSE(DeleteSucceededFromReply("AT+CMGD=1\r\r\nOK"));
}

// The blanks after the commas are part of the mark: the same fields written without them are not
// recognised. A message with any text is not taken for a report, even when its header carries the
// mark.
TEST(IsDeliveryReport, NeedsTheMarkAndAnEmptyText) {
  const std::string withMark = "+CMGR: \"REC UNREAD\", \"1\", \"0\"\r\n";
  EXPECT_TRUE(IsDeliveryReport("", withMark));
  EXPECT_FALSE(IsDeliveryReport("Hello", withMark));
  EXPECT_FALSE(IsDeliveryReport("", "+CMGR: \"REC UNREAD\",\"1\",\"0\"\r\n"));
}

struct SendCase {
  const char* name;
  std::string reply;
  bool accepted;
};

// Here the echo is the message text itself, not a command. Both +CMGS and OK are required, in that
// order, so an OK that comes before the reference is not enough.
TEST(SendAcceptedFromReply, OnlyTheReferenceAndOkAreSuccess) {
  const std::string text = "STATUS";
  const SendCase cases[] = {
      {"echo alone", "STATUS", false},
      {"OK before the reference", "STATUS\r\nOK\r\n+CMGS: 17\r\n", false},
      {"echo and standard answer", "STATUS\r\n+CMGS: 17\r\n\r\nOK\r\n", true},
      {"standard answer without echo", "\r\n+CMGS: 17\r\n\r\nOK\r\n", true},
      {"echo and error", "STATUS\r\n+CMS ERROR: 500\r\n", false},
      {"plain error", "\r\nERROR\r\n", false},
      {"reference without OK yet", "STATUS\r\n+CMGS: 17\r\n", false},
      {"OK without reference", "STATUS\r\nOK\r\n", false},
      {"nothing", "", false},
      {"other echo", "STATUX", false},
      {"port error", kReadErrorReply, false},
  };
  for (const auto& c : cases) EXPECT_EQ(SendAcceptedFromReply(c.reply, text), c.accepted) << c.name;
  // A text that itself says ERROR is judged by what follows its echo.
  EXPECT_TRUE(SendAcceptedFromReply("ERROR 5\r\n+CMGS: 1\r\n\r\nOK\r\n", "ERROR 5"));
}

// The cut has to come after the transliteration, because one letter may become two: cutting first
// would let 160 letters through as 320.
TEST(PrepareSmsText, TransliteratesThenCutsTo160) {
  // 160 times the cp1251 letter CHE becomes 320 Latin letters, cut to 160.
  std::string expected;
  // 80 pairs of two letters make the 160 that remain, so the second half of the input is dropped.
  for (int i = 0; i < 80; ++i) expected += "CH";
  EXPECT_EQ(PrepareSmsText(std::string(160, '\xD7')), expected);
  EXPECT_EQ(PrepareSmsText(std::string(200, 'a')), std::string(160, 'a'));
  // The cp1251 bytes are four Cyrillic letters: the first becomes the pair "SH", the other three
  // one Latin letter each, and the blank and digit stay as they are.
  EXPECT_EQ(PrepareSmsText("\xD9\xF3\xEA\xE0 1"), "SHuka 1");
}

// The number stands between quotes in the command, so a quote would close it early and a CR would
// end the command line. Only the bytes are checked, not whether the number can be dialled: an
// empty one passes.
TEST(SmsNumberIsSafe, RefusesBytesThatLeaveTheQuotedArgument) {
  EXPECT_TRUE(SmsNumberIsSafe("+79161234567"));
  EXPECT_TRUE(SmsNumberIsSafe(""));
  for (const char* bad : {"+7916\"", "123\r", "123\nAT", "12\x1a"}) {
    EXPECT_FALSE(SmsNumberIsSafe(bad)) << bad;
  }
}

// Line ends are allowed inside a text. Byte 0x1a (Ctrl+Z) ends the entry, so whatever follows it
// would reach the modem as a command, and 0x1b (Esc) cancels the message.
TEST(SmsTextIsSafe, RefusesBytesThatEndOrAbortTextEntry) {
  EXPECT_TRUE(SmsTextIsSafe("line one\r\nline two"));
  // The literal is split after \x1a because a hex escape takes every hex digit that follows:
  // joined, the "A" of "AT" would become part of the escape.
  EXPECT_FALSE(
      SmsTextIsSafe("stop\x1a"
                    "AT+CMGD=1\r"));
  EXPECT_FALSE(SmsTextIsSafe("abort\x1b"));
}

}  // namespace
