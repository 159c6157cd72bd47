// The options of plover.ini through their dialog: what OK writes, what it
// refuses, and a file that cannot be written.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "common/AppConfig.h"
#include "support/GuiWait.h"
#include "support/TempWorkDir.h"
#include "ui/OptionsDialog.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(OptionsDialogTest, OkWritesTheOptionsAndKeepsTheRestOfTheFile) {
  TempWorkDir dir;
  dir.write("plover.ini", "; mine\n[General]\nDeveloperSiteAddress=http://dev.example\nForwardTo=mqtt://127.0.0.1\n");
  OptionsDialog dialog(OptionsOf(LoadAppConfig()), "plover.ini");
  EXPECT_TRUE(Child<QRadioButton>(dialog, "AddressNone")->isChecked());
  EXPECT_FALSE(Child<QLineEdit>(dialog, "NominatimUrlEdit")->isEnabled());

  Child<QRadioButton>(dialog, "AddressNominatim")->setChecked(true);
  EXPECT_TRUE(Child<QLineEdit>(dialog, "NominatimUrlEdit")->isEnabled());
  Child<QLineEdit>(dialog, "NominatimUrlEdit")->setText(" https://nominatim.example.org/ ");
  Child<QLineEdit>(dialog, "ContactEdit")->setText("mailto:maps@example.org");
  Child<QSpinBox>(dialog, "SilenceSpin")->setValue(30);
  QComboBox* language = Child<QComboBox>(dialog, "LanguageBox");
  language->setCurrentIndex(language->findData(QStringLiteral("en")));
  Child<QPushButton>(dialog, "OkButton")->click();

  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.SavedToFile());
  EXPECT_EQ(dir.read("plover.ini"),
            "; mine\n[General]\nDeveloperSiteAddress=http://dev.example\nForwardTo=mqtt://127.0.0.1\n"
            "NominatimBaseUrl=https://nominatim.example.org/\nTileContact=mailto:maps@example.org\n"
            "ReportSilenceMinutes=30\nLanguage=en\n");
  const AppConfig read = LoadAppConfig();
  EXPECT_EQ(read.NominatimBaseUrl, "https://nominatim.example.org/");
  EXPECT_EQ(read.ReportSilenceMinutes, 30);
  EXPECT_EQ(read.Language, "en");
  EXPECT_EQ(dialog.Options().addressService, AddressServiceKind::kNominatim);
}

// The desktop's choice is the absence of the key: a file that never named a
// language keeps naming none, and a language the box does not know survives.
TEST(OptionsDialogTest, TheLanguageBoxWritesTheKeyOnlyForALanguageChosen) {
  struct Case {
    const char* name;
    std::string ini;     // plover.ini before
    const char* choice;  // the box's data chosen, nullptr to leave it
    int shownIndex;      // what the box shows on opening
    std::string after;   // plover.ini after OK
  };
  const Case cases[] = {
      {"no key, left alone", "[General]\nMine=1\n", nullptr, 0, "[General]\nMine=1\n"},
      {"no key, Russian chosen", "[General]\nMine=1\n", "ru", 0, "[General]\nMine=1\nLanguage=ru\n"},
      {"English, the desktop chosen", "[General]\nLanguage=en\nMine=1\n", "", 2, "[General]\nMine=1\n"},
      {"Russian, left alone", "[General]\nLanguage=RU\n", nullptr, 1, "[General]\nLanguage=ru\n"},
      {"a language unknown, left alone", "[General]\nLanguage=de\n", nullptr, 0, "[General]\nLanguage=de\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkDir dir;
    dir.write("plover.ini", c.ini);
    OptionsDialog dialog(OptionsOf(LoadAppConfig()), "plover.ini");
    QComboBox* box = Child<QComboBox>(dialog, "LanguageBox");
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), U("Как на рабочем столе"));
    EXPECT_EQ(box->itemText(1), U("Русский"));
    EXPECT_EQ(box->itemData(1).toString(), "ru");
    EXPECT_EQ(box->itemText(2), "English");
    EXPECT_EQ(box->itemData(2).toString(), "en");
    EXPECT_EQ(box->currentIndex(), c.shownIndex);
    if (c.choice) box->setCurrentIndex(*c.choice ? box->findData(QString::fromLatin1(c.choice)) : 0);
    Child<QPushButton>(dialog, "OkButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dir.read("plover.ini"), c.after);
  }
}

TEST(OptionsDialogTest, TheDialogSaysANewLanguageWaitsForTheNextStart) {
  TempWorkDir dir;
  OptionsDialog dialog(AppOptions{}, "plover.ini");
  bool said = false;
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    said = said || label->text().contains(U("Новый язык действует со следующего запуска программы"));
  EXPECT_TRUE(said);
}

TEST(OptionsDialogTest, AnOptionThatCannotBeKeptSaysWhyAndTheDialogStays) {
  TempWorkDir dir;
  OptionsDialog dialog(AppOptions{}, "plover.ini");
  Child<QRadioButton>(dialog, "AddressOriginal")->setChecked(true);
  Child<QLineEdit>(dialog, "AddressUrlEdit")->setText("127.0.0.1:8080");
  Child<QPushButton>(dialog, "OkButton")->click();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(Child<QLabel>(dialog, "ProblemLabel")->text().startsWith(U("Адрес службы адресов")));
  EXPECT_FALSE(dir.exists("plover.ini"));

  Child<QLineEdit>(dialog, "AddressUrlEdit")->setText("http://127.0.0.1:8080");
  Child<QPushButton>(dialog, "OkButton")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dir.read("plover.ini"), "[General]\nAddressServiceBaseUrl=http://127.0.0.1:8080\n");
}

TEST(OptionsDialogTest, AFileThatCannotBeWrittenIsNamedAndTheOptionsHoldForTheRun) {
  TempWorkDir dir;
  OptionsDialog dialog(AppOptions{}, "gone/plover.ini");
  QStringList errors;
  dialog.showError = [&](const QString& text) { errors << text; };
  Child<QSpinBox>(dialog, "SilenceSpin")->setValue(15);
  Child<QPushButton>(dialog, "OkButton")->click();

  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.SavedToFile());
  EXPECT_EQ(dialog.Options().reportSilenceMinutes, 15);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors[0], U("Параметры не сохранены. Файл не найден: ") + QString::fromStdString(dir.path()) +
                           U("/gone/plover.ini. Они действуют до закрытия программы."));
}

}  // namespace
