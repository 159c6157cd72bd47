/*
 * Pins the one-based string helpers: Pos returns 0 for no match or an empty needle, and Copy
 * treats start 0 as 1 without shortening the count.
 */
#include <gtest/gtest.h>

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
