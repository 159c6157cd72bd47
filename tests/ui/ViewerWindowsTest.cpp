// The program's own windows for what the desktop may not show: the journal of
// the run, the help page and the SMS log.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextBrowser>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>

#include "app/Journal.h"
#include "common/Cp1251.h"
#include "support/GuiWait.h"
#include "support/TempWorkDir.h"
#include "ui/DesktopOpen.h"
#include "ui/HelpWindow.h"
#include "ui/JournalWindow.h"
#include "ui/TextLogWindow.h"

namespace {

using namespace std::chrono_literals;

TEST(JournalWindow, ShowsEveryTextWholeNewestFirstAndNarrowsBySource) {
  Journal journal;
  const QDateTime at(QDate(2027, 1, 2), QTime(9, 30, 0));
  const QString portText = QStringLiteral(
      "Невозможно открыть порт телефона. /dev/ttyS4: нет такого устройства. Проверьте номер порта на вкладке "
      "«Настройки».");
  journal.Add(JournalSource::kPhone, portText, at);
  journal.Add(JournalSource::kMap, QStringLiteral("Карта: нет снимков в 9 из 9 клеток."), at.addSecs(60));
  journal.Add(JournalSource::kMap, QStringLiteral("Карта: нет снимков в 9 из 9 клеток."), at.addSecs(65));

  JournalWindow window(journal);
  window.show();
  const QStringList lines = window.ShownText().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], QStringLiteral("02.01.2027 09:31:05  карта: Карта: нет снимков в 9 из 9 клеток. (\u00d72)"));
  EXPECT_TRUE(lines[1].endsWith(portText)) << lines[1].toStdString();
  EXPECT_EQ(window.Text->lineWrapMode(), QPlainTextEdit::WidgetWidth);

  window.SourceBox->setCurrentIndex(window.SourceBox->findData(int(JournalSource::kPhone)));
  EXPECT_FALSE(window.ShownText().contains(QStringLiteral("Карта")));
  EXPECT_TRUE(window.ShownText().contains(portText));

  // Open, the window follows the journal; a text of another source stays out.
  journal.Add(JournalSource::kPhone, QStringLiteral("Отключились от телефона."), at.addSecs(120));
  journal.Add(JournalSource::kFiles, QStringLiteral("Не удалось сохранить пароль."), at.addSecs(121));
  EXPECT_TRUE(window.ShownText().startsWith(QStringLiteral("02.01.2027 09:32:00  телефон: Отключились")));
  EXPECT_FALSE(window.ShownText().contains(QStringLiteral("пароль")));
}

class HelpWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("help/help.htm",
              "<html><head><meta charset=\"utf-8\"><title>Справка Plover</title></head><body>"
              "<p>Начало</p><a href=\"more.htm#sms\">дальше</a> <a href=\"https://example.org/x\">сайт</a>"
              " <a href=\"SMS.txt\">журнал</a></body></html>");
    dir.write("help/more.htm", "<html><body><p>Вторая страница</p><a name=\"sms\">SMS</a></body></html>");
    window.openExternally = [this](const QUrl& url) { external.push_back(url); };
  }
  TempWorkDir dir;
  HelpWindow window;
  std::vector<QUrl> external;
};

TEST_F(HelpWindowTest, LinksWithinTheHelpStayInTheWindowAndOthersGoToTheDesktop) {
  ASSERT_TRUE(window.Open(QStringLiteral("help/help.htm")));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Справка Plover"));
  EXPECT_TRUE(window.Browser->toPlainText().contains(QStringLiteral("Начало"))) << "UTF-8 read as UTF-8";

  window.FollowLink(QUrl(QStringLiteral("more.htm#sms")));
  EXPECT_TRUE(window.Browser->toPlainText().contains(QStringLiteral("Вторая страница")));
  EXPECT_TRUE(window.BackButton->isEnabled());
  window.BackButton->click();
  EXPECT_TRUE(window.Browser->toPlainText().contains(QStringLiteral("Начало")));

  window.FollowLink(QUrl(QStringLiteral("https://example.org/x")));
  window.FollowLink(QUrl(QStringLiteral("SMS.txt")));  // not a help page: the desktop's
  ASSERT_EQ(external.size(), 2u);
  EXPECT_EQ(external[0], QUrl(QStringLiteral("https://example.org/x")));
  EXPECT_TRUE(external[1].isLocalFile());
  EXPECT_TRUE(window.Browser->toPlainText().contains(QStringLiteral("Начало"))) << "the page stays";
}

TEST_F(HelpWindowTest, AMissingPageIsRefused) { EXPECT_FALSE(window.Open(QStringLiteral("help/none.htm"))); }

void Append(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << bytes;
}

TEST(TextLogWindow, ShowsTheCodePageFollowsNewLinesAndFinds) {
  TempWorkDir dir;
  const std::string log = dir.path() + "/SMS.txt";
  TextLogWindow window(QString::fromStdString(log));
  window.show();
  ASSERT_TRUE(Until([&] { return window.StateLabel->text().contains(QStringLiteral("SMS.txt")); }))
      << "a missing log says so";

  Append(log, Ru("02.01.2027 10:00 +79161234567: Привет\r\n"));
  ASSERT_TRUE(Until([&] {
    return window.Text->toPlainText() == QStringLiteral("02.01.2027 10:00 +79161234567: Привет\n");
  })) << window.Text->toPlainText().toStdString();
  EXPECT_TRUE(window.StateLabel->text().isEmpty());

  Append(log, Ru("02.01.2027 10:05 +79161234567: Координаты\r\n"));
  ASSERT_TRUE(Until([&] { return window.Text->toPlainText().endsWith(QStringLiteral("Координаты\n")); }));

  window.FindEdit->setText(QStringLiteral("привет"));
  EXPECT_TRUE(window.FindNext());
  EXPECT_EQ(window.Text->textCursor().selectedText(), QStringLiteral("Привет"));
  EXPECT_TRUE(window.FindNext()) << "the search goes round to the start";
  window.FindEdit->setText(QStringLiteral("нет такого"));
  EXPECT_FALSE(window.FindNext());
  EXPECT_FALSE(window.StateLabel->text().isEmpty());

  // A log replaced by a shorter one is read anew.
  {
    std::ofstream out(log, std::ios::binary | std::ios::trunc);
    out << Ru("новый\r\n");
  }
  ASSERT_TRUE(Until([&] { return window.Text->toPlainText() == QStringLiteral("новый\n"); }))
      << window.Text->toPlainText().toStdString();
}

TEST(TextLogWindow, ReadsALargeLogInPiecesWhole) {
  TempWorkDir dir;
  const std::string log = dir.path() + "/SMS.txt";
  std::string bytes;
  for (int i = 0; bytes.size() < 3 * 512 * 1024; ++i) bytes += Ru("строка ") + std::to_string(i) + "\r\n";
  Append(log, bytes);
  const std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  TextLogWindow window(QString::fromStdString(log));
  window.show();
  ASSERT_TRUE(Until([&] { return window.Text->blockCount() == static_cast<int>(lines) + 1; }));
  EXPECT_TRUE(window.Text->toPlainText().endsWith(QStringLiteral("строка %1\n").arg(lines - 1)));
}

// The desktop's helper says only in its exit status that no program takes
// the file: a stand-in on PATH answers as xdg-open does.
TEST(DesktopOpener, TakesTheHelpersExitStatusAsTheAnswer) {
  TempWorkDir dir;
  const QByteArray path = qgetenv("PATH");
  const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
  qputenv("PATH", QByteArray::fromStdString(dir.path()) + ":" + path);
  const struct {
    const char* script;
    bool opened;
  } cases[] = {
      {"#!/bin/sh\n[ \"$1\" = \"$PWD/help/help.htm\" ] || exit 1\nexit 0\n", true},
      {"#!/bin/sh\nexit 3\n", false},  // no program for the file type
  };
  for (const auto& c : cases) {
    dir.write("xdg-open", c.script);
    QFile::setPermissions(QString::fromStdString(dir.path() + "/xdg-open"), QFile::ReadOwner | QFile::ExeOwner);
    DesktopOpener opener;
    std::optional<bool> answer;
    opener.Open(QUrl::fromLocalFile(QString::fromStdString(dir.path() + "/help/help.htm")),
                [&](bool opened) { answer = opened; });
    ASSERT_TRUE(Until([&] { return answer.has_value(); })) << c.script;
    EXPECT_EQ(*answer, c.opened) << c.script;
  }
}

}  // namespace
