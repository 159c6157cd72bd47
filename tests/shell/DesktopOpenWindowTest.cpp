// "Помощь" and "Просмотр СМС" on a desktop that cannot open the file: the
// program shows it itself, or the user learns where the file is. The
// desktop's opener is a stand-in.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Program.h"
#include "support/DesignFiles.h"
#include "support/TempWorkDir.h"
#include "ui/Form1.h"
#include "ui/HelpWindow.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/TextLogWindow.h"

namespace {

// The window under test holds a reference to its Program, and both work on files in the temporary
// folder, so the three are built in the order folder, program, form. The hooks record what the
// desktop was asked to open and which error boxes would have appeared, so nothing leaves the test.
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
    // The answer is given inside the call, before the hook returns. A test can therefore look at
    // windows and boxes straight after a click, with no event loop to wait for.
    form->hooks().desktopOpen = [this](const QUrl& url, std::function<void(bool)> done) {
      asked.push_back(url.toString().toStdString());
      done(desktopOpens);
    };
    form->hooks().showErrorBox = [this](const QString& text) { boxes.push_back(text); };
  }
  // Reverse order of SetUp: the form goes before the program it refers to, and the folder goes
  // last.
  void TearDown() override {
    form.reset();
    program.reset();
    work.reset();
  }

  std::unique_ptr<TempWorkDir> work;
  std::unique_ptr<Program> program;
  std::unique_ptr<TForm1> form;
  // The hook reads this when it is called, not when it is installed, so a case may change it on
  // the same form.
  bool desktopOpens = false;
  std::vector<std::string> asked;
  std::vector<QString> boxes;
};

// The desktop is asked first, always; what it cannot open opens in a window
// of the program, and a help page that is not there gets a box with its path.
TEST_F(DesktopOpenTest, AFileTheDesktopCannotOpenOpensInTheProgramOrGetsABox) {
  const QString noFile = QString::fromUtf8("Не удалось открыть файл: его нет на диске.\nФайл: ");
  enum class Shown { kNothing, kHelpWindow, kLogWindow, kBox };
  struct Case {
    const char* name;
    const char* file;
    bool exists;
    bool desktopOpens;
    std::function<void(TForm1&)> click;
    Shown shown;
  } const cases[] = {
      {"help page", "help/help.htm", true, false, [](TForm1& f) { f.PageControl1Change(3); }, Shown::kHelpWindow},
      {"help page missing", "help/help.htm", false, false, [](TForm1& f) { f.PageControl1Change(3); }, Shown::kBox},
      {"SMS log", "SMS.txt", true, false, [](TForm1& f) { f.mapTab->Button4->click(); }, Shown::kLogWindow},
      {"SMS log not yet written", "SMS.txt", false, false, [](TForm1& f) { f.mapTab->Button4->click(); },
       Shown::kLogWindow},
      {"help page opened", "help/help.htm", true, true, [](TForm1& f) { f.PageControl1Change(3); }, Shown::kNothing},
      {"SMS log opened", "SMS.txt", true, true, [](TForm1& f) { f.mapTab->Button4->click(); }, Shown::kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The path is relative, so this relies on the work folder being the current one. Removing a
    // file that is not there is no error.
    std::filesystem::remove(c.file);
    // c.file is a character pointer; wrapping it in std::string compares the text, not the
    // address.
    if (c.exists) work->write(c.file, std::string(c.file) == "SMS.txt" ? "text" : "<html><body>Помощь</body></html>");
    desktopOpens = c.desktopOpens;
    asked.clear();
    boxes.clear();
    // One form serves the whole table, so a window opened by an earlier case could still be
    // showing. Hiding it first makes isVisible() speak for this case.
    if (form->HelpView()) form->HelpView()->hide();
    if (form->LogView()) form->LogView()->hide();
    c.click(*form);
    const std::string fullPath = work->path() + "/" + c.file;
    // One request, even when the desktop refuses. The folder's path starts with a slash, so the
    // address has three slashes after "file:".
    ASSERT_EQ(asked, std::vector<std::string>{"file://" + fullPath});
    EXPECT_EQ(form->HelpView() && form->HelpView()->isVisible(), c.shown == Shown::kHelpWindow);
    EXPECT_EQ(form->LogView() && form->LogView()->isVisible(), c.shown == Shown::kLogWindow);
    // This holds for a log not yet written too: its window opens and names the file, while a
    // missing help page gets a box instead.
    if (c.shown == Shown::kLogWindow) EXPECT_EQ(form->LogView()->File().toStdString(), fullPath);
    if (c.shown != Shown::kBox) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], noFile + QString::fromStdString(fullPath));
  }
}

TEST_F(DesktopOpenTest, AWebPageTheDesktopCannotOpenSaysNothingAtClose) {
  form->settingsTab->CheckBox5->setChecked(true);
  // The ticked box makes closing open the page. The desktop refuses it here, and the close must
  // still go through.
  ASSERT_TRUE(form->FormClose());
  EXPECT_EQ(asked, std::vector<std::string>{"https://dev.example.test/plover"});
  EXPECT_TRUE(boxes.empty()) << "the window is closing; a web page is no file of Plover's to point to";
}

}  // namespace
