// The tracker list dialog offscreen, over a model of its own: what each button
// does to the list, what it refuses and says, and what it offers when.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "common/TrackerAddress.h"
#include "shell/TrackerListModel.h"
#include "support/TempWorkDir.h"
#include "ui/TrackerListDialog.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class TrackerListDialogTest : public ::testing::Test {
 protected:
  TrackerListDialogTest() {
    dialog.chooseColour = [this](const QColor& current) -> std::optional<QColor> {
      offeredColour = current;
      return colourChosen;
    };
    dialog.chooseCommandFile = [this](const QString&) { return fileChosen; };
    dialog.confirm = [this](const QString& question) {
      questions.push_back(question);
      return confirmed;
    };
    dialog.show();
  }

  // As typed: keyClicks knows no Cyrillic keys.
  void Type(QLineEdit* edit, const char* utf8) {
    edit->selectAll();
    edit->insert(U(utf8));
  }
  void Add(const char* name, const char* number) {
    Type(dialog.NameEdit, name);
    Type(dialog.NumberEdit, number);
    QTest::mouseClick(dialog.AddButton, Qt::LeftButton);
  }
  std::vector<QString> Names() const {
    std::vector<QString> names;
    for (const Tracker& t : model.Trackers()) names.push_back(t.name);
    return names;
  }
  QString Row(int row) const { return dialog.ListView1->model()->index(row, 0).data().toString(); }

  TempWorkDir work;
  TrackerListModel model;
  TrackerListDialog dialog{model};
  QColor offeredColour;
  std::optional<QColor> colourChosen;
  QString fileChosen;
  std::vector<QString> questions;
  bool confirmed = false;
};

TEST_F(TrackerListDialogTest, AddsTrackersAndSaysWhatItRefuses) {
  Add("Машина", "+7 916 765-43-21");
  Add("Собака", "89167654321");
  EXPECT_EQ(dialog.ProblemLabel->text(),
            U("Номер «89167654321» уже у трекера «Машина» (номера сравниваются по последним 10 цифрам: +7…, 8… и "
              "номер без кода — один номер)."));
  Add("Собака", "");
  EXPECT_EQ(dialog.ProblemLabel->text(), U("В номере «» нет ни одной цифры."));
  Add("Собака", "+79035550011");
  EXPECT_EQ(dialog.ProblemLabel->text(), QString());
  EXPECT_EQ(Names(), (std::vector<QString>{U("Трекер"), U("Машина"), U("Собака")}));
  // The new tracker is selected, and each row shows its number.
  EXPECT_EQ(dialog.SelectedRow(), 2);
  EXPECT_EQ(Row(0), U("Трекер — номер не введён"));
  EXPECT_EQ(Row(1), U("Машина — +7 916 765-43-21"));
  EXPECT_NE(model.At(1).rgb, model.At(2).rgb);
}

TEST_F(TrackerListDialogTest, ChangesTheSelectedTrackersNameAndNumber) {
  Add("Машина", "+79167654321");
  dialog.SelectRow(0);
  EXPECT_EQ(dialog.NameEdit->text(), U("Трекер"));
  EXPECT_EQ(dialog.NumberEdit->text(), U("80000000000"));
  std::vector<std::string> fieldGot;
  QObject::connect(&model, &TrackerListModel::FirstNumberChanged, [&](const std::string& n) { fieldGot.push_back(n); });
  Type(dialog.NameEdit, "Часы");
  Type(dialog.NumberEdit, "+79161234567");
  QTest::mouseClick(dialog.ChangeButton, Qt::LeftButton);
  EXPECT_EQ(model.At(0).name, U("Часы"));
  EXPECT_EQ(model.At(0).number, "+79161234567");
  EXPECT_EQ(fieldGot, (std::vector<std::string>{"+79161234567"}));

  // A refused number leaves the name as it was too.
  dialog.SelectRow(1);
  Type(dialog.NameEdit, "Лодка");
  Type(dialog.NumberEdit, "89161234567");
  QTest::mouseClick(dialog.ChangeButton, Qt::LeftButton);
  EXPECT_EQ(model.At(1).name, U("Машина"));
  EXPECT_EQ(model.At(1).number, "+79167654321");
  EXPECT_TRUE(dialog.ProblemLabel->text().startsWith(U("Номер «89161234567» уже у трекера «Часы»")));
  Type(dialog.NumberEdit, "+79167654321");
  QTest::mouseClick(dialog.ChangeButton, Qt::LeftButton);
  EXPECT_EQ(model.At(1).name, U("Лодка"));
  EXPECT_EQ(dialog.ProblemLabel->text(), QString());
}

TEST_F(TrackerListDialogTest, MovesAndRemovesOnlyTheFurtherTrackers) {
  Add("А", "+79030000001");
  Add("Б", "+79030000002");
  Add("В", "+79030000003");
  struct State {
    int row;
    bool remove, up, down;
  } states[] = {{0, false, false, false}, {1, true, false, true}, {2, true, true, true}, {3, true, true, false}};
  for (const State& s : states) {
    dialog.SelectRow(s.row);
    EXPECT_EQ(dialog.RemoveButton->isEnabled(), s.remove) << s.row;
    EXPECT_EQ(dialog.UpButton->isEnabled(), s.up) << s.row;
    EXPECT_EQ(dialog.DownButton->isEnabled(), s.down) << s.row;
  }

  dialog.SelectRow(1);
  QTest::mouseClick(dialog.DownButton, Qt::LeftButton);
  QTest::mouseClick(dialog.DownButton, Qt::LeftButton);
  EXPECT_EQ(Names(), (std::vector<QString>{U("Трекер"), U("Б"), U("В"), U("А")}));
  EXPECT_EQ(dialog.SelectedRow(), 3);
  QTest::mouseClick(dialog.UpButton, Qt::LeftButton);
  EXPECT_EQ(Names(), (std::vector<QString>{U("Трекер"), U("Б"), U("А"), U("В")}));

  // Removing asks first, and says what stays.
  dialog.SelectRow(2);
  QTest::mouseClick(dialog.RemoveButton, Qt::LeftButton);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], U("Удалить трекер «А» из списка? Его история и трек останутся на диске; отчёты с его номера "
                            "станут обычными СМС."));
  EXPECT_EQ(model.rowCount(), 4);
  confirmed = true;
  QTest::mouseClick(dialog.RemoveButton, Qt::LeftButton);
  EXPECT_EQ(Names(), (std::vector<QString>{U("Трекер"), U("Б"), U("В")}));
  EXPECT_EQ(dialog.SelectedRow(), 2);
  EXPECT_EQ(dialog.NameEdit->text(), U("В"));
}

TEST_F(TrackerListDialogTest, SetsTheColourAndTheCommandFile) {
  Add("Машина", "+79167654321");
  const uint32_t before = model.At(1).rgb;
  QTest::mouseClick(dialog.ColourButton, Qt::LeftButton);  // cancelled
  EXPECT_EQ(offeredColour, QColor(QRgb(before)));
  EXPECT_EQ(model.At(1).rgb, before);
  colourChosen = QColor(0x12, 0xab, 0xef);
  QTest::mouseClick(dialog.ColourButton, Qt::LeftButton);
  EXPECT_EQ(model.At(1).rgb, 0x12abefu);

  EXPECT_FALSE(dialog.SharedCommandsButton->isEnabled());
  EXPECT_EQ(dialog.CommandFileLabel->text(), U("общий список (toTracker.txt)"));
  QTest::mouseClick(dialog.CommandFileButton, Qt::LeftButton);  // cancelled
  EXPECT_EQ(model.At(1).commandFile, QString());
  // A file of the working directory is kept by its name there, any other by its full path.
  fileChosen = QString::fromStdString(work.path()) + U("/команды/машина.txt");
  QTest::mouseClick(dialog.CommandFileButton, Qt::LeftButton);
  EXPECT_EQ(model.At(1).commandFile, U("команды/машина.txt"));
  EXPECT_EQ(dialog.CommandFileLabel->text(), U("команды/машина.txt"));
  fileChosen = U("/etc/plover/car.txt");
  QTest::mouseClick(dialog.CommandFileButton, Qt::LeftButton);
  EXPECT_EQ(model.At(1).commandFile, U("/etc/plover/car.txt"));
  ASSERT_TRUE(dialog.SharedCommandsButton->isEnabled());
  QTest::mouseClick(dialog.SharedCommandsButton, Qt::LeftButton);
  EXPECT_EQ(model.At(1).commandFile, QString());
}

TEST_F(TrackerListDialogTest, FollowsTheModelWhenItIsLoadedAgain) {
  Add("Машина", "+79167654321");
  work.write("trackers.txt", "main\tЧасы\t\t#0066ff\t\ntboat\tЛодка\t+79035550011\t#e6194b\t\n");
  ASSERT_EQ(model.Load("trackers.txt", "+79161234567"), "");
  EXPECT_EQ(dialog.ListView1->model()->rowCount(), 2);
  EXPECT_EQ(Row(1), U("Лодка — +79035550011"));
  EXPECT_EQ(dialog.SelectedRow(), 0);
  EXPECT_EQ(dialog.NameEdit->text(), U("Часы"));
}

}  // namespace
