/*
 * Checks that code page 1251 text survives the trip to QString and back, and that a character the
 * code page lacks becomes a question mark.
 */
#include <gtest/gtest.h>

#include "common/Cp1251.h"

TEST(Cp1251, EveryAssignedByteRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;  // unassigned in code page 1251
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(ToCp1251(FromCp1251(one)), one) << "byte " << b;
  }
}

TEST(Cp1251, RussianAndUkrainianLetters) {
  EXPECT_EQ(ToCp1251(QString::fromUtf8("Широта")), std::string("\xD8\xE8\xF0\xEE\xF2\xE0"));
  EXPECT_EQ(FromCp1251("\xA8\xB8\xB3"), QString::fromUtf8("Ёёі"));
  EXPECT_EQ(ToCp1251(QString::fromUtf8("日")), "?");
}
