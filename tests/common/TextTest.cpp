#include <gtest/gtest.h>

#include "common/Cp1251.h"
#include "common/Text.h"

TEST(Text, PosCountsFromOne) {
  EXPECT_EQ(Pos("b", "abc"), 2u);
  EXPECT_EQ(Pos("x", "abc"), 0u);
  EXPECT_EQ(Pos("", "abc"), 0u);
  EXPECT_EQ(Pos("abcd", "abc"), 0u);
}

TEST(Text, CopyClampsAtBothEnds) {
  struct Case {
    long long start, count;
    const char* expected;
  } cases[] = {{1, 2, "ab"}, {2, 100, "bc"}, {4, 1, ""}, {0, 2, "ab"}, {2, 0, ""}, {2, -1, ""}, {3, 1, "c"}};
  for (const auto& c : cases) EXPECT_EQ(Copy("abc", c.start, c.count), c.expected) << c.start << "," << c.count;
}

TEST(Text, AContinuedSentenceStartsInLowerCase) {
  struct Case {
    const char* text;
    const char* continued;
  } const cases[] = {
      {"Источник «Мои карты»: сервер недоступен", "источник «Мои карты»: сервер недоступен"},
      {"Ёлки", "ёлки"},
      {"Snimok", "snimok"},
      {"сервер недоступен", "сервер недоступен"},
      // Words in capitals throughout are names, and stay.
      {"HTTP/2 stream error", "HTTP/2 stream error"},
      {"MBTiles: нет таблицы", "MBTiles: нет таблицы"},
      {"TLS", "TLS"},
      {"Я", "Я"},
      {"", ""},
      {"«Кавычки»", "«Кавычки»"},
  };
  for (const auto& c : cases) EXPECT_EQ(ContinuedSentence(Ru(c.text)), Ru(c.continued)) << c.text;
}
