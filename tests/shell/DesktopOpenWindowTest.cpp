// "Помощь" and "Просмотр СМС" on a desktop that cannot open the file: the
// user learns it and where the file is. The desktop's opener is a stand-in.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/DesignFiles.h"
#include "support/TempWorkDir.h"
#include "app/Program.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"

namespace {

class DesktopOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work = std::make_unique<TempWorkDir>();
    work->write("plover.ini", "[General]\nDeveloperSiteAddress=https://dev.example.test/plover\n");
    StageDesignFiles(*work);
    program = std::make_unique<Program>();
    form = std::make_unique<TForm1>(*program);
    // The window's own opening, with only the desktop behind it replaced.
    form->hooks().shellOpen = [this](const QString& target, bool) { form->OpenThroughDesktop(target); };
    form->hooks().desktopOpen = [this](const QUrl& url) {
      asked.push_back(url.toString().toStdString());
      return desktopOpens;
    };
    form->hooks().showErrorBox = [this](const QString& text) { boxes.push_back(text); };
  }
  void TearDown() override {
    form.reset();
    program.reset();
    work.reset();
  }

  std::unique_ptr<TempWorkDir> work;
  std::unique_ptr<Program> program;
  std::unique_ptr<TForm1> form;
  bool desktopOpens = false;
  std::vector<std::string> asked;
  std::vector<QString> boxes;
};

TEST_F(DesktopOpenTest, AFileTheDesktopCannotOpenGetsABoxWithItsFullPath) {
  const QString noProgram =
      QString::fromUtf8("Не удалось открыть файл: на рабочем столе нет программы для него.\nФайл: ");
  const QString noFile = QString::fromUtf8("Не удалось открыть файл: его нет на диске.\nФайл: ");
  struct Case {
    const char* name;
    const char* file;
    bool exists;
    bool desktopOpens;
    std::function<void(TForm1&)> click;
  } const cases[] = {
      {"help page", "help/help.htm", true, false, [](TForm1& f) { f.PageControl1Change(3); }},
      {"help page missing", "help/help.htm", false, false, [](TForm1& f) { f.PageControl1Change(3); }},
      {"SMS log", "SMS.txt", true, false, [](TForm1& f) { f.mapTab->Button4->click(); }},
      {"SMS log not yet written", "SMS.txt", false, false, [](TForm1& f) { f.mapTab->Button4->click(); }},
      {"help page opened", "help/help.htm", true, true, [](TForm1& f) { f.PageControl1Change(3); }},
      {"SMS log opened", "SMS.txt", true, true, [](TForm1& f) { f.mapTab->Button4->click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(c.file);
    if (c.exists) work->write(c.file, "text");
    desktopOpens = c.desktopOpens;
    asked.clear();
    boxes.clear();
    c.click(*form);
    const std::string fullPath = work->path() + "/" + c.file;
    ASSERT_EQ(asked, std::vector<std::string>{"file://" + fullPath}) << "the desktop is asked first, always";
    if (c.desktopOpens) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], (c.exists ? noProgram : noFile) + QString::fromStdString(fullPath));
  }
}

TEST_F(DesktopOpenTest, AWebPageTheDesktopCannotOpenSaysNothingAtClose) {
  form->settingsTab->CheckBox5->setChecked(true);
  ASSERT_TRUE(form->FormClose());
  EXPECT_EQ(asked, std::vector<std::string>{"https://dev.example.test/plover"});
  EXPECT_TRUE(boxes.empty()) << "the window is closing; a web page is no file of Plover's to point to";
}

}  // namespace
