// Moving the settings controls and the coordinate fields to and from their
// files. The record is applied only after every file of the load has been
// read, so a failing file leaves the controls (but the lists) as designed.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>

#include "common/Cp1251.h"
#include "coords/CoordText.h"
#include "shell/ListFile.h"
#include "shell/PasswordStore.h"
#include "shell/PositionFile.h"
#include "shell/SettingsRecord.h"
#include "ui/Form1.h"
#include "ui/HemisphereLetters.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"
#include "ui/SourceBox.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"

namespace {

const char kOptionsFile[] = "options.dat";
const char kPositionFile[] = "koord.dat";

// A locked keyring may wait on an unlock dialog; the window must not.
constexpr std::chrono::milliseconds kPasswordStoreTimeout{3000};
// At close the window waits, still shown, for as long as a user takes to
// answer the keyring's unlock dialog.
constexpr std::chrono::milliseconds kClosePasswordTimeout{60000};

// Replaces the items only: a fixed list is left with no selection, and the
// text of an editable box stays what it was.
void LoadList(QComboBox* box, const std::vector<std::string>& lines) {
  QStringList items;
  for (const std::string& line : lines) items << FromCp1251(line);
  const QString text = box->currentText();
  box->clear();
  box->addItems(items);
  box->setCurrentIndex(-1);
  if (box->isEditable()) box->setEditText(text);
}

// fromFile: the password came from an old options.dat; otherwise it was typed
// in this run and the store did not take it.
QString KeepPasswordQuestion(bool fromFile) {
  const QString why =
      fromFile ? TForm1::tr("Хранилище паролей недоступно, и пароль службы адресов, прочитанный из старого файла "
                            "options.dat, некуда сохранить надёжно.")
               : TForm1::tr("Хранилище паролей не приняло пароль службы адресов, и его некуда сохранить надёжно.");
  //: The two choices are the captions of the box's buttons «Хранить в options.dat» and «Только до закрытия».
  const QString choices = TForm1::tr(
      "«Хранить в options.dat» — пароль останется в этом файле открытым текстом, как раньше: "
      "его прочтёт любой, кто откроет файл.\n"
      "«Только до закрытия» — пароль в файл не пишется и после закрытия программы будет забыт.");
  return why + QStringLiteral("\n\n") + choices;
}

}  // namespace

void TForm1::LoadListItems(QComboBox* box, const std::string& path) { LoadList(box, ReadListFileText(path).lines); }

void TForm1::LoadSettings() {
  // A list another program saved as UTF-8 reads as its author wrote it; the
  // settings tab says so once, whatever step fails later.
  QStringList readAsUtf8;
  auto read = [this, &readAsUtf8](const char* path) {
    ListFileText text = ReadListFileText(path);
    if (text.readAsUtf8) {
      readAsUtf8 << QString::fromLatin1(path);
      settingsTab->ShowCodingNote(readAsUtf8);
    }
    return std::move(text.lines);
  };
  LoadList(mapTab->ComboBox3, read("toTracker.txt"));
  const TSettingsRecord r = ReadSettingsFile(kOptionsFile);
  FillSourceBox(settingsTab->ComboBox2, read("GoogleServers.txt"));
  FillSourceBox(settingsTab->ComboBox5, read("MapServers.txt"));

  SetItemIndex(mapTab->ComboBox1, r.ZoomIndex);
  mapTab->ComboBox3->setEditText(FromCp1251(r.SmsText));
  settingsTab->Edit1->setText(FromCp1251(r.ProxyIp));
  settingsTab->SpinEdit1->SetValue(r.ProxyPort);
  SetItemIndex(settingsTab->ComboBox2, r.SatServerIndex);
  settingsTab->SpinEdit2->SetValue(r.SatVersion);
  settingsTab->CheckBox3->setChecked(r.UseCache);
  settingsTab->SpinEdit3->SetValue(r.ComPortNumber);
  settingsTab->SpinEdit4->SetValue(r.PollPeriod);
  settingsTab->SpinEdit5->SetValue(r.SmsCellCount);
  settingsTab->SpinEdit6->SetValue(r.BaudRate);
  settingsTab->Edit6->setText(FromCp1251(r.TrackerPhone));
  settingsTab->Edit5->setText(FromCp1251(LoadPassword(r.Password)));
  settingsTab->CheckBox1->setChecked(r.AddressLookupOn);
  settingsTab->CheckBox4->setChecked(r.MouseCoordsOn);
  if (r.CoordFormat == 1) SetTicked(settingsTab->RadioButton1, true);
  if (r.CoordFormat == 2) SetTicked(settingsTab->RadioButton2, true);
  if (r.CoordFormat == 3) SetTicked(settingsTab->RadioButton3, true);
  SetItemIndex(settingsTab->ComboBox4, r.SmsStorageIndex);
  // The satellite button first: when both are set, the street map wins.
  SetTicked(mapTab->RadioButton4, r.SatelliteLayerOn);
  SetTicked(mapTab->RadioButton5, r.MapLayerOn);
  SetItemIndex(settingsTab->ComboBox5, r.MapServerIndex);
  settingsTab->Edit2->setText(FromCp1251(r.MapVersion));
  settingsTab->CheckBox5->setChecked(r.DeveloperSiteOn);
}

// A password still in the record comes from a file written before the store
// was used; it is taken from there once and moves to the store at close. One
// in the store is read once the window shows: a keyring that is slow to
// answer, or waits on an unlock dialog, must not hold the window back.
std::string TForm1::LoadPassword(const std::string& fromRecord) {
  passwordFromFile_ = !fromRecord.empty();
  if (passwordFromFile_) return fromRecord;
  QTimer::singleShot(0, this, [this] { LoadStoredPassword(); });
  return {};
}

void TForm1::LoadStoredPassword() {
  PasswordStore().LoadLater(
      kPasswordStoreTimeout, this, [this](PasswordStoreStatus status, const std::optional<std::string>& stored) {
        // Found or surely not there: what the field holds now is what the store holds.
        storedPassword_ = stored.value_or(std::string());
        passwordKnown_ = status == PasswordStoreStatus::Ok || status == PasswordStoreStatus::NotFound;
        // A password typed meanwhile is the user's; it stays.
        if (stored && settingsTab->Edit5->text().isEmpty()) settingsTab->Edit5->setText(FromCp1251(*stored));
        // A desktop without a secret store is normal and says nothing; a store
        // that is there but does not answer may be holding the password back.
        if (status == PasswordStoreStatus::TimedOut)
          ShowMessage(JournalSource::kFiles, ToCp1251(tr("Не удалось прочитать пароль из хранилища паролей.")));
      });
}

// A password typed into the field goes to the store at once, so that the
// close has nothing to ask the keyring, and a store that cannot take it is
// said while the user still looks at the field.
void TForm1::StoreEnteredPassword() {
  const std::string entered = TextOf(settingsTab->Edit5);
  if (passwordFromFile_ || (passwordKnown_ && entered == storedPassword_)) return;
  const auto keep = [this, entered](PasswordStoreStatus status, const std::optional<std::string>&) {
    if (status == PasswordStoreStatus::Ok || (entered.empty() && status == PasswordStoreStatus::NotFound)) {
      storedPassword_ = entered;
      passwordKnown_ = true;
      return;
    }
    ShowMessage(JournalSource::kFiles, ToCp1251(tr("Не удалось сохранить пароль: хранилище паролей недоступно. "
                                                   "Пароль действует до закрытия программы.")));
  };
  if (entered.empty()) {
    // Removing is quick where it is done at all; the close does it otherwise.
    return;
  }
  PasswordStore().SaveLater(entered, kPasswordStoreTimeout, this, keep);
}

// The password goes to options.dat only at the user's word. When the store
// cannot take it, the user is asked whether it lives for this run only or
// stays in options.dat, since it would otherwise be gone for good. A password
// the store holds already is not asked of it again, and one that was never
// read from it (the store did not answer) is left as it is there.
bool TForm1::SavePassword(const std::string& password) {
  if (!passwordFromFile_ && (!passwordKnown_ ? password.empty() : password == storedPassword_)) return false;
  // Asked while the window is still there, for as long as the store's own
  // unlock dialog may need, so its answer is never raced by the close.
  ShowMessage(JournalSource::kFiles, ToCp1251(tr("Пароль сохраняется в хранилище паролей…")));
  PasswordStore store;
  const bool saved =
      password.empty() ? store.Remove(kClosePasswordTimeout) : store.Save(password, kClosePasswordTimeout);
  ShowMessage(JournalSource::kFiles, std::string());
  if (saved) return false;
  if (!password.empty() && hooks_.askKeepPasswordInFile &&
      hooks_.askKeepPasswordInFile(KeepPasswordQuestion(passwordFromFile_)))
    return true;
  ShowMessage(JournalSource::kFiles, ToCp1251(tr("Не удалось сохранить пароль: хранилище паролей недоступно. "
                                                 "Пароль действует до закрытия программы.")));
  return false;
}

void TForm1::SaveSettings() {
  TSettingsRecord r;
  r.ZoomIndex = mapTab->ComboBox1->currentIndex();
  r.SmsText = TextOf(mapTab->ComboBox3);
  r.ProxyIp = TextOf(settingsTab->Edit1);
  r.ProxyPort = settingsTab->SpinEdit1->Value();
  r.SatServerIndex = settingsTab->ComboBox2->currentIndex();
  r.SatVersion = settingsTab->SpinEdit2->Value();
  r.UseCache = settingsTab->CheckBox3->isChecked();
  r.ComPortNumber = settingsTab->SpinEdit3->Value();
  r.PollPeriod = settingsTab->SpinEdit4->Value();
  r.SmsCellCount = settingsTab->SpinEdit5->Value();
  r.BaudRate = settingsTab->SpinEdit6->Value();
  r.TrackerPhone = TextOf(settingsTab->Edit6);
  r.Password.clear();
  r.AddressLookupOn = settingsTab->CheckBox1->isChecked();
  r.MouseCoordsOn = settingsTab->CheckBox4->isChecked();
  r.CoordFormat = settingsTab->RadioButton1->isChecked() ? 1 : settingsTab->RadioButton2->isChecked() ? 2 : 3;
  r.SmsStorageIndex = settingsTab->ComboBox4->currentIndex();
  r.SatelliteLayerOn = mapTab->RadioButton4->isChecked();
  r.MapLayerOn = mapTab->RadioButton5->isChecked();
  r.MapServerIndex = settingsTab->ComboBox5->currentIndex();
  r.MapVersion = TextOf(settingsTab->Edit2);
  r.DeveloperSiteOn = settingsTab->CheckBox5->isChecked();
  const bool passwordInFile = SavePassword(TextOf(settingsTab->Edit5));
  if (passwordInFile) r.Password = TextOf(settingsTab->Edit5);
  // Written the user's alone from its first byte, password or not.
  WriteSettingsFile(kOptionsFile, r);
}

void TForm1::LoadPosition() {
  const PositionLines p = ReadPositionFile(kPositionFile);
  mapTab->MaskEdit1->SetEditMask(p.LatitudeMask);
  mapTab->MaskEdit2->SetEditMask(p.LongitudeMask);
  mapTab->MaskEdit1->SetMaskedText(p.LatitudeText);
  mapTab->MaskEdit2->SetMaskedText(p.LongitudeText);
  mapTab->Edit3->setText(ShownHemisphere(p.LatitudeHemisphere));
  mapTab->Edit4->setText(ShownHemisphere(p.LongitudeHemisphere));
}

void TForm1::SavePosition() {
  PositionLines p;
  p.LatitudeMask = mapTab->MaskEdit1->EditMask();
  p.LongitudeMask = mapTab->MaskEdit2->EditMask();
  p.LatitudeText = NormalizeMaskedText(mapTab->MaskEdit1->MaskedText(), p.LatitudeMask);
  p.LongitudeText = NormalizeMaskedText(mapTab->MaskEdit2->MaskedText(), p.LongitudeMask);
  // koord.dat keeps the Russian letters whatever the language shown.
  p.LatitudeHemisphere = StoredHemisphere(mapTab->Edit3->text());
  p.LongitudeHemisphere = StoredHemisphere(mapTab->Edit4->text());
  WritePositionFile(kPositionFile, p);
}
