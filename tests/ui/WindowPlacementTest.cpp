// The history window opens beside the main window and never over its controls.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include "support/TempWorkDir.h"
#include "support/WindowFixture.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/MapTab.h"
#include "ui/WindowPlacement.h"

namespace {

TEST(WindowPlacementTest, RightWhenThereIsRoomElseBelowElseClearOfTheControls) {
  // The right edge lies at 100 + 810 = 910, so a window 300 wide needs a screen reaching 1210. At
  // 1209 it goes below instead, at 50 + 600 = 650.
  const QRect main(100, 50, 810, 600);  // frame geometry
  const int controls = 140;
  struct Case {
    const char* name;
    QSize other;
    QRect screen;
    QPoint expected;
  } cases[] = {
      {"room on the right", {300, 400}, {0, 0, 1920, 1080}, {910, 50}},
      {"exactly enough on the right", {300, 400}, {0, 0, 1210, 1080}, {910, 50}},
      {"below when the right is short", {300, 400}, {0, 0, 1209, 1080}, {100, 650}},
      {"a screen that starts lower keeps the window on it", {300, 400}, {0, 80, 1920, 1000}, {910, 80}},
      {"no room beside: bottom right, clear of the controls", {300, 400}, {0, 0, 1024, 768}, {724, 368}},
      {"a tall window never rises over the controls", {300, 700}, {0, 0, 1024, 768}, {724, 190}},
  };
  // In the 1024 by 768 cases neither side has room, so the corner gives x = 1024 - 300 = 724 and y
  // = 768 - 400 = 368. A height of 700 would give y = 68, over the controls, so y is held at 50 +
  // 140 = 190 even though the window then runs off the bottom.
  for (const Case& c : cases) {
    EXPECT_EQ(BesideMainWindow(main, controls, c.other, c.screen), c.expected) << c.name;
  }
}

class HistoryWindowPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StageWorkFolder(dir_, DesignSettings(), "http://127.0.0.1:9/");
    window_ = std::make_unique<WindowFixture>();
  }
  // Declared before the window, so it is destroyed after it and the folder outlives both windows.
  TempWorkDir dir_;
  std::unique_ptr<WindowFixture> window_;
};

TEST_F(HistoryWindowPlaceTest, OpensClearOfTheMainWindowsControlsAndStaysWhereTheUserPutsIt) {
  TForm1& form = window_->form();
  TForm2& history = window_->history();
  form.move(0, 0);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  history.ShowAndRaise();
  QCoreApplication::processEvents();
  // The controls cover the full width from the top of the client area down to where the map's
  // scroll box begins.
  const QRect controls(form.mapToGlobal(QPoint(0, 0)),
                       QSize(form.width(), form.mapTab->ScrollBox1->mapTo(&form, QPoint(0, 0)).y()));
  EXPECT_FALSE(history.frameGeometry().intersects(controls))
      << "history at " << history.frameGeometry().x() << "," << history.frameGeometry().y();

  // Raised again while open, it stays where it is.
  history.move(history.pos() + QPoint(-30, 10));
  // Read back and not computed, since the window system may adjust a requested position.
  const QPoint moved = history.pos();
  history.ShowAndRaise();
  EXPECT_EQ(history.pos(), moved);
}

}  // namespace
