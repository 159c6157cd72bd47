// The full text-mode header of a read, the coding it names and UCS2 bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Cp1251.h"
#include "phone/SmsHeader.h"
#include "phone/Ucs2.h"

namespace {

using Fields = std::vector<std::string>;

// Four fields, the third of them empty; the comma in the stamp does not count as a separator.
const std::string kShortHeader = "+CMGR: \"REC UNREAD\",\"+79161234567\",,\"24/05/17,14:22:33+12\"";
const std::string kOkTail = "\r\n\r\nOK\r\n";

// Builds a header of eleven fields with dcs as the eighth. It is inserted as it is, so "" leaves
// that field empty and "8,1" makes twelve fields.
std::string FullHeader(const std::string& dcs) {
  return "+CMGR: \"REC UNREAD\",\"+79161234567\",,\"24/05/17,14:22:33+12\",145,4,0," + dcs + ",\"+79168999100\",145,12";
}

// Quotes are dropped, and so are blanks after a separating comma, but a comma inside quotes stays:
// "Ivanov, I." is one field. Empty fields are kept, because later fields are found by their
// position. A quote that never closes gives the field as far as it goes, and a reply without a
// header gives no fields.
TEST(CmgrHeaderFields, SplitsAtCommasOutsideQuotes) {
  const struct {
    const char* name;
    std::string reply;
    Fields fields;
  } cases[] = {
      {"short header",
       "AT+CMGR=1\r\r\n" + kShortHeader + "\r\nHi" + kOkTail,
       {"REC UNREAD", "+79161234567", "", "24/05/17,14:22:33+12"}},
      {"full header",
       "\r\n" + FullHeader("8") + "\r\n0048" + kOkTail,
       {"REC UNREAD", "+79161234567", "", "24/05/17,14:22:33+12", "145", "4", "0", "8", "+79168999100", "145", "12"}},
      {"name with a comma, blanks after commas",
       "+CMGR: \"REC READ\", \"+7916\", \"Ivanov, I.\", \"24/05/17,14:22:33+12\"\r\n",
       {"REC READ", "+7916", "Ivanov, I.", "24/05/17,14:22:33+12"}},
      {"header cut in a quote", "+CMGR: \"REC READ\",\"+79", {"REC READ", "+79"}},
      {"no header", "\r\n+CMS ERROR: 321\r\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(CmgrHeaderFields(c.reply), c.fields) << c.name;
}

// In the rows below 0x80, bits 2 and 3 choose the coding: 0x08, 0x18 and 0x48 are all UCS2, while
// 0x0C, with both set, is unknown. Bit 0x20 makes 0x28 unknown in spite of the same low bits. The
// higher groups have their own rules, so 0xC8 is GSM7 although it also ends in 8. Values outside
// one byte, -1 and 256, are unknown.
TEST(CodingFromDcs, FollowsTheCodingGroups) {
  const struct {
    int dcs;
    SmsCoding coding;
  } cases[] = {
      {0x00, SmsCoding::kGsm7},     {0x04, SmsCoding::kEightBit}, {0x08, SmsCoding::kUcs2},
      {0x0C, SmsCoding::kUnknown},  {0x18, SmsCoding::kUcs2},     {0x28, SmsCoding::kUnknown},
      {0x48, SmsCoding::kUcs2},     {0x60, SmsCoding::kUnknown},  {0x80, SmsCoding::kUnknown},
      {0xB8, SmsCoding::kUnknown},  {0xC8, SmsCoding::kGsm7},     {0xD0, SmsCoding::kGsm7},
      {0xE0, SmsCoding::kUcs2},     {0xF0, SmsCoding::kGsm7},     {0xF4, SmsCoding::kEightBit},
      {0xFF, SmsCoding::kEightBit}, {-1, SmsCoding::kUnknown},    {256, SmsCoding::kUnknown},
  };
  // The failure label is decimal, so the row 0x48 shows up as 72.
  for (const auto& c : cases) EXPECT_EQ(CodingFromDcs(c.dcs), c.coding) << c.dcs;
}

// The eighth field is used only if the header has its full eleven fields: four or twelve give
// kUnknown. The field must also be a number that fits a byte, which rules out "x", "" and "1000".
// The first header decides, so a body line shaped like a full header cannot change the coding.
TEST(CodingFromReply, OnlyTheFullHeaderNamesTheCoding) {
  const struct {
    const char* name;
    std::string reply;
    SmsCoding coding;
  } cases[] = {
      {"UCS2", "AT+CMGR=1\r\r\n" + FullHeader("8") + "\r\n0048" + kOkTail, SmsCoding::kUcs2},
      {"default alphabet", "\r\n" + FullHeader("0") + "\r\nHi" + kOkTail, SmsCoding::kGsm7},
      {"8-bit data", "\r\n" + FullHeader("4") + "\r\nHi" + kOkTail, SmsCoding::kEightBit},
      {"short header: as before", "\r\n" + kShortHeader + "\r\nHi" + kOkTail, SmsCoding::kUnknown},
      {"dcs not a number", "\r\n" + FullHeader("x") + "\r\nHi" + kOkTail, SmsCoding::kUnknown},
      {"dcs too large", "\r\n" + FullHeader("1000") + "\r\nHi" + kOkTail, SmsCoding::kUnknown},
      {"empty dcs", "\r\n" + FullHeader("") + "\r\nHi" + kOkTail, SmsCoding::kUnknown},
      {"a field too many", "\r\n" + FullHeader("8,1") + "\r\nHi" + kOkTail, SmsCoding::kUnknown},
      {"a header-like body line does not count", "\r\n" + kShortHeader + "\r\n" + FullHeader("8") + kOkTail,
       SmsCoding::kUnknown},
      {"no header", "\r\nOK\r\n", SmsCoding::kUnknown},
  };
  for (const auto& c : cases) EXPECT_EQ(CodingFromReply(c.reply), c.coding) << c.name;
}

// Unlike the text of ReadResultFromReply, this keeps all lines, and a cut body is returned as far
// as it came. The result alone does not show the cut. Just one closing OK is removed, with or
// without a blank line before it: "a\r\n" followed by kOkTail still gives "a\r\n".
TEST(BodyFromReply, TakesEveryLineUpToTheFinalOk) {
  const struct {
    const char* name;
    std::string reply;
    std::string body;
  } cases[] = {
      {"one line", "AT+CMGR=1\r\r\n" + kShortHeader + "\r\nHello" + kOkTail, "Hello"},
      {"several lines", "\r\n" + kShortHeader + "\r\nLat: +22.50500\r\nLong: +114.01000" + kOkTail,
       "Lat: +22.50500\r\nLong: +114.01000"},
      {"a body holding OK lines keeps them", "\r\n" + kShortHeader + "\r\na\r\n\r\nOK\r\nb" + kOkTail,
       "a\r\n\r\nOK\r\nb"},
      {"a body ending in a line end", "\r\n" + kShortHeader + "\r\na\r\n" + kOkTail, "a\r\n"},
      {"empty body", "\r\n" + kShortHeader + "\r\n" + kOkTail, ""},
      {"without the blank line before OK", "\r\n" + kShortHeader + "\r\nHi\r\nOK\r\n", "Hi"},
      {"cut before the OK", "\r\n" + kShortHeader + "\r\nlong te", "long te"},
      {"header without its line end", "\r\n" + kShortHeader, ""},
      {"no header", "\r\n+CMS ERROR: 321\r\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BodyFromReply(c.reply), c.body) << c.name;
}

// Turning it on asks for the long header from which CodingFromReply reads the coding; turning it
// off returns to the short one.
TEST(FullHeaderCommand, SwitchesBothWays) {
  EXPECT_EQ(FullHeaderCommand(true), "AT+CSDH=1\r");
  EXPECT_EQ(FullHeaderCommand(false), "AT+CSDH=0\r");
}

// Four hex digits make one code unit, so "041F0440" gives two letters. A valid character that code
// page 1251 lacks becomes "?", and a surrogate pair gives one "?" for its two units. NUL is also
// replaced. Broken input, such as an incomplete unit or a surrogate without its partner, is
// refused as a whole instead of being decoded in part.
TEST(DecodeUcs2Hex, GivesCodePageTextOrRefuses) {
  const struct {
    const char* name;
    std::string hex;
    bool ok;
    std::string text;
  } cases[] = {
      {"Cyrillic", "041F04400438043204350442", true, Ru("Привет")},
      {"lower-case digits", "041f0440", true, Ru("Пр")},
      {"Latin and digits", "004200610061006C0020003100300030", true, "Baal 100"},
      {"Ё, ё and №", "040104512116", true, Ru("Ёё№")},
      {"line ends kept", "0061000D000A0062", true, "a\r\nb"},
      {"a character the code page lacks", "00480069002003A9", true, "Hi ?"},
      {"a pair is one character", "D83DDE000021", true, "?!"},
      {"NUL", "006100000062", true, "a?b"},
      {"empty body", "", true, ""},
      {"half a code unit", "04", false, ""},
      {"three digits", "041F044", false, ""},
      {"odd length", "041F0", false, ""},
      {"not a digit", "041G", false, ""},
      {"blank inside", "041F 0440", false, ""},
      {"a text that is no hex", "Hello world!", false, ""},
      {"lone high surrogate at the end", "0041D83D", false, ""},
      {"high surrogate before a letter", "D83D0041", false, ""},
      {"two high surrogates", "D83DD83DDE00", false, ""},
      {"lone low surrogate", "DE000041", false, ""},
  };
  for (const auto& c : cases) {
    // Filled beforehand so that the check on text also proves that a refusal, or an empty body,
    // clears what the caller had in it.
    std::string text = "left over";
    EXPECT_EQ(DecodeUcs2Hex(c.hex, text), c.ok) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
}

TEST(Ucs2LogText, KeepsTheReplyAndAddsTheShownText) {
  // The last unit, 03A9, has no place in the code page, hence the "?" in the shown text. The hex
  // digits stay in the log, so the original character can still be recovered from there.
  const std::string received = kShortHeader + "\r\n041F04400438002003A9";
  EXPECT_EQ(Ucs2LogText(received, Ru("При ?")), received + "\r\n" + Ru("Текст UCS2: При ?"));
}

}  // namespace
