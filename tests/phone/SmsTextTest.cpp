/*
 * Checks two text helpers against tables of inputs and expected results: a search for the n-th
 * occurrence of a substring, and a rewrite of Cyrillic text in Latin letters.
 */
#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "common/Text.h"
#include "common/Cp1251.h"
#include "phone/SmsText.h"

namespace {


// Positions are one-based and 0 means not found, also for an empty substring or n below 1. "aa"
// starts at 1, 2 and 3 in "aaaa", so n 3 gives 3 and n 4 gives 0.
TEST(NthPos, CountsOverlappingOccurrences) {
  struct Case {
    std::string sub, text;
    long long n, expected;
  };
  const Case cases[] = {
      {",", "a,b,c", 1, 2},  {",", "a,b,c", 2, 4}, {",", "a,b,c", 3, 0},  {",", "a,b,c", 0, 0},
      {",", "a,b,c", -1, 0}, {"aa", "aaa", 2, 2},  {"aa", "aaaa", 3, 3},  {"aa", "aaaa", 4, 0},
      {"", "abc", 1, 0},     {"x", "", 1, 0},      {"bc", "abcbc", 2, 4}, {"abcd", "abc", 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NthPos(c.sub, c.text, c.n), c.expected) << "\"" << c.sub << "\" in \"" << c.text << "\" n " << c.n;
  }
}

// Ш and Щ both become SH, and the hard and soft signs both an apostrophe, so the result cannot be
// turned back.
TEST(Translit, CyrillicToLatin) {
  const std::pair<std::string, std::string> cases[] = {
      {Ru("Щука"), "SHuka"},
      {Ru("объезд"), "ob'ezd"},
      {"Latin 123 ,.!?", "Latin 123 ,.!?"},
      {Ru("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"), "ABVGDEEJZIYKLMNOPRSTUFHCCHSHSH'Y'EYUYA"},
      {Ru("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"), "abvgdeejziyklmnoprstufhcchshsh'y'eyuya"},
      {Ru("іїєґ№"), Ru("іїєґ№")},  // other letters and signs pass as they are
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Translit(text), expected) << expected;
}

}  // namespace
