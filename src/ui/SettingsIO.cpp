// Moving the settings controls and the coordinate fields to and from their
// files. The record is applied only after every file of the load has been
// read, so a failing file leaves the controls (but the lists) as designed.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>

#include "common/Cp1251.h"
#include "coords/CoordText.h"
#include "ui/MaskEdit.h"
#include "ui/Form1.h"
#include "shell/ListFile.h"
#include "shell/PasswordStore.h"
#include "shell/PositionFile.h"
#include "shell/SettingsRecord.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"

namespace {

const char kOptionsFile[] = "options.dat";
const char kPositionFile[] = "koord.dat";

// A locked keyring may wait on an unlock dialog; the window must not.
constexpr std::chrono::milliseconds kPasswordStoreTimeout{3000};

// Replaces the items only: a fixed list is left with no selection, and the
// text of an editable box stays what it was.
void LoadList(QComboBox* box, const std::string& path) {
  QStringList items;
  for (const std::string& line : ReadListFile(path)) items << FromCp1251(line);
  const QString text = box->currentText();
  box->clear();
  box->addItems(items);
  box->setCurrentIndex(-1);
  if (box->isEditable()) box->setEditText(text);
}


}  // namespace

void TForm1::LoadSettings() {
  LoadList(ComboBox3, "toTracker.txt");
  const TSettingsRecord r = ReadSettingsFile(kOptionsFile);
  LoadList(ComboBox2, "GoogleServers.txt");
  LoadList(ComboBox5, "MapServers.txt");

  SetItemIndex(ComboBox1, r.ZoomIndex);
  ComboBox3->setEditText(FromCp1251(r.SmsText));
  Edit1->setText(FromCp1251(r.ProxyIp));
  SpinEdit1->SetValue(r.ProxyPort);
  SetItemIndex(ComboBox2, r.SatServerIndex);
  SpinEdit2->SetValue(r.SatVersion);
  CheckBox3->setChecked(r.UseCache);
  SpinEdit3->SetValue(r.ComPortNumber);
  SpinEdit4->SetValue(r.PollPeriod);
  SpinEdit5->SetValue(r.SmsCellCount);
  SpinEdit6->SetValue(r.BaudRate);
  Edit6->setText(FromCp1251(r.TrackerPhone));
  Edit5->setText(FromCp1251(LoadPassword(r.Password)));
  CheckBox1->setChecked(r.AddressLookupOn);
  CheckBox4->setChecked(r.MouseCoordsOn);
  if (r.CoordFormat == 1) SetTicked(RadioButton1, true);
  if (r.CoordFormat == 2) SetTicked(RadioButton2, true);
  if (r.CoordFormat == 3) SetTicked(RadioButton3, true);
  SetItemIndex(ComboBox4, r.SmsStorageIndex);
  // The satellite button first: when both are set, the street map wins.
  SetTicked(RadioButton4, r.SatelliteLayerOn);
  SetTicked(RadioButton5, r.MapLayerOn);
  SetItemIndex(ComboBox5, r.MapServerIndex);
  Edit2->setText(FromCp1251(r.MapVersion));
  CheckBox5->setChecked(r.DeveloperSiteOn);
}

// A password still in the record comes from a file written before the store
// was used; it is taken from there once and moves to the store at close.
std::string TForm1::LoadPassword(const std::string& fromRecord) {
  if (!fromRecord.empty()) return fromRecord;
  PasswordStore store;
  std::optional<std::string> stored = store.Load(kPasswordStoreTimeout);
  if (stored) return *stored;
  // A desktop without a secret store is normal and says nothing; a store that
  // is there but does not answer may be holding the password back.
  if (store.LastStatus() == PasswordStoreStatus::TimedOut)
    StatusBar1->SetPanelText(kMessagePanel, Ru("Не удалось прочитать пароль из хранилища паролей."));
  return {};
}

// The password never goes to options.dat. When the store cannot take it, it
// lives for this run only.
void TForm1::SavePassword(const std::string& password) {
  PasswordStore store;
  const bool saved = password.empty() ? store.Remove(kPasswordStoreTimeout)
                                      : store.Save(password, kPasswordStoreTimeout);
  if (!saved)
    StatusBar1->SetPanelText(kMessagePanel, Ru("Не удалось сохранить пароль: хранилище паролей недоступно. "
                                           "Пароль действует до закрытия программы."));
}

void TForm1::SaveSettings() {
  TSettingsRecord r;
  r.ZoomIndex = ComboBox1->currentIndex();
  r.SmsText = TextOf(ComboBox3);
  r.ProxyIp = TextOf(Edit1);
  r.ProxyPort = SpinEdit1->Value();
  r.SatServerIndex = ComboBox2->currentIndex();
  r.SatVersion = SpinEdit2->Value();
  r.UseCache = CheckBox3->isChecked();
  r.ComPortNumber = SpinEdit3->Value();
  r.PollPeriod = SpinEdit4->Value();
  r.SmsCellCount = SpinEdit5->Value();
  r.BaudRate = SpinEdit6->Value();
  r.TrackerPhone = TextOf(Edit6);
  r.Password.clear();
  r.AddressLookupOn = CheckBox1->isChecked();
  r.MouseCoordsOn = CheckBox4->isChecked();
  r.CoordFormat = RadioButton1->isChecked() ? 1 : RadioButton2->isChecked() ? 2 : 3;
  r.SmsStorageIndex = ComboBox4->currentIndex();
  r.SatelliteLayerOn = RadioButton4->isChecked();
  r.MapLayerOn = RadioButton5->isChecked();
  r.MapServerIndex = ComboBox5->currentIndex();
  r.MapVersion = TextOf(Edit2);
  r.DeveloperSiteOn = CheckBox5->isChecked();
  SavePassword(TextOf(Edit5));
  WriteSettingsFile(kOptionsFile, r);
}

void TForm1::LoadPosition() {
  const PositionLines p = ReadPositionFile(kPositionFile);
  MaskEdit1->SetEditMask(p.LatitudeMask);
  MaskEdit2->SetEditMask(p.LongitudeMask);
  MaskEdit1->SetMaskedText(p.LatitudeText);
  MaskEdit2->SetMaskedText(p.LongitudeText);
  Edit3->setText(FromCp1251(p.LatitudeHemisphere));
  Edit4->setText(FromCp1251(p.LongitudeHemisphere));
}

void TForm1::SavePosition() {
  PositionLines p;
  p.LatitudeMask = MaskEdit1->EditMask();
  p.LongitudeMask = MaskEdit2->EditMask();
  p.LatitudeText = NormalizeMaskedText(MaskEdit1->MaskedText(), p.LatitudeMask);
  p.LongitudeText = NormalizeMaskedText(MaskEdit2->MaskedText(), p.LongitudeMask);
  p.LatitudeHemisphere = TextOf(Edit3);
  p.LongitudeHemisphere = TextOf(Edit4);
  WritePositionFile(kPositionFile, p);
}
