#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DesignRecord.h"
#include "SettingsWindowFixture.h"
#include "common/Cp1251.h"
#include "shell/SettingsRecord.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"

namespace {

// Writes the encoded bytes straight to disk, without the window's own save, so a test can plant
// values that the controls would refuse.
void WriteRecord(const TempWorkDir& dir, const TSettingsRecord& r) {
  auto bytes = EncodeSettings(r);
  dir.write("options.dat", std::string(bytes.begin(), bytes.end()));
}

// Every file the start-up sequence reads: the lists, the record, koord.dat.
void StageStartFiles(const TempWorkDir& dir, const TSettingsRecord& r, const std::string& koord = "") {
  WriteListFiles(dir);
  WriteRecord(dir, r);
  dir.write("koord.dat", koord);
}

// Handles the events already queued and returns; tests call it after StartWindow and before they
// look at errorBoxes.
void Pump() { QCoreApplication::processEvents(); }

}  // namespace

TEST(SettingsWindow, CloseAtDesignValuesWritesTheDesignRecord) {
  TempWorkDir dir;
  dir.write("toTracker.txt", "");
  dir.write("GoogleServers.txt", "");
  dir.write("MapServers.txt", "");
  auto w = StartWindow();
  Pump();
  // koord.dat is missing as well, yet there is one box: the start sequence stops at the first file
  // that fails.
  ASSERT_EQ(w->errorBoxes.size(), 1);  // no options.dat yet
  ASSERT_TRUE(w->form->FormClose());
  EXPECT_EQ(dir.read("options.dat"), ReadFixture("options-design.dat"));
  EXPECT_EQ(dir.read("koord.dat"), Ru("00.000000\r\n000.000000\r\n!99.999999;1;0\r\n!999.999999;1;0\r\nС\r\nВ\r\n"));
}

TEST(SettingsWindow, SaveThenLoadRestoresEveryControl) {
  TempWorkDir dir;
  StageStartFiles(dir, DesignRecord());
  {
    // The inner block destroys this window before the second one starts, so the values checked
    // below can only have come through the files.
    auto w = StartWindow();
    TForm1& f = *w->form;
    Pump();
    ASSERT_TRUE(w->errorBoxes.isEmpty()) << w->errorBoxes.join("|").toStdString();
    f.mapTab->ComboBox1->setCurrentIndex(5);
    f.mapTab->ComboBox3->setEditText("TRACK ON");
    f.settingsTab->Edit1->setText("10.0.0.1");
    f.settingsTab->SpinEdit1->SetValue(3128);
    f.settingsTab->ComboBox2->setCurrentIndex(1);
    f.settingsTab->SpinEdit2->SetValue(123);
    f.settingsTab->CheckBox3->setChecked(false);
    f.settingsTab->SpinEdit3->SetValue(300);
    f.settingsTab->SpinEdit4->SetValue(60);
    f.settingsTab->SpinEdit5->SetValue(20);
    f.settingsTab->SpinEdit6->SetValue(115200);
    f.settingsTab->Edit6->setText("+79161234567");
    f.settingsTab->CheckBox1->setChecked(false);
    f.settingsTab->CheckBox4->setChecked(true);
    TForm1::SetTicked(f.settingsTab->RadioButton3, true);
    f.settingsTab->ComboBox4->setCurrentIndex(0);
    TForm1::SetTicked(f.mapTab->RadioButton5, true);
    f.settingsTab->ComboBox5->setCurrentIndex(2);
    f.settingsTab->Edit2->setText("2.89");
    f.settingsTab->CheckBox5->setChecked(true);
    // Both texts have the shape of the degrees, minutes and seconds masks, not of the design mask
    // !99.999999;1;0, so RadioButton3 is ticked before they are set.
    f.mapTab->MaskEdit1->SetMaskedText("52 16 34.49");
    f.mapTab->MaskEdit2->SetMaskedText("104 16 55.09");
    // Ru yields code page 1251 bytes and FromCp1251 turns them into the QString that the field
    // takes.
    f.mapTab->Edit3->setText(FromCp1251(Ru("Ю")));
    f.mapTab->Edit4->setText(FromCp1251(Ru("З")));
    ASSERT_TRUE(f.FormClose());
  }
  auto w = StartWindow();
  TForm1& f = *w->form;
  Pump();
  EXPECT_TRUE(w->errorBoxes.isEmpty());
  EXPECT_EQ(f.mapTab->ComboBox1->currentIndex(), 5);
  EXPECT_EQ(TForm1::TextOf(f.mapTab->ComboBox3), "TRACK ON");
  EXPECT_EQ(TForm1::TextOf(f.settingsTab->Edit1), "10.0.0.1");
  EXPECT_EQ(f.settingsTab->SpinEdit1->Value(), 3128);
  EXPECT_EQ(f.settingsTab->ComboBox2->currentIndex(), 1);
  EXPECT_EQ(f.settingsTab->SpinEdit2->Value(), 123);
  EXPECT_FALSE(f.settingsTab->CheckBox3->isChecked());
  EXPECT_EQ(f.settingsTab->SpinEdit3->Value(), 300);
  EXPECT_EQ(f.settingsTab->SpinEdit4->Value(), 60);
  // The period is kept in seconds and the timer counts milliseconds, so 60 becomes 60000. This
  // also shows that a complete start passes the period on to the timer.
  EXPECT_EQ(f.Timer1->interval(), 60000);
  EXPECT_EQ(f.settingsTab->SpinEdit5->Value(), 20);
  EXPECT_EQ(f.settingsTab->SpinEdit6->Value(), 115200);
  EXPECT_EQ(TForm1::TextOf(f.settingsTab->Edit6), "+79161234567");
  EXPECT_FALSE(f.settingsTab->CheckBox1->isChecked());
  EXPECT_TRUE(f.settingsTab->CheckBox4->isChecked());
  EXPECT_TRUE(f.settingsTab->RadioButton3->isChecked());
  EXPECT_EQ(f.settingsTab->ComboBox4->currentIndex(), 0);
  EXPECT_FALSE(f.mapTab->RadioButton4->isChecked());
  EXPECT_TRUE(f.mapTab->RadioButton5->isChecked());
  EXPECT_EQ(f.settingsTab->ComboBox5->currentIndex(), 2);
  EXPECT_EQ(TForm1::TextOf(f.settingsTab->Edit2), "2.89");
  EXPECT_TRUE(f.settingsTab->CheckBox5->isChecked());
  EXPECT_EQ(f.mapTab->MaskEdit1->EditMask(), "!99 99 99.99;1;0");
  EXPECT_EQ(f.mapTab->MaskEdit1->MaskedText(), "52 16 34.49");
  EXPECT_EQ(f.mapTab->MaskEdit2->MaskedText(), "1 4 16 55. 9");  // shown zeros read as blanks
  EXPECT_EQ(TForm1::TextOf(f.mapTab->Edit3), Ru("Ю"));
  EXPECT_EQ(TForm1::TextOf(f.mapTab->Edit4), Ru("З"));
}

// Which file fails at start decides how much is restored; the polling period
// then stays at its design value for the run.
TEST(SettingsWindow, AFailingFileAtStartRestoresOnlyWhatCameBefore) {
  // The rows follow the order of reading, and each count is what the lists read so far have put
  // into a combo box. The record is read second but applied only after all three lists: with
  // GoogleServers.txt missing, options.dat was readable and recordApplied is still false. Applied
  // earlier, its server index would meet an empty combo box.
  struct Case {
    const char* missing;
    int smsItems, satItems, mapItems;
    bool recordApplied;
  } cases[] = {
      {"toTracker.txt", 0, 0, 0, false},  {"options.dat", 2, 0, 0, false}, {"GoogleServers.txt", 2, 0, 0, false},
      {"MapServers.txt", 2, 2, 0, false}, {"koord.dat", 2, 2, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    TempWorkDir dir;
    TSettingsRecord r = DesignRecord();
    // These values differ from the design ones, so an applied record is visible: 30 against 5 for
    // the period, and 1 against -1 for the server index.
    r.PollPeriod = 30;
    r.SatServerIndex = 1;
    r.CoordFormat = 2;
    StageStartFiles(dir, r, "55.753428\r\n037.612686\r\n!99.999999;1;0\r\n!999.999999;1;0\r\nN\r\nE\r\n");
    std::filesystem::remove(c.missing);
    auto w = StartWindow();
    TForm1& f = *w->form;
    Pump();
    ASSERT_EQ(w->errorBoxes.size(), 1);
    EXPECT_TRUE(w->errorBoxes[0].endsWith('.'));
    EXPECT_EQ(f.mapTab->ComboBox3->count(), c.smsItems);
    EXPECT_EQ(f.settingsTab->ComboBox2->count(), c.satItems);
    EXPECT_EQ(f.settingsTab->ComboBox5->count(), c.mapItems);
    EXPECT_EQ(f.settingsTab->SpinEdit4->Value(), c.recordApplied ? 30 : 5);
    // Holds in the last row too: the spin box already shows 30, but without koord.dat the timer
    // keeps its 5 seconds.
    EXPECT_EQ(f.Timer1->interval(), 5000);
    EXPECT_EQ(f.settingsTab->ComboBox2->currentIndex(), c.recordApplied ? 1 : -1);
    // The notation of the record converted the design fields; koord.dat never arrived.
    EXPECT_EQ(f.mapTab->MaskEdit1->MaskedText(), c.recordApplied ? "     .    " : "  .      ");
  }
}

TEST(SettingsWindow, OutOfRangeValuesAreClampedOrIgnoredByTheControls) {
  TempWorkDir dir;
  // An index outside a list leaves nothing selected, while a number outside its range moves to the
  // nearest limit. Zoom 19 is kept but 20 gives -1; satellite index 2 gives -1 because the staged
  // list has two entries; a period of 2 becomes 5 and 1000 becomes 300.
  struct Case {
    int zoomIndex, satIndex, pollPeriod, coordFormat;
    int expectZoom, expectSat, expectPoll;
  } cases[] = {
      {-1, 2, 2, 0, -1, -1, 5},
      {19, 1, 1000, 4, 19, 1, 300},
      {20, -5, 300, 1, -1, -1, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pollPeriod);
    TSettingsRecord r = DesignRecord();
    r.ZoomIndex = c.zoomIndex;
    r.SatServerIndex = c.satIndex;
    r.PollPeriod = c.pollPeriod;
    r.CoordFormat = c.coordFormat;
    StageStartFiles(dir, r);
    auto w = StartWindow();
    TForm1& f = *w->form;
    Pump();
    EXPECT_TRUE(w->errorBoxes.isEmpty());
    EXPECT_EQ(f.mapTab->ComboBox1->currentIndex(), c.expectZoom);
    if (c.expectZoom < 0) {
      EXPECT_TRUE(f.mapTab->ComboBox1->currentText().isEmpty());
    }
    EXPECT_EQ(f.settingsTab->ComboBox2->currentIndex(), c.expectSat);
    EXPECT_EQ(f.settingsTab->SpinEdit4->Value(), c.expectPoll);
    // Formats 0, 1 and 4 all end with RadioButton1 ticked, so a number without a notation of its
    // own leaves the design choice in place.
    EXPECT_TRUE(f.settingsTab->RadioButton1->isChecked());
  }
}

TEST(SettingsWindow, BothLayerFlagsLeaveOnlyTheStreetMapTicked) {
  TempWorkDir dir;
  TSettingsRecord r = DesignRecord();
  // The record stores two separate flags and can hold both as true, whereas the window ends with
  // one of the two buttons ticked.
  r.SatelliteLayerOn = true;
  r.MapLayerOn = true;
  StageStartFiles(dir, r);
  auto w = StartWindow();
  EXPECT_FALSE(w->form->mapTab->RadioButton4->isChecked());
  EXPECT_TRUE(w->form->mapTab->RadioButton5->isChecked());
}

TEST(SettingsWindow, ShortPositionFileLeavesTheHemispheresEmpty) {
  TempWorkDir dir;
  StageStartFiles(dir, DesignRecord(), "52.276246\r\n104.281969\r\n!99.999999;1;0\r\n!999.999999;1;0\r\n");
  auto w = StartWindow();
  TForm1& f = *w->form;
  Pump();
  EXPECT_TRUE(w->errorBoxes.isEmpty());
  EXPECT_EQ(f.mapTab->MaskEdit1->MaskedText(), "52.276246");
  // The zero inside 104 reads back as a blank, while the latitude has no zeros and comes back
  // unchanged.
  EXPECT_EQ(f.mapTab->MaskEdit2->MaskedText(), "1 4.281969");
  EXPECT_TRUE(f.mapTab->Edit3->text().isEmpty());
  EXPECT_TRUE(f.mapTab->Edit4->text().isEmpty());
}

TEST(SettingsWindow, AFailedSaveAbandonsTheCloseAndKeepsTheOldFile) {
  TempWorkDir dir;
  StageStartFiles(dir, DesignRecord());
  auto w = StartWindow();
  TForm1& f = *w->form;
  Pump();
  // koord.dat cannot be replaced while a folder stands in its place.
  std::filesystem::remove("koord.dat");
  std::filesystem::create_directory("koord.dat");
  f.settingsTab->SpinEdit3->SetValue(7);
  f.Timer1->start();
  EXPECT_FALSE(f.FormClose());
  ASSERT_EQ(w->errorBoxes.size(), 1);
  EXPECT_TRUE(w->errorBoxes[0].contains("koord.dat"));
  EXPECT_FALSE(w->program->phone().ShuttingDown());
  EXPECT_TRUE(f.Timer1->isActive());
  // options.dat came first and was written whole.
  EXPECT_EQ(ReadSettingsFile("options.dat").ComPortNumber, 7);
}

TEST(SettingsWindow, APasswordStoreOutOfReachKeepsThePasswordOutOfTheFile) {
  TempWorkDir dir;
  TSettingsRecord r = DesignRecord();
  r.Password = "s3cret";
  StageStartFiles(dir, r);
  auto w = StartWindow();
  TForm1& f = *w->form;
  Pump();
  // A password found in options.dat still reaches the field at start; it is the close that keeps
  // it from being written again.
  EXPECT_EQ(TForm1::TextOf(f.settingsTab->Edit5), "s3cret");
  ASSERT_TRUE(f.FormClose());
  // Searches the raw bytes as well as the decoded field, so a copy left elsewhere in the record
  // would also be noticed.
  EXPECT_EQ(dir.read("options.dat").find("s3cret"), std::string::npos);
  EXPECT_TRUE(ReadSettingsFile("options.dat").Password.empty());
  EXPECT_NE(f.StatusBar1->PanelText(kMessagePanel), "");  // says the password could not be kept
}
