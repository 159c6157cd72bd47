// The journal of the run as the main window fills it: the message line's
// texts and the boxes' texts whole, and the journal's window opened from the
// message line.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <functional>

#include "app/Journal.h"
#include "common/Cp1251.h"
#include "support/GuiWait.h"
#include "support/TempWorkDir.h"
#include "support/WindowFixture.h"
#include "ui/Form1.h"
#include "ui/JournalWindow.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"

namespace {

using namespace std::chrono_literals;

// Matches a case-sensitive part of a single entry's text; the same text under another source does
// not count.
bool Holds(const Journal& journal, JournalSource source, const QString& part) {
  for (const JournalEntry& e : journal.Entries()) {
    if (e.source == source && e.text.contains(part)) return true;
  }
  return false;
}

class JournalWiringTest : public ::testing::Test {
 protected:
  // Port 77 makes the phone connection fail in a known way, and the loopback prefix keeps map
  // requests on this machine. Events are served once after show(), so the widgets have their real
  // sizes before a test measures them.
  JournalWiringTest() {
    TSettingsRecord settings = DesignSettings();
    settings.ComPortNumber = 77;  // no such device
    StageWorkFolder(dir, settings, "http://127.0.0.1:9/");
    window = std::make_unique<WindowFixture>();
    window->form().show();
    QApplication::processEvents();
  }
  TForm1& form() { return window->form(); }
  Journal& journal() { return window->program().session().journal(); }

  // Declared before window so that it is destroyed after it: the windows close while their working
  // folder still exists.
  TempWorkDir dir;
  std::unique_ptr<WindowFixture> window;
};

TEST_F(JournalWiringTest, TheMessageLinesTextIsKeptWholeAndTheLineOpensTheJournal) {
  form().mapTab->CheckBox2->setChecked(true);
  const QString portText = QStringLiteral("Невозможно открыть порт телефона.");
  // Ticking the box only starts the attempt, so the failure is awaited while events are served.
  // Waiting for idle afterwards lets the message line settle before its text is copied for the
  // comparison.
  ASSERT_TRUE(Until([&] { return Holds(journal(), JournalSource::kPhone, portText); }));
  ASSERT_TRUE(window->WaitUntilIdle());
  QLabel* line = form().StatusBar1->Panel(kMessagePanel);
  const QString whole = line->text();
  ASSERT_TRUE(whole.startsWith(portText)) << whole.toStdString();
  EXPECT_GT(line->fontMetrics().horizontalAdvance(whole), line->width()) << "the line is cut: the case that matters";
  EXPECT_TRUE(line->toolTip().contains(QStringLiteral("нет такого устройства")));

  // The journal's window does not exist until first asked for; the null check shows that the click
  // made it.
  EXPECT_EQ(form().JournalView(), nullptr);
  QTest::mouseClick(line, Qt::LeftButton);
  ASSERT_NE(form().JournalView(), nullptr);
  EXPECT_TRUE(form().JournalView()->isVisible());
  EXPECT_TRUE(form().JournalView()->ShownText().contains(whole)) << "whole, however narrow the line";
}

TEST_F(JournalWiringTest, ABoxsTextAndTheMenuEntry) {
  // Reports failure at once, inside the call, so the error box is already recorded when
  // OpenThroughDesktop returns and no events need serving.
  form().hooks().desktopOpen = [](const QUrl&, std::function<void(bool)> done) { done(false); };
  form().OpenThroughDesktop(QStringLiteral("help/none.htm"));
  // Fatal on a mismatch, because the next line indexes the first box.
  ASSERT_EQ(window->errorBoxes.size(), 1);
  EXPECT_TRUE(Holds(journal(), JournalSource::kFiles, window->errorBoxes[0]));

  auto* entry = form().findChild<QAction*>(QStringLiteral("JournalAction"));
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(form().StatusBar1->Panel(kMessagePanel)->actions().contains(entry)) << "in the message line's menu";
  EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
  // Triggers the action directly, so the test does not depend on keyboard focus or an open menu.
  // The failure was logged before this window existed, so finding it there shows that earlier
  // entries are displayed too.
  entry->trigger();
  ASSERT_NE(form().JournalView(), nullptr);
  EXPECT_TRUE(form().JournalView()->ShownText().contains(QStringLiteral("Не удалось открыть файл")));
}

}  // namespace
