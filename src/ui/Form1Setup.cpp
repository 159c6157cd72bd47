// Setting Plover up from the window: the tile sources of each layer, the
// options of plover.ini and the serial device beside the port number; and the
// session across runs: the view shown and the phone connected at the last
// close come back at the next start.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <cmath>

#include "app/Program.h"
#include "common/AppConfig.h"
#include "common/Cp1251.h"
#include "common/SessionMemory.h"
#include "coords/CoordText.h"
#include "map/SessionView.h"
#include "map/SourceCheck.h"
#include "shell/FileError.h"
#include "shell/ListFile.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/OptionsDialog.h"
#include "ui/SerialDeviceBox.h"
#include "ui/SettingsTab.h"
#include "ui/SourceBox.h"
#include "ui/SourceListDialog.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"
#include "ui/WindowMapBuild.h"
#include "ui/WindowMapSink.h"

namespace {

constexpr char kIniFile[] = "plover.ini";
constexpr char kSatelliteList[] = "GoogleServers.txt";
constexpr char kMapList[] = "MapServers.txt";
// The zoom box's first choice, for a check before any view could be read.
constexpr int kFallbackCheckLevel = 18;

// The view whose centre tile a source check asks for: the one on show, else
// the one the fields and the zoom box would show.
RememberedView CheckedView(const TForm1& form) {
  if (const std::optional<RememberedView>& shown = form.program().session().shownView) return *shown;
  ViewInputs in = ReadViewPoint(form);
  in.zoom = TForm1::TextOf(form.mapTab->ComboBox1);
  if (const std::optional<RememberedView> typed = ViewOf(in, ViewLayer::kNone)) return *typed;
  RememberedView none;
  none.level = kFallbackCheckLevel;
  return none;
}

// Everything a check reads but the line, as the settings stand now: a check
// asks under the same proxy, contact, versions and cache as a build.
SourceCheckInputs CheckInputs(const TForm1& form, bool satellite) {
  const SettingsTab& tab = *form.settingsTab;
  const Session& session = form.program().session();
  SourceCheckInputs in;
  in.satelliteLayer = satellite;
  in.satelliteVersion = tab.SpinEdit2->Value();
  in.mapVersion = TForm1::TextOf(tab.Edit2);
  in.http = session.SharedHttp();
  in.proxyHost = TForm1::TextOf(tab.Edit1);
  in.proxyPort = tab.SpinEdit1->Value();
  in.tileContact = session.Config().TileContact;
  in.cacheRoot = "sat";
  const RememberedView view = CheckedView(form);
  in.level = view.level;
  CentreTileOf(view.latitude, view.longitude, view.level, in.x, in.y);
  return in;
}

bool SamePoint(const ViewInputs& fields, const RememberedView& view) {
  double lat = 0;
  double lon = 0;
  // Six decimals are what both keep.
  constexpr double kHalfLastDigit = 5e-7;
  return TryParseFloat(fields.latitude, lat) && TryParseFloat(fields.longitude, lon) &&
         std::fabs(lat - view.latitude) < kHalfLastDigit && std::fabs(lon - view.longitude) < kHalfLastDigit;
}

// The remembered view in the fields, the zoom box and the layer buttons.
// Fields that hold its point already (koord.dat keeps them too) stay as they
// are; others take it in the notation the settings tab has chosen.
void PutViewInWindow(TForm1& form, const RememberedView& view) {
  MapTab& tab = *form.mapTab;
  if (!SamePoint(ReadViewPoint(form), view)) {
    tab.MaskEdit1->SetEditMask(kLatMaskDeg);
    tab.MaskEdit2->SetEditMask(kLonMaskDeg);
    tab.MaskEdit1->SetMaskedText(DecimalDegreeText(std::fabs(view.latitude)));
    tab.MaskEdit2->SetMaskedText(DecimalDegreeText(std::fabs(view.longitude)));
    form.SetHemisphereLetters(view.latitude < 0 ? 'S' : 'N', view.longitude < 0 ? 'W' : 'E');
    form.ApplyCoordFormat();
  }
  const int zoom = tab.ComboBox1->findText(QString::number(view.level));
  if (zoom >= 0) tab.ComboBox1->setCurrentIndex(zoom);
  if (view.layer == ViewLayer::kSatellite) TForm1::SetTicked(tab.RadioButton4, true);
  if (view.layer == ViewLayer::kStreetMap) TForm1::SetTicked(tab.RadioButton5, true);
}

QString ProblemsText(const std::vector<std::string>& problems) {
  QStringList lines;
  for (const std::string& problem : problems) lines << FromCp1251(problem);
  return lines.join(u'\n');
}

}  // namespace

void TForm1::FollowSetup() {
  connect(settingsTab->SatSourcesButton, &QPushButton::clicked, this, [this] { OpenSourceList(true); });
  connect(settingsTab->MapSourcesButton, &QPushButton::clicked, this, [this] { OpenSourceList(false); });
  connect(settingsTab->OptionsButton, &QPushButton::clicked, this, &TForm1::OpenOptions);
  connect(settingsTab->PortDevices, &SerialDeviceBox::portChosen, this,
          [this](int, bool, const QString& text) { ShowMessage(JournalSource::kPhone, ToCp1251(text)); });
  // Enter in a coordinate field shows the map there, as «Показать карту» does.
  for (MaskEdit* field : {mapTab->MaskEdit1, mapTab->MaskEdit2})
    connect(field, &QLineEdit::returnPressed, this, &TForm1::Button1Click);
}

void TForm1::OpenSourceList(bool satellite) {
  const char* file = satellite ? kSatelliteList : kMapList;
  QComboBox* box = satellite ? settingsTab->ComboBox2 : settingsTab->ComboBox5;
  Session& session = program_.session();
  SourceCheckSetup setup;
  setup.inputs = CheckInputs(*this, satellite);
  // The session joins the check: closing the editor never waits for a server.
  setup.start = [&session](std::function<void()> job) { return session.StartCheck(std::move(job)); };
  SourceListDialog dialog(QString::fromLatin1(file), satellite ? tr("спутниковые снимки") : tr("карты"),
                          box->currentIndex(), std::move(setup), this);
  dialog.runEditor = [this](SourceEditDialog& editor) { return hooks_.runDialog(editor) == QDialog::Accepted; };
  dialog.showError = [this](const QString& text) { ShowErrorBox(JournalSource::kFiles, text); };
  connect(&dialog, &SourceListDialog::trafficUsed, this, [this](qint64 bytes) { AddToTrafficCounter(*this, bytes); });
  connect(&dialog, &SourceListDialog::saved, this, [this, file, box](int chosen) {
    try {
      FillSourceBox(box, ReadListFile(file));
    } catch (const FileError& e) {
      ShowErrorBox(JournalSource::kFiles, FromCp1251(ErrorBoxText(e)));
      return;
    }
    // The box keeps the source it had chosen, wherever the list moved it.
    SetItemIndex(box, chosen);
    QStringList readAsUtf8 = settingsTab->CodingNoteFiles();
    if (readAsUtf8.removeAll(QString::fromLatin1(file)) > 0) settingsTab->ShowCodingNote(readAsUtf8);
  });
  hooks_.runDialog(dialog);
}

void TForm1::OpenOptions() {
  OptionsDialog dialog(OptionsOf(program_.session().Config()), QString::fromLatin1(kIniFile), this);
  dialog.showError = [this](const QString& text) { ShowErrorBox(JournalSource::kFiles, text); };
  if (hooks_.runDialog(dialog) != QDialog::Accepted) return;
  ApplyOptions(dialog.Options(), dialog.SavedToFile());
}

void TForm1::ApplyOptions(const AppOptions& options, bool saved) {
  Session& session = program_.session();
  const std::string languageBefore = session.Config().Language;
  session.ApplyOptions(options);
  program_.tracker().SetSilenceMinutes(session.Config().ReportSilenceMinutes);
  // Every text of the windows is made as they are built: a new language waits for the next start.
  const bool languageChanged = session.Config().Language != languageBefore;
  QString text;
  if (saved) {
    text = languageChanged ? tr("Параметры сохранены в plover.ini и действуют сразу; язык сменится при следующем запуске программы.")
                           : tr("Параметры сохранены в plover.ini и действуют сразу.");
  } else {
    text = languageChanged ? tr("Параметры действуют до закрытия программы; язык сменится при следующем запуске программы.")
                           : tr("Параметры действуют до закрытия программы.");
  }
  ShowMessage(JournalSource::kFiles, ToCp1251(text));
}

void TForm1::ResumeSession() {
  settingsTab->PortDevices->Start(hooks_.deviceRoots, QDir::currentPath());
  // A start that failed to load its files shows the window as it could be
  // loaded, and goes no further.
  if (startupError_.isEmpty()) {
    const SessionMemory memory = LoadSessionMemory(kIniFile);
    if (memory.view) {
      PutViewInWindow(*this, *memory.view);
      StartMapBuild(*this);
    }
    // The layer the start ticked is no switch of the user's.
    layerSwitched_ = false;
    if (memory.phoneConnected && !mapTab->CheckBox2->isChecked()) {
      // The connect sequence, as the user's tick starts it.
      mapTab->CheckBox2->setChecked(true);
      connectAtStart_ = true;
    }
  }
  // A refused value holds until the file is mended: a box, like every other
  // trouble with a settings file, since the message line is taken at once by
  // what the start does.
  const std::vector<std::string>& problems = program_.session().Config().problems;
  if (!problems.empty()) ShowErrorBox(JournalSource::kFiles, ProblemsText(problems));
}

void TForm1::RememberSession() {
  SessionMemory memory;
  memory.phoneConnected = mapTab->CheckBox2->isChecked();
  memory.view = program_.session().shownView;
  // A run that showed no map forgets none.
  if (!memory.view) memory.view = LoadSessionMemory(kIniFile).view;
  const int error = SaveSessionMemory(kIniFile, memory);
  if (error == 0) return;
  const QString why = FromCp1251(FileError::FromErrno(error, std::string()).what());
  //: %1 is why the file could not be written, %2 the file's full path.
  ShowErrorBox(JournalSource::kFiles, tr("Сеанс не запомнен. %1: %2. При следующем запуске карта последнего вида не "
                                         "будет показана сама, а телефон не будет подключён сам.")
                                          .arg(why, QFileInfo(QString::fromLatin1(kIniFile)).absoluteFilePath()));
}
