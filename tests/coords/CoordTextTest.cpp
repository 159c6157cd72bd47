/*
 * Tests the conversions between the coordinate texts shown to the user and decimal degrees. Masked
 * text first has its blanks turned into zeros, is then cut into degrees, minutes and seconds and
 * comes out as a six-decimal text; the reverse functions split a decimal text into the pieces of a
 * mask. Number parsing and hemisphere letters are checked on their own. The round trip tests join
 * both directions and pin the rounding that is lost on the way.
 */
#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <string>

#include "common/Cp1251.h"
#include "coords/CoordText.h"

namespace {


struct ParseCase {
  std::string text;
  char separator;
  bool ok;
  double value;
};

// A text is accepted if either reading takes it. With a comma as separator 52.5 still passes
// through the fixed reading, but 52.5 with a trailing blank fails both: the fixed reading refuses
// the blank and the locale reading expects a comma.
TEST(TryParseFloat, FixedReadingThenLocaleReading) {
  const ParseCase cases[] = {
      {"52.5", '.', true, 52.5},   {"52.5", ',', true, 52.5},  {" 52.5", ',', true, 52.5},
      {"52.5 ", '.', true, 52.5},  // trailing blank: only the locale reading skips it
      {"52.5 ", ',', false, 0},    {"52,5", ',', true, 52.5},  {" 52,5  ", ',', true, 52.5},
      {"52,5", '.', false, 0},     {"1,000.5", ',', false, 0},  // no thousands separators
      {"-1.5e2", '.', true, -150}, {"+3", '.', true, 3},       {"2E-1", ',', true, 0.2},
      {"-2,5e+1", ',', true, -25}, {".5", '.', true, 0.5},     {"5.", '.', true, 5},
      {"007", '.', true, 7},       {"1e-400", '.', true, 0},   {"", '.', false, 0},
      {"   ", '.', false, 0},      {"abc", '.', false, 0},     {".", '.', false, 0},
      {"-", '.', false, 0},        {"1e", '.', false, 0},      {"e5", '.', false, 0},
      {"1.2.3", '.', false, 0},    {"1 2", '.', false, 0},     {"12a", '.', false, 0},
      {"inf", '.', false, 0},      {"nan", '.', false, 0},     {"0x10", '.', false, 0},
      {"1e400", '.', false, 0},    {"\t5", '.', false, 0},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\" separator '" + c.separator + "'");
    // Starts at 99, so that a failed reading has to write the 0 itself.
    double value = 99;
    EXPECT_EQ(TryParseFloat(c.text, value, c.separator), c.ok);
    EXPECT_DOUBLE_EQ(value, c.value);
  }
}

TEST(TryParseFloat, UserLocaleReadsPointOnEveryLocale) {
  double value = 0;
  EXPECT_TRUE(TryParseFloat("52.5", value));
  EXPECT_DOUBLE_EQ(value, 52.5);
  value = 1;
  EXPECT_FALSE(TryParseFloat("abc", value));
  EXPECT_EQ(value, 0);
}

// Only positions the mask marks as digits are filled, so the blank between degrees and minutes
// survives: 5, two blanks, 1 becomes 50 10.
TEST(NormalizeMaskedText, BlanksAtDigitPositionsBecomeZeros) {
  EXPECT_EQ(NormalizeMaskedText("52.27  46", kLatMaskDeg), "52.270046");
  EXPECT_EQ(NormalizeMaskedText("  .      ", kLatMaskDeg), "00.000000");
  EXPECT_EQ(NormalizeMaskedText("5  1 .    ", kLatMaskDegMin), "50 10.0000");
  EXPECT_EQ(NormalizeMaskedText("1   2  3 .  ", kLonMaskDegMinSec), "100 20 30.00");
  // Without the leading '!' the positions are not shifted.
  EXPECT_EQ(NormalizeMaskedText(" 1 ", "99 9;1;0"), "01 ");
  // Text beyond the mask stays as it is; a shorter text is not lengthened.
  EXPECT_EQ(NormalizeMaskedText("1 .2  3 4 5  ", kLatMaskDeg), "10.200304 5  ");
  EXPECT_EQ(NormalizeMaskedText(" ", kLatMaskDeg), "0");
  EXPECT_EQ(NormalizeMaskedText("", kLatMaskDeg), "");
}

// The blanks that remain after filling choose the layout: none for degrees, one for minutes, two
// for seconds. Pieces are added without a limit of 60, so 52 90.0000 gives 52 + 90/60 = 53.5 and
// 52 59 60.00 gives 53.
TEST(MaskedToDegrees, ReadsEachNotation) {
  struct Case {
    std::string text, mask, expected;
  };
  const Case cases[] = {
      {"  .      ", kLatMaskDeg, "0.000000"},
      {"   .      ", kLonMaskDeg, "0.000000"},
      {"52.27  46", kLatMaskDeg, "52.270046"},
      {" 5.123456", kLatMaskDeg, "5.123456"},
      {"1 4.281969", kLonMaskDeg, "104.281969"},
      {"5  1 .    ", kLatMaskDegMin, "50.166667"},
      {"52 16.5748", kLatMaskDegMin, "52.276247"},
      {"52 90.0000", kLatMaskDegMin, "53.500000"},
      {"  5  7.2   ", kLonMaskDegMin, "5.120000"},
      {"104 16.9181", kLonMaskDegMin, "104.281968"},
      {"52 59 60.00", kLatMaskDegMinSec, "53.000000"},
      {"52 16 34.49", kLatMaskDegMinSec, "52.276247"},
      {"104 16 55.09", kLonMaskDegMinSec, "104.281969"},
      {"  5  7 12.  ", kLonMaskDegMinSec, "5.120000"},
      {"ab.cdefgh", kLatMaskDeg, "0.000000"},  // an unreadable piece counts as 0
      {"52 xx.0000", kLatMaskDegMin, "52.000000"},
      {"1 2 3 4", "", "0"},  // three blanks left: no known layout
      {"", kLatMaskDeg, "0.000000"},
      {"52 1", kLatMaskDegMin, "52.016667"},  // pieces cut where the text ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\" mask " + c.mask);
    EXPECT_EQ(MaskedToDegrees(c.text, c.mask), c.expected);
  }
}

// The first character alone decides, so Юг counts as south while S after a blank does not.
TEST(HemisphereSign, SouthAndWestAreNegative) {
  for (const std::string& text : {Ru("Ю"), Ru("ю"), Ru("З"), Ru("з"), std::string("S"), std::string("s"),
                                  std::string("W"), std::string("w"), std::string("-"), Ru("Юг")}) {
    EXPECT_EQ(HemisphereSign(text), "-") << text;
  }
  for (const std::string& text : {Ru("С"), Ru("В"), std::string("N"), std::string("E"), std::string(""),
                                  std::string(" S"), std::string("+"), Ru("Я")}) {
    EXPECT_EQ(HemisphereSign(text), "") << text;
  }
}

// The fraction is multiplied by 60 and rounded at the last piece: 0.276246 * 60 = 16.57476 gives
// 16.5748 minutes, and 0.57476 * 60 = 34.4856 gives 34.49 seconds. Rounding comes after the split,
// which is why 60.0000 can appear. An unreadable decimal text counts as 0.
TEST(NotationConversion, DegreesMinutesAndSeconds) {
  struct Case {
    std::string decimal, mask, expected;
  };
  const Case toDegMin[] = {
      {"0.000000", kLatMaskDegMin, "00 00.0000"},
      {"0.000000", kLonMaskDegMin, "000 00.0000"},
      {"52.276246", kLatMaskDegMin, "52 16.5748"},
      {"104.281969", kLonMaskDegMin, "104 16.9181"},
      {"5.12", kLonMaskDegMin, "005 07.2000"},
      {" 5.123456", kLatMaskDegMin, "05 07.4074"},
      {"0", kLatMaskDegMin, "00 00.0000"},
      {"junk", kLatMaskDegMin, "00 00.0000"},
      {"52.5", kLatMaskDeg, "052 30.0000"},            // a mask without blanks gets three degree digits
      {"52.999999999", kLatMaskDegMin, "52 60.0000"},  // nothing carried into the degrees
  };
  for (const Case& c : toDegMin) {
    SCOPED_TRACE("ToDegMinText \"" + c.decimal + "\" " + c.mask);
    EXPECT_EQ(ToDegMinText(c.decimal, c.mask), c.expected);
  }
  const Case toDegMinSec[] = {
      {"0.000000", kLatMaskDegMinSec, "00 00 00.00"},    {"52.276246", kLatMaskDegMinSec, "52 16 34.49"},
      {"104.281969", kLonMaskDegMinSec, "104 16 55.09"}, {"52.999999", kLatMaskDegMinSec, "52 59 60.00"},
      {"5.12", kLonMaskDegMinSec, "005 07 12.00"},
  };
  for (const Case& c : toDegMinSec) {
    SCOPED_TRACE("ToDegMinSecText \"" + c.decimal + "\" " + c.mask);
    EXPECT_EQ(ToDegMinSecText(c.decimal, c.mask), c.expected);
  }
}

// The four minute decimals lose the last digit: 52 16.5748 is 52 + 16.5748/60 = 52.2762467, which
// rounds to 52.276247 and not back to 52.276246.
TEST(NotationConversion, RoundTripsAreCloseNotExact) {
  EXPECT_EQ(MaskedToDegrees(ToDegMinText("52.276246", kLatMaskDegMin), kLatMaskDegMin), "52.276247");
  EXPECT_EQ(MaskedToDegrees(ToDegMinSecText("52.999999", kLatMaskDegMinSec), kLatMaskDegMinSec), "53.000000");
  EXPECT_EQ(MaskedToDegrees(ToDegMinSecText("5.12", kLonMaskDegMinSec), kLonMaskDegMinSec), "5.120000");
}

// A value that rounds to zero must lose its minus sign, and the whole part may grow past three
// digits.
TEST(DecimalDegreeText, SixDecimalsWithPoint) {
  const std::pair<double, std::string> cases[] = {
      {0, "0.000000"},   {5.5, "5.500000"},        {104.2818083, "104.281808"}, {55.7534278, "55.753428"},
      {-5, "-5.000000"}, {-0.0000001, "0.000000"}, {1e-7, "0.000000"},          {999.9999996, "1000.000000"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(DecimalDegreeText(value), expected) << value;
}

}  // namespace
