// Which field texts a map build may go to, and what the status line says of
// the others: every notation's range, every hemisphere letter, empty fields.
#include <gtest/gtest.h>

#include <string>

#include "common/Cp1251.h"
#include "coords/CoordFieldCheck.h"
#include "coords/CoordText.h"

namespace {

// Expected texts are kept in UTF-8 here and pass through Ru() before comparison, because the
// verdict's text is in code page 1251.
constexpr char kLatRange[] = "Широта больше 90°: в поле широты допустимо от 0 до 90°. Карта не построена.";
constexpr char kLonRange[] = "Долгота больше 180°: в поле долготы допустимо от 0 до 180°. Карта не построена.";

// Defaults to decimal degrees, north and east. A case in another notation must pass the masks that
// match its texts, since the same characters mean different numbers under different masks. The
// letters here are Cyrillic; a Latin look-alike of С or В would be a different byte after Ru().
CoordFields Fields(const char* lat, const char* lon, const char* latLetter = "С", const char* lonLetter = "В",
                   const char* latMask = kLatMaskDeg, const char* lonMask = kLonMaskDeg) {
  return {lat, latMask, lon, lonMask, Ru(latLetter), Ru(lonLetter)};
}

// The limits themselves, 90 and 180, are allowed. The total counts, not each part: 89 deg 99 min
// is 89 + 99/60 = 90.65 and is refused, and 180 deg 0 min 1 s is about 180.00028, while 179 59
// 59.99 still passes. When both fields are over, only the latitude is reported.
TEST(CheckCoordFields, RangesInEveryNotation) {
  struct Case {
    const char* name;
    CoordFields fields;
    bool refused;
    const char* text;
  } const cases[] = {
      {"a usual point", Fields("52.276246", "104.281969"), false, ""},
      {"the poles and the date line", Fields("90.000000", "180.000000"), false, ""},
      {"latitude 95", Fields("95.000000", "104.281969"), true, kLatRange},
      {"latitude just over 90", Fields("90.000001", "104.281969"), true, kLatRange},
      {"longitude 999", Fields("52.276246", "999.000000"), true, kLonRange},
      {"longitude just over 180", Fields("52.276246", "180.000001"), true, kLonRange},
      {"both over: the latitude is named", Fields("95.000000", "999.000000"), true, kLatRange},
      {"degrees and minutes: 89 deg 99 min is over 90",
       Fields("89 99.0000", "104 16.9181", "С", "В", kLatMaskDegMin, kLonMaskDegMin), true, kLatRange},
      {"degrees, minutes, seconds within range",
       Fields("52 16 34.49", "179 59 59.99", "С", "В", kLatMaskDegMinSec, kLonMaskDegMinSec), false, ""},
      {"degrees, minutes, seconds: 180 deg 0 min 1 s",
       Fields("52 16 34.49", "180 00 01.00", "С", "В", kLatMaskDegMinSec, kLonMaskDegMinSec), true, kLonRange},
      {"a south latitude within range", Fields("89.999999", "104.281969", "Ю", "З"), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CoordFieldsVerdict v = CheckCoordFields(c.fields);
    EXPECT_EQ(v.refused, c.refused);
    EXPECT_EQ(v.text, Ru(c.text));
  }
}

TEST(CheckCoordFields, HemisphereLetters) {
  // Each sign is tried in both fields, so В passes as a latitude letter and С as a longitude one:
  // the check asks whether the letter is known, not whether it suits the axis. Small letters, a
  // minus and an empty text pass as well.
  const char* const taken[] = {"С", "Ю", "В", "З", "с", "ю", "в", "з", "N", "S", "E", "W", "n", "s", "e", "w", "-", ""};
  for (const char* letter : taken) {
    SCOPED_TRACE(letter);
    EXPECT_FALSE(CheckCoordFields(Fields("52.276246", "104.281969", letter, "В")).refused);
    EXPECT_FALSE(CheckCoordFields(Fields("52.276246", "104.281969", "С", letter)).refused);
  }
  // The letter is neither trimmed nor corrected: " С" with a leading blank is refused, and the
  // message quotes it blank and all. With both letters wrong, the latitude's message alone
  // appears.
  struct Case {
    const char* latLetter;
    const char* lonLetter;
    const char* text;
  } const refused[] = {
      {"Q", "В", "Полушарие широты «Q» не понятно: пишите С или Ю (N или S). Карта не построена."},
      {"С", "Q", "Полушарие долготы «Q» не понятно: пишите В или З (E или W). Карта не построена."},
      {"+", "В", "Полушарие широты «+» не понятно: пишите С или Ю (N или S). Карта не построена."},
      {" С", "В", "Полушарие широты « С» не понятно: пишите С или Ю (N или S). Карта не построена."},
      {"Q", "Q", "Полушарие широты «Q» не понятно: пишите С или Ю (N или S). Карта не построена."},
  };
  for (const Case& c : refused) {
    // The std::string is needed because two char pointers cannot be added.
    SCOPED_TRACE(std::string(c.latLetter) + " " + c.lonLetter);
    const CoordFieldsVerdict v = CheckCoordFields(Fields("52.276246", "104.281969", c.latLetter, c.lonLetter));
    EXPECT_TRUE(v.refused);
    EXPECT_EQ(v.text, Ru(c.text));
  }
}

// Under Plover's masks an unfilled position shows 0: a field emptied or typed
// full of zeros shows 00.000000, reads "  .      " and is latitude 0, with
// nothing to remark on. Only a mask whose blank is no digit (koord.dat may
// bring one) leaves a field that shows no digit; that one is called empty.
TEST(CheckCoordFields, AFieldOfZerosIsZeroAndOnlyAFieldWithoutADigitIsEmpty) {
  // The part after the second semicolon is the character shown in an unfilled position. Under this
  // mask "  .      " appears as "__.______", without a digit, and counts as empty; under
  // kLatMaskDeg the same text appears as 00.000000 and counts as zero.
  constexpr char kLatUnderscore[] = "!99.999999;1;_";
  constexpr char kLonUnderscore[] = "!999.999999;1;_";
  constexpr char kLatNote[] = "Поле широты пусто: карта показана для широты 0.";
  constexpr char kLonNote[] = "Поле долготы пусто: карта показана для долготы 0.";
  struct Case {
    const char* name;
    CoordFields fields;
    // A std::string, unlike the other tables, because the case with both fields empty joins two
    // converted notes with a blank. Notes add up, whereas refusals stop at the first.
    std::string text;
  } const cases[] = {
      {"latitude of zeros", Fields("  .      ", "104.281969"), ""},
      {"longitude of zeros", Fields("52.276246", "   .      "), ""},
      {"both of zeros", Fields("  .      ", "   .      "), ""},
      {"degrees and minutes of zeros", Fields("   .    ", "104 16.9181", "С", "В", kLatMaskDegMin, kLonMaskDegMin), ""},
      {"degrees, minutes, seconds of zeros",
       Fields("52 16 34.49", "   .  .  ", "С", "В", kLatMaskDegMinSec, kLonMaskDegMinSec), ""},
      {"a field partly typed is read as always", Fields("5 .      ", "104.281969"), ""},
      {"latitude showing no digit", Fields("  .      ", "104.281969", "С", "В", kLatUnderscore, kLonMaskDeg),
       Ru(kLatNote)},
      {"longitude showing no digit", Fields("52.276246", "   .      ", "С", "В", kLatMaskDeg, kLonUnderscore),
       Ru(kLonNote)},
      {"both showing no digit", Fields("  .      ", "   .      ", "С", "В", kLatUnderscore, kLonUnderscore),
       Ru(kLatNote) + " " + Ru(kLonNote)},
      {"zeros typed where the blank is no digit", Fields("00.000000", "104.281969", "С", "В", kLatUnderscore), ""},
      {"a mask that names no blank shows _", Fields("  .      ", "104.281969", "С", "В", "!99.999999;1"), Ru(kLatNote)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CoordFieldsVerdict v = CheckCoordFields(c.fields);
    // An empty field never stops the build: the map is made for 0 and the text only remarks on it.
    EXPECT_FALSE(v.refused);
    // Decoded for the failure message, as raw code page 1251 bytes would be unreadable on a UTF-8
    // terminal.
    EXPECT_EQ(v.text, c.text) << FromCp1251(v.text).toStdString();
  }
}

}  // namespace
