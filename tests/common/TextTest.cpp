#include <gtest/gtest.h>

#include "common/Cp1251.h"
#include "common/Text.h"
#include "common/Tr.h"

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

TEST(Text, WithArgsFillsEachPlaceOnce) {
  struct Case {
    const char* sentence;
    std::vector<std::string> pieces;
    const char* filled;
  } const cases[] = {
      {"Port %1 now opens %2.", {"COM4", "/dev/ttyUSB0"}, "Port COM4 now opens /dev/ttyUSB0."},
      // A translation may move the places.
      {"%2 opens for %1", {"COM4", "/dev/ttyUSB0"}, "/dev/ttyUSB0 opens for COM4"},
      {"%1, %1", {"x"}, "x, x"},
      // A piece is never read again: a file or an SMS may hold "%2".
      {"File %1: %2", {"100%2.txt", "gone"}, "File 100%2.txt: gone"},
      // A place without a piece, and a percent sign before anything else, stay as written.
      {"%1 of %3", {"a", "b"}, "a of %3"},
      {"100% done, %", {}, "100% done, %"},
      {"%0 %10", {"a"}, "%0 a0"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithArgs(c.sentence, c.pieces), c.filled) << c.sentence;
}
