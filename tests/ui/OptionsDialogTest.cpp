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
#include "support/TempWorkDir.h"
#include "ui/OptionsDialog.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

template <typename W>
W* Child(QWidget& parent, const char* name) {
  W* w = parent.findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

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
  Child<QComboBox>(dialog, "LanguageBox")->setCurrentIndex(1);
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
