// The parts of the phone link that need no phone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QLocale>
#include <QString>

#include "common/Cp1251.h"
#include "phone/PollingPass.h"
#include "phone/SmsLog.h"
#include "phone/TrackerSend.h"
#include "support/TempWorkDir.h"

namespace {


// A mark counts wherever it stands in the text, as "xTR102" shows. "Device Over !/" matches only
// through the blank after "Over".
TEST(IsTrackerMessageTest, LooksForAnyOfTheFourMarksCaseSensitively) {
  const struct {
    const char* text;
    bool tracker;
  } cases[] = {
      {"TR101 55.1,37.2", true}, {"xTR102", true},       {"Longitude =5", true},  // no blank needed after the equals
                                                                                  // sign
      {"Device Over !/", true},  {"Device Over", false},  // the trailing blank belongs to the mark
      {"longitude = 5", false},  {"tr101", false},       {"Hello", false},       {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTrackerMessage(c.text), c.tracker) << c.text;
}

// Punctuation is ignored: "8 (916) 123-45-67" and "+79161234567" both end in 9161234567, so they
// match. An empty tracker number, one without digits or the design value filters nobody out, while
// an empty sender never matches an entered number.
TEST(SenderIsTrackerTest, ComparesTheLastTenDigitsOnceANumberIsEntered) {
  const struct {
    const char* sender;
    const char* tracker;
    bool counts;
  } cases[] = {
      {"+79161234567", "+79161234567", true},
      {"89161234567", "+79161234567", true},
      {"+79161234567", "8 (916) 123-45-67", true},
      {"+79161234568", "+79161234567", false},
      {"", "+79161234567", false},
      {"1234", "1234", true},                 // short service numbers compare whole
      {"+79990000000", "80000000000", true},  // design value: not entered
      {"+79990000000", "", true},
      {"+79990000000", "none", true},
  };
  for (const auto& c : cases) EXPECT_EQ(SenderIsTracker(c.sender, c.tracker), c.counts) << c.sender << " " << c.tracker;
}

TEST(StorageForIndexTest, IndexPlusOneAndPhoneMemoryWithoutSelection) {
  EXPECT_EQ(StorageForIndex(0), 1);
  EXPECT_EQ(StorageForIndex(1), 2);
  // No selection is index -1, which plus one would give 0; it gets the same storage as index 1
  // instead.
  EXPECT_EQ(StorageForIndex(-1), 2);
}

TEST(HasRefusedLetterTest, RefusesRussianLettersOnly) {
  const std::string russian = Ru("ёйцукенгшщзхъфывапролджэячсмитьбюЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ");
  // 33 letters in two cases, one byte each in CP1251. The loop below goes byte by byte, so a
  // multi-byte encoding would feed it halves of letters.
  ASSERT_EQ(russian.size(), 66u);
  for (char letter : russian) EXPECT_TRUE(HasRefusedLetter(std::string("ab") + letter)) << int(letter & 0xFF);
  // The Ukrainian letters, № and « » also lie above 0x7F in CP1251, so refusing every non-ASCII
  // byte would fail here.
  for (const char* text : {"WHERE 12,5;#*", "іїєґІЇЄҐ", "", "№ «»"}) EXPECT_FALSE(HasRefusedLetter(Ru(text))) << text;
}

TEST(SentDateTimeTextTest, ShortDateAndLongTimeWithoutZoneOrAtMidnightTheDateAlone) {
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  const QDate day(2024, 3, 5);
  EXPECT_EQ(SentDateTimeText(russian, QDateTime(day, QTime(14, 22, 33))), "05.03.2024 14:22:33");
  // Only exact midnight drops the time; one second later it is back.
  EXPECT_EQ(SentDateTimeText(russian, QDateTime(day, QTime(0, 0, 0))), "05.03.2024");
  EXPECT_EQ(SentDateTimeText(russian, QDateTime(day, QTime(0, 0, 1))), "05.03.2024 00:00:01");
}

TEST(SentCommandLineTest, JoinsTextNumberAndTime) {
  EXPECT_EQ(SentCommandLine("WHERE", "+79161234567", "05.03.2024 14:22:33"),
            "WHERE" + Ru(" - успешно отправлено на номер ") + "+79161234567" + Ru(" в ") + "05.03.2024 14:22:33.");
}

TEST(LogSmsTest, CreatesTheFileAndAppendsEntriesAsTheyAre) {
  TempWorkDir dir;
  const std::string dashes(33, '-');
  ASSERT_TRUE(LogSms("+CMGR: \"REC READ\"\r\nline 1\r\nline 2\xff"));
  dir.write("other.txt", "");
  ASSERT_TRUE(LogSms(""));
  // An entry is its text, a line break, 33 dashes and a line break. The empty message therefore
  // still leaves a blank line and its own dashes, and the byte 0xFF passes through unconverted.
  EXPECT_EQ(dir.read("SMS.txt"),
            "+CMGR: \"REC READ\"\r\nline 1\r\nline 2\xff\r\n" + dashes + "\r\n\r\n" + dashes + "\r\n");
}

TEST(LogSmsTest, ReportsAFileItCannotWrite) {
  TempWorkDir dir;
  // A folder under the log's name makes opening it for writing fail whatever the user's
  // permissions.
  ASSERT_EQ(mkdir((dir.path() + "/SMS.txt").c_str(), 0755), 0);
  EXPECT_FALSE(LogSms("text"));
  EXPECT_FALSE(LogSmsTo(dir.path() + "/missing/SMS.txt", "text"));
}

}  // namespace
