/*
 * Checks that the phone flag and the last map view survive from one run to the next through
 * plover.ini, and that a damaged view is dropped without losing the flag. SaveSessionMemory is
 * given the file's name, while LoadSessionMemory takes none and must find the same file, so each
 * test first sets up a TempWorkDir. Loading is repeated after each change of the file, since what
 * it returns is a plain value that does not follow later saves.
 */
#include <gtest/gtest.h>

#include "common/SessionMemory.h"
#include "support/TempWorkDir.h"

namespace {

TEST(SessionMemory, WhatWasSavedIsReadAtTheNextStart) {
  TempWorkDir dir;
  // With no plover.ini at all, loading gives the defaults instead of failing.
  EXPECT_FALSE(LoadSessionMemory().phoneConnected);
  EXPECT_FALSE(LoadSessionMemory().view.has_value());
  dir.write("plover.ini", "[General]\nTileContact=mailto:a@b.org\n");

  SessionMemory saved;
  saved.phoneConnected = true;
  saved.view = RememberedView{-33.9, 151.2, 18, ViewLayer::kStreetMap};
  ASSERT_EQ(SaveSessionMemory("plover.ini", saved), 0);

  const SessionMemory read = LoadSessionMemory();
  EXPECT_TRUE(read.phoneConnected);
  ASSERT_TRUE(read.view.has_value());
  EXPECT_DOUBLE_EQ(read.view->latitude, -33.9);
  EXPECT_DOUBLE_EQ(read.view->longitude, 151.2);
  EXPECT_EQ(read.view->level, 18);
  EXPECT_EQ(read.view->layer, ViewLayer::kStreetMap);
  // Coordinates are written with six decimals and a point, so -33.9 becomes -33.900000; the
  // foreign [General] section stays untouched.
  EXPECT_EQ(dir.read("plover.ini"),
            "[General]\nTileContact=mailto:a@b.org\n\n[Session]\nPhoneConnected=true\nViewLatitude=-33.900000\n"
            "ViewLongitude=151.200000\nViewLevel=18\nViewLayer=map\n");

  // Closed with no map shown and the phone off: the view's keys go, the rest stays.
  ASSERT_EQ(SaveSessionMemory("plover.ini", SessionMemory{}), 0);
  // The phone key is written as false, not removed; only the view's keys disappear.
  EXPECT_EQ(dir.read("plover.ini"), "[General]\nTileContact=mailto:a@b.org\n\n[Session]\nPhoneConnected=false\n");
  EXPECT_FALSE(LoadSessionMemory().view.has_value());
}

// A view is taken whole or not at all: one missing or unusable key drops all of it. Levels 0 and
// 21 are refused, while 1 and 18 load elsewhere in these tests.
TEST(SessionMemory, AViewThatMakesNoMapIsNotRemembered) {
  struct Case {
    const char* name;
    const char* keys;
  } const cases[] = {
      {"latitude beyond the pole", "ViewLatitude=91\nViewLongitude=0\nViewLevel=5\n"},
      {"longitude beyond 180", "ViewLatitude=0\nViewLongitude=180.5\nViewLevel=5\n"},
      {"level 0", "ViewLatitude=0\nViewLongitude=0\nViewLevel=0\n"},
      {"level 21", "ViewLatitude=0\nViewLongitude=0\nViewLevel=21\n"},
      {"level not whole", "ViewLatitude=0\nViewLongitude=0\nViewLevel=5.5\n"},
      {"no longitude", "ViewLatitude=0\nViewLevel=5\n"},
      {"a comma for the point", "ViewLatitude=\"52,27\"\nViewLongitude=0\nViewLevel=5\n"},
      {"not a number", "ViewLatitude=nan\nViewLongitude=0\nViewLevel=5\n"},
      {"unknown layer", "ViewLatitude=0\nViewLongitude=0\nViewLevel=5\nViewLayer=hybrid\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory for each case keeps one case's file from being read by the next.
    TempWorkDir dir;
    dir.write("plover.ini", std::string("[Session]\nPhoneConnected=true\n") + c.keys);
    const SessionMemory read = LoadSessionMemory();
    EXPECT_FALSE(read.view.has_value());
    EXPECT_TRUE(read.phoneConnected) << "a bad view does not take the phone with it";
  }
  TempWorkDir dir;
  dir.write("plover.ini", "[Session]\nViewLatitude=10\nViewLongitude=-20\nViewLevel=1\n");
  ASSERT_TRUE(LoadSessionMemory().view.has_value());
  // An absent layer key is accepted and means no layer, unlike an unknown layer name, which costs
  // the whole view.
  EXPECT_EQ(LoadSessionMemory().view->layer, ViewLayer::kNone);
}

}  // namespace
