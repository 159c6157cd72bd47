/*
 * Tests the text logic of a masked field without any widget. A mask fixes the positions; writing a
 * text fits it to them, and typing, erasing and pasting change digit positions in place and return
 * the new caret. Display gives the text to show, with the blank character at unfilled positions,
 * and Text gives the stored form. The edit cases share one starting text, so a new case needs just
 * a function, the display and the caret.
 */
#include <gtest/gtest.h>

#include <string>

#include "coords/CoordText.h"
#include "coords/MaskModel.h"

namespace {

// The leading ! and the two settings after the semicolons take no position. In the last mask the
// backslashes make 9 and ; literals, which leaves three positions: 9, ; and a digit.
TEST(MaskModel, PositionsFollowTheMask) {
  const std::pair<std::string, int> cases[] = {
      {kLatMaskDeg, 9},        {kLonMaskDeg, 10}, {kLatMaskDegMin, 10}, {kLonMaskDegMin, 11}, {kLatMaskDegMinSec, 11},
      {kLonMaskDegMinSec, 12}, {"", 0},           {"!\\9\\;9;1;0", 3},
  };
  for (const auto& [mask, length] : cases) {
    MaskModel m(mask);
    EXPECT_EQ(m.Length(), length) << mask;
    EXPECT_EQ(m.Mask(), mask);
    EXPECT_EQ(static_cast<int>(m.Display().size()), length) << mask;
  }
}

// With ! the text is fitted piece by piece between the literals, against the right end: 2762 fills
// the last four of six decimals, giving 52.002762, and 123 keeps its last two digits, 23.
TEST(MaskModel, WritingFitsTheTextToTheMask) {
  struct Case {
    std::string mask, text, display, read;
  };
  const Case cases[] = {
      {kLatMaskDeg, "", "00.000000", "  .      "},
      {kLonMaskDeg, "", "000.000000", "   .      "},
      {kLatMaskDeg, "5.123456", "05.123456", " 5.123456"},
      {kLatMaskDeg, "52.2762", "52.002762", "52.  2762"},
      {kLatMaskDeg, "52.270046", "52.270046", "52.27  46"},
      {kLonMaskDeg, "104.281969", "104.281969", "1 4.281969"},
      {kLonMaskDeg, "   5.120000", "005.120000", "  5.12    "},  // blanks become unfilled
      {kLatMaskDeg, "123.4567891", "23.567891", "23.567891"},    // longer segments keep their right end
      {kLatMaskDeg, "52", "52.000000", "52.      "},             // a missing literal stands at the end
      {kLatMaskDegMin, "50 10.0000", "50 10.0000", "5  1 .    "},
      {kLatMaskDegMin, "52.5", "05 00.0000", " 5   .    "},
      {kLonMaskDegMinSec, "104 16 55.09", "104 16 55.09", "1 4 16 55. 9"},
      {kLatMaskDeg, "5a.1 3", "50.000103", "5 .   1 3"},  // a non-digit leaves its position unfilled
      {"99.99;1;0", "5.1", "50.10", "5 .1 "},             // without '!' segments are left-aligned
      {"!99.99;1", "0.5", "_0._5", " 0. 5"},              // default blank '_': a written 0 reads as 0
      {"!99.99;0;0", "12.34", "12.34", "1234"},           // literals left out of the text
      {"!\\99.9;1;0", "97.5", "97.5", "97.5"},            // an escaped 9 is a literal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mask " + c.mask + " text \"" + c.text + "\"");
    MaskModel m(c.mask);
    m.SetText(c.text);
    EXPECT_EQ(m.Display(), c.display);
    EXPECT_EQ(m.Text(), c.read);
  }
}

TEST(MaskModel, NewMaskStartsEmpty) {
  MaskModel m(kLatMaskDeg);
  m.SetText("52.276246");
  m.SetMask(kLatMaskDegMin);
  EXPECT_EQ(m.Display(), "00 00.0000");
  EXPECT_EQ(m.Text(), "     .    ");
}

// Each case starts from a latitude field holding 52.270046.
struct EditCase {
  const char* name;
  // Returns the caret after the edit. A selection is passed as two further positions in either
  // order.
  int (*edit)(MaskModel&);
  std::string display;
  int caret;
};

TEST(MaskModel, Edits) {
  const EditCase cases[] = {
      {"type overwrites and skips the point",
       [](MaskModel& m) {
         // The returned caret goes into the next call: 0 to 1, 1 to 2, and the 9 typed at the
         // point lands behind it and returns 4.
         int c = m.Type(0, '1');
         c = m.Type(c, '3');
         return m.Type(c, '9');
       },
       "13.970046", 4},
      {"typed point at the point steps over it", [](MaskModel& m) { return m.Type(2, '.'); }, "52.270046", 3},
      {"typed letter ignored", [](MaskModel& m) { return m.Type(0, 'x'); }, "52.270046", 0},
      {"typing at the end changes nothing", [](MaskModel& m) { return m.Type(9, '1'); }, "52.270046", 9},
      {"typing over a selection clears it first", [](MaskModel& m) { return m.Type(4, '1', 0, 4); }, "10.070046", 1},
      {"backspace skips the point", [](MaskModel& m) { return m.Backspace(3); }, "50.270046", 1},
      {"backspace at the start", [](MaskModel& m) { return m.Backspace(0); }, "52.270046", 0},
      {"backspace on a selection", [](MaskModel& m) { return m.Backspace(9, 3, 9); }, "52.000000", 3},
      {"delete at the point clears the next digit", [](MaskModel& m) { return m.Delete(2); }, "52.070046", 4},
      {"repeated delete", [](MaskModel& m) { return m.Delete(m.Delete(0)); }, "00.270046", 2},
      {"delete at the end", [](MaskModel& m) { return m.Delete(9); }, "52.270046", 9},
      {"delete on a reversed selection", [](MaskModel& m) { return m.Delete(0, 9, 5); }, "52.270000", 5},
      {"paste fills digit positions", [](MaskModel& m) { return m.Paste(0, "1a.2 3"); }, "12.370046", 4},
      {"paste over a selection", [](MaskModel& m) { return m.Paste(0, "9", 0, 9); }, "90.000000", 1},
      {"paste stops at the end", [](MaskModel& m) { return m.Paste(7, "123456"); }, "52.270012", 9},
      {"carets outside the field are clamped",
       [](MaskModel& m) {
         // Traced: 7 goes to position 0, the erase from 100 clears the last digit, and the delete
         // covers the field from 0 to 9, so the caret ends at 0.
         m.Type(-5, '7');
         m.Backspace(100);
         return m.Delete(-3, -1, 50);
       },
       "00.000000", 0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    MaskModel m(kLatMaskDeg);
    m.SetText("52.270046");
    // The edit has to run before the display is read.
    EXPECT_EQ(c.edit(m), c.caret);
    EXPECT_EQ(m.Display(), c.display);
  }
}

TEST(MaskModel, TypedZeroReadsAsBlankOnlyWhenZeroIsTheBlank) {
  MaskModel zeroBlank(kLatMaskDeg);
  // The typed 0 equals the blank character, so it reads as a blank; MaskedToDegrees puts the 0
  // back and the value stays 10.
  zeroBlank.Paste(0, "10");
  EXPECT_EQ(zeroBlank.Text(), "1 .      ");
  EXPECT_EQ(MaskedToDegrees(zeroBlank.Text(), zeroBlank.Mask()), "10.000000");

  MaskModel underscoreBlank("!99.99;1;_");
  underscoreBlank.Paste(0, "10");
  EXPECT_EQ(underscoreBlank.Display(), "10.__");
  EXPECT_EQ(underscoreBlank.Text(), "10.  ");
}

}  // namespace
