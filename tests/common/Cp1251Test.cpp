/*
 * Pins down the conversions between Unicode text and code page 1251 bytes, then the two judgements
 * built on them: which character the page lacks, and whether a line's bytes are really UTF-8.
 * Expected bytes are spelled as hex escapes, while readable text goes through QString::fromUtf8,
 * so this source must stay saved as UTF-8. The tests share no state and may run in any order.
 */
#include <gtest/gtest.h>

#include "common/Cp1251.h"

TEST(Cp1251, EveryAssignedByteRoundTrips) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;  // unassigned in code page 1251
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(ToCp1251(FromCp1251(one)), one) << "byte " << b;
  }
}

TEST(Cp1251, RussianAndUkrainianLetters) {
  EXPECT_EQ(ToCp1251(QString::fromUtf8("Широта")), std::string("\xD8\xE8\xF0\xEE\xF2\xE0"));
  EXPECT_EQ(FromCp1251("\xA8\xB8\xB3"), QString::fromUtf8("Ёёі"));
  // The ideograph takes three bytes in UTF-8 but gives a single '?': replacement goes by
  // character, not by byte.
  EXPECT_EQ(ToCp1251(QString::fromUtf8("日")), "?");
}

TEST(Cp1251, TellsTheFirstCharacterItCannotHold) {
  EXPECT_EQ(FirstCharOutsideCp1251(QString::fromUtf8("Спутник «Ёж» № 5 — ok")), std::nullopt);
  // Ø is U+00D8, and byte D8 is Ш in the code page, so a test for "below 256" would wrongly let it
  // pass.
  EXPECT_EQ(FirstCharOutsideCp1251(QString::fromUtf8("Карта Ø и 日")), QChar(0x00D8));
  EXPECT_EQ(FirstCharOutsideCp1251(QString()), std::nullopt);
}

TEST(Cp1251, LinesSavedAsUtf8AreTakenAsUtf8OnlyWhenTheyCannotBeRussianText) {
  const std::string satellite = ToCp1251(QString::fromUtf8("Спутник (тест)"));
  struct Case {
    const char* name;
    std::string line;
    // nullopt means the line is to stay as the bytes it already is.
    std::optional<std::string> read;
  } const cases[] = {
      {"a Russian name saved as UTF-8", "\xD0\xA1\xD0\xBF\xD1\x83\xD1\x82\xD0\xBD\xD0\xB8\xD0\xBA (\xD1\x82\xD0\xB5\xD1\x81\xD1\x82)",
       satellite},
      {"the same in code page 1251", satellite, std::nullopt},
      {"a whole list line saved as UTF-8", "\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0|https://t.example/{z}/{x}/{y}.png|\xC2\xA9 OSM",
       ToCp1251(QString::fromUtf8("Карта|https://t.example/{z}/{x}/{y}.png|© OSM"))},
      {"ASCII only", "http://127.0.0.1:8088/sat/", std::nullopt},
      {"no letter beyond ASCII: a credit sign alone", "\xC2\xA9 OSM", std::nullopt},
      {"not UTF-8 at all", "\xFF\xFE", std::nullopt},
      {"cut off inside a character", "\xD0\xA1\xD0", std::nullopt},
      {"overlong form", "\xC0\xA1\xC0\xA1", std::nullopt},
      {"encoded surrogate", "\xED\xA0\x80", std::nullopt},
      // Valid UTF-8 ("Ѹ") that is also "Сё" in code page 1251: a Russian syllable wins.
      {"plausible in code page 1251", "\xD1\xB8", std::nullopt},
      {"a letter 1251 cannot hold becomes '?'", "\xC3\x98ya \xD0\xBA", std::string("?ya ") + "\xEA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8LineAsCp1251(c.line), c.read);
  }
}
