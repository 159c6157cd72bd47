// The chosen line follows its line through every edit of the list.
#include <gtest/gtest.h>

#include <functional>

#include "shell/EditedList.h"

namespace {

using Lines = std::vector<std::string>;

TEST(EditedList, TheChosenLineFollowsItsLine) {
  struct Case {
    const char* name;
    // Zero-based index into the starting lines a, b, c; -1 means nothing is chosen.
    int chosen;
    // Makes the edit and says whether it was answered as expected. Refused edits are negated, so a
    // correct refusal also gives true; Add answers with the new line's index, 3 after three lines.
    std::function<bool(EditedList&)> edit;
    Lines lines;
    int chosenAfter;
  } const cases[] = {
      {"added lines go at the end", 1, [](EditedList& l) { return l.Add("d") == 3; }, {"a", "b", "c", "d"}, 1},
      {"moved up", 1, [](EditedList& l) { return l.MoveUp(1); }, {"b", "a", "c"}, 0},
      {"moved down", 1, [](EditedList& l) { return l.MoveDown(1); }, {"a", "c", "b"}, 2},
      {"its neighbour moved onto it", 1, [](EditedList& l) { return l.MoveDown(0); }, {"b", "a", "c"}, 0},
      {"a line above it removed", 2, [](EditedList& l) { return l.Remove(0); }, {"b", "c"}, 1},
      {"a line below it removed", 0, [](EditedList& l) { return l.Remove(2); }, {"a", "b"}, 0},
      {"it removed", 1, [](EditedList& l) { return l.Remove(1); }, {"a", "c"}, -1},
      {"it replaced", 1, [](EditedList& l) { return l.Replace(1, "B"); }, {"a", "B", "c"}, 1},
      {"nothing chosen stays so", -1, [](EditedList& l) { return l.MoveUp(2); }, {"a", "c", "b"}, -1},
      {"top cannot go up", 0, [](EditedList& l) { return !l.MoveUp(0); }, {"a", "b", "c"}, 0},
      {"bottom cannot go down", 2, [](EditedList& l) { return !l.MoveDown(2); }, {"a", "b", "c"}, 2},
      {"outside the lines", 0, [](EditedList& l) { return !l.Remove(3) && !l.Replace(-1, "x"); }, {"a", "b", "c"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditedList list({"a", "b", "c"}, c.chosen);
    EXPECT_TRUE(c.edit(list));
    EXPECT_EQ(list.Lines(), c.lines);
    EXPECT_EQ(list.Chosen(), c.chosenAfter);
    // A refused edit leaves the lines equal to the starting ones, so Changed() must stay false for
    // those rows.
    EXPECT_EQ(list.Changed(), c.lines != Lines({"a", "b", "c"}));
  }
}

TEST(EditedList, AChoiceBeyondTheLinesIsNone) {
  // With one line the last valid index is 0, so 1 is just past the end; in the empty list even 0
  // is.
  EXPECT_EQ(EditedList({"a"}, 1).Chosen(), -1);
  EXPECT_EQ(EditedList({}, 0).Chosen(), -1);
}

TEST(EditedList, MovingALineBackAndForthLeavesTheListUnchanged) {
  EditedList list({"a", "b", "c"}, 0);
  ASSERT_TRUE(list.MoveDown(0));
  ASSERT_TRUE(list.MoveUp(1));
  EXPECT_FALSE(list.Changed());
  EXPECT_EQ(list.Chosen(), 0);
}

}  // namespace
