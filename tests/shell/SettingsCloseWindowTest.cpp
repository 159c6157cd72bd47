// The close when its save cannot be done as the user would want: a file that
// cannot be written, and a password from an old options.dat with no secret
// store to take it (this test runs without a D-Bus session).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>

#include "DesignRecord.h"
#include "SettingsWindowFixture.h"
#include "common/Cp1251.h"
#include "shell/SettingsRecord.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"

namespace {

const char kCloseQuestion[] =
    "Настройки не сохранены. Закрыть программу без сохранения? "
    "Изменения настроек и координат, сделанные в этом сеансе, будут потеряны.";
const char kPasswordQuestion[] =
    "Хранилище паролей недоступно, и пароль службы адресов, прочитанный из старого файла options.dat, "
    "некуда сохранить надёжно.\n\n"
    "«Хранить в options.dat» — пароль останется в этом файле открытым текстом, как раньше: "
    "его прочтёт любой, кто откроет файл.\n"
    "«Только до закрытия» — пароль в файл не пишется и после закрытия программы будет забыт.";
const char kTypedPasswordQuestion[] =
    "Хранилище паролей не приняло пароль службы адресов, и его некуда сохранить надёжно.\n\n"
    "«Хранить в options.dat» — пароль останется в этом файле открытым текстом, как раньше: "
    "его прочтёт любой, кто откроет файл.\n"
    "«Только до закрытия» — пароль в файл не пишется и после закрытия программы будет забыт.";
const char kThisRunOnly[] =
    "Не удалось сохранить пароль: хранилище паролей недоступно. Пароль действует до закрытия программы.";

void StageStartFiles(const TempWorkDir& dir, const TSettingsRecord& r) {
  WriteListFiles(dir);
  auto bytes = EncodeSettings(r);
  dir.write("options.dat", std::string(bytes.begin(), bytes.end()));
  dir.write("koord.dat", "");
}

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(SettingsClose, AFailedSaveOffersToCloseWithoutSaving) {
  struct Case {
    const char* name;
    const char* blocked;  // the file a folder stands in for
    bool answer;
  } const cases[] = {
      {"options.dat, stay", "options.dat", false},
      {"options.dat, close", "options.dat", true},
      {"koord.dat, close", "koord.dat", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkDir dir;
    StageStartFiles(dir, DesignRecord());
    auto w = StartWindow();
    TForm1& f = *w->form;
    QCoreApplication::processEvents();
    w->closeWithoutSaving = c.answer;
    std::filesystem::remove(c.blocked);
    std::filesystem::create_directory(c.blocked);
    f.settingsTab->SpinEdit3->SetValue(7);
    f.Timer1->start();

    EXPECT_EQ(f.FormClose(), c.answer);
    ASSERT_EQ(w->errorBoxes.size(), 1);
    EXPECT_TRUE(w->errorBoxes[0].contains(QString::fromLatin1(c.blocked))) << w->errorBoxes[0].toStdString();
    ASSERT_EQ(w->questions.size(), 1) << "asked after the error box";
    EXPECT_EQ(w->questions[0], Q(kCloseQuestion));
    // Staying keeps the whole window as it was; closing runs the rest of the sequence.
    EXPECT_EQ(w->program->phone().ShuttingDown(), c.answer);
    EXPECT_EQ(f.Timer1->isActive(), !c.answer);
  }
}

TEST(SettingsClose, ACloseThatSavesAsksNothing) {
  TempWorkDir dir;
  StageStartFiles(dir, DesignRecord());
  auto w = StartWindow();
  QCoreApplication::processEvents();
  ASSERT_TRUE(w->form->FormClose());
  EXPECT_TRUE(w->errorBoxes.isEmpty());
  EXPECT_TRUE(w->questions.isEmpty());
}

// Whether the user is asked, and where the password ends up, for a password
// from the file and one typed in this run that the store did not take, with
// either answer.
TEST(SettingsClose, APasswordTheStoreCannotTakeIsNeverLostWithoutAsking) {
  struct Case {
    const char* name;
    const char* inFile;    // options.dat's password at start
    const char* typed;     // the field's text at close; nullptr leaves it
    bool keepInFile;       // the answer
    const char* question;  // nullptr: none
    const char* written;   // options.dat's password after the close
    const char* status;    // the message line after the close
  } const cases[] = {
      {"from the file, kept in it", "old-pass", nullptr, true, kPasswordQuestion, "old-pass", ""},
      {"from the file, this run only", "old-pass", nullptr, false, kPasswordQuestion, "", kThisRunOnly},
      {"from the file, changed, kept in it", "old-pass", "new-pass", true, kPasswordQuestion, "new-pass", ""},
      {"from the file, cleared", "old-pass", "", true, nullptr, "", kThisRunOnly},
      {"typed in this run, kept in the file", "", "typed-pass", true, kTypedPasswordQuestion, "typed-pass", ""},
      {"typed in this run, this run only", "", "typed-pass", false, kTypedPasswordQuestion, "", kThisRunOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkDir dir;
    TSettingsRecord r = DesignRecord();
    r.Password = c.inFile;
    StageStartFiles(dir, r);
    auto w = StartWindow();
    TForm1& f = *w->form;
    QCoreApplication::processEvents();
    if (c.typed) f.settingsTab->Edit5->setText(QString::fromUtf8(c.typed));
    w->keepPasswordInFile = c.keepInFile;

    ASSERT_TRUE(f.FormClose());
    ASSERT_EQ(w->questions.size(), c.question ? 1 : 0);
    if (c.question) {
      EXPECT_EQ(w->questions[0], Q(c.question));
    }
    EXPECT_FALSE(w->questions.join("").contains("pass")) << "the question never shows the password";
    EXPECT_EQ(ReadSettingsFile("options.dat").Password, c.written);
    EXPECT_EQ(f.StatusBar1->PanelText(kMessagePanel), Ru(c.status));
    if (*c.written) {
      const auto perms = std::filesystem::status("options.dat").permissions();
      EXPECT_EQ(perms & std::filesystem::perms::all,
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
          << "a password in the clear is for the user only";
    }
  }
}

}  // namespace
