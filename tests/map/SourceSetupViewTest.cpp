// Setting up a tile source through the window's own pieces: a template added
// in the source list dialog is what the next build asks for, and a list file
// another program saved as UTF-8 shows readable names in the settings box.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "map/MapViewHarness.h"
#include "shell/ListFile.h"
#include "ui/Form1.h"
#include "ui/SettingsTab.h"
#include "ui/SourceBox.h"
#include "ui/SourceListDialog.h"

namespace {

const QColor kTemplateColour(40, 170, 90);
constexpr char kCentrePath[] = "/17/103503/43131.png";

class SourceSetupView : public MapViewTest {};

TEST_F(SourceSetupView, ATemplateAddedInTheDialogIsWhatTheNextBuildAsksFor) {
  server.Script(kCentrePath, {.body = Encoded(Solid(kTemplateColour), "PNG")});
  TSettingsRecord settings = Settings(true);
  settings.SatServerIndex = 0;
  Start(settings);
  QComboBox* box = form().settingsTab->ComboBox2;
  ASSERT_EQ(box->currentIndex(), 0);

  SourceCheckSetup setup;
  setup.inputs.satelliteLayer = true;
  setup.inputs.http = session().SharedHttp();
  SourceListDialog dialog("GoogleServers.txt", QString::fromUtf8("спутник"), box->currentIndex(), setup);
  dialog.runEditor = [this](SourceEditDialog& editor) {
    editor.findChild<QComboBox*>("KindBox")->setCurrentIndex(0);
    editor.findChild<QLineEdit*>("NameEdit")->setText(QString::fromUtf8("Местные"));
    editor.findChild<QLineEdit*>("AddressEdit")->setText(QString::fromStdString(server.base() + "/{z}/{x}/{y}.png"));
    editor.findChild<QLineEdit*>("AttributionEdit")->setText(QString::fromUtf8("© Местные участники"));
    return editor.findChild<QPushButton*>("OkButton")->isEnabled();
  };
  dialog.findChild<QPushButton*>("AddButton")->click();
  dialog.findChild<QPushButton*>("SaveButton")->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(work->read("GoogleServers.txt"), server.base() + "/\r\n" + Ru("Местные|") + server.base() +
                                                 "/{z}/{x}/{y}.png|" + Ru("© Местные участники") + "\r\n");

  // The settings tab takes the saved list back, its choice where the dialog says it went, and the user picks the new line.
  FillSourceBox(box, ReadListFile("GoogleServers.txt"));
  box->setCurrentIndex(dialog.ChosenLine());
  EXPECT_EQ(box->currentIndex(), 0);
  box->setCurrentIndex(1);
  EXPECT_EQ(box->currentText(), QString::fromUtf8("Местные"));
  BuildAndWait();

  EXPECT_EQ(RequestsTo(kCentrePath).size(), 1u);
  EXPECT_TRUE(RequestsTo("/kh").empty());
  EXPECT_TRUE(CellShows(form(), 5, kTemplateColour));
}

TEST_F(SourceSetupView, AListSavedAsUtf8ShowsReadableNamesAndTheTabSaysSoOnce) {
  const std::string utf8 = "\xD0\xA1\xD0\xBF\xD1\x83\xD1\x82\xD0\xBD\xD0\xB8\xD0\xBA (\xD1\x82\xD0\xB5\xD1\x81\xD1\x82)";
  const std::string list = server.base() + "/\n" + utf8 + "|" + server.base() + "/{z}/{x}/{y}.png|\xC2\xA9 X\n";
  StageWorkFolder(*work, Settings(true), server.base() + "/");
  work->write("GoogleServers.txt", list);
  window = std::make_unique<WindowFixture>();

  QComboBox* box = form().settingsTab->ComboBox2;
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(1), QString::fromUtf8("Спутник (тест)"));
  EXPECT_EQ(SelectedSourceLine(box), server.base() + "/") << "the choice of options.dat stays";
  const QLabel* note = form().settingsTab->CodingNote;
  EXPECT_FALSE(note->isHidden());
  EXPECT_EQ(note->text(), QString::fromUtf8("Файл GoogleServers.txt записан в UTF-8, а не в кодировке Windows-1251: "
                                            "программа прочла его в UTF-8. Сохранённый из окна «Список…», он будет "
                                            "записан в Windows-1251."));
  box->setCurrentIndex(1);
  EXPECT_EQ(SelectedSourceLine(box), Ru("Спутник (тест)|") + server.base() + "/{z}/{x}/{y}.png|" + Ru("© X"));
  window.reset();
  EXPECT_EQ(work->read("GoogleServers.txt"), list) << "the program writes a list only when told to";
}

}  // namespace
