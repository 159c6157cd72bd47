#include <gtest/gtest.h>

#include "common/Cp1251.h"
#include "coords/PositionText.h"

TEST(PositionText, WritesThePointerPositionInEachNotation) {
  struct Case {
    double lat, lon;
    int notation;
    const char* text;
  };
  const Case cases[] = {
      // The text of the 3 x 3 view's pointer, which a double click reads back.
      {52.276252, 104.281958, 1, "52.276252 104.281958"},
      {-33.899994, -70.600001, 1, "-33.899994 -70.600001"},
      {-0.0000001, 0.0000004, 1, "0.000000 0.000000"},
      {52.276246, 104.281969, 7, "52.276246 104.281969"},
      // As the fields show them, each with its hemisphere letter.
      {52.276246, 104.281969, 2, "52 16.5748 С, 104 16.9181 В"},
      {52.276246, 104.281969, 3, "52 16 34.49 С, 104 16 55.09 В"},
      {-33.9, -70.6, 2, "33 54.0000 Ю, 070 36.0000 З"},
      {-5.12, 5.12, 3, "05 07 12.00 Ю, 005 07 12.00 В"},
      {-0.0000001, -0.0000001, 2, "00 00.0000 С, 000 00.0000 В"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PositionText(c.lat, c.lon, c.notation), Ru(c.text));
  }
}
