// The main window's phone handlers: the connect box, the polling timer, the
// log viewer, and what the window shows of the phone service's jobs. Sending
// lives in Form1Send.cpp.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTime>
#include <QTimer>
#include <utility>

#include "app/Program.h"
#include "common/Cp1251.h"
#include "coords/CoordText.h"
#include "history/HistoryFile.h"
#include "phone/SmsLog.h"
#include "phone/TrackerRouting.h"
#include "shell/TrackerListModel.h"
#include "ui/BigMapLink.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"
#include "ui/WindowMapBuild.h"
#include "ui/WindowMapSink.h"

namespace {

// A report's decimal-degree text in the form the decimal field expects: the
// field fills its segments from the right, so "55.7534" would read 55.007534.
std::string FieldText(const std::string& reportText) {
  double value = 0;
  return TryParseFloat(reportText, value) ? DecimalDegreeText(value) : reportText;
}

}  // namespace

void TForm1::FollowPhone() {
  PhoneService& phone = program_.phone();
  PhoneService::WindowReads reads;
  reads.passSettings = [this] { return ReadPassSettings(); };
  reads.askPin = [this](std::string& pin) { return hooks_.askPin && hooks_.askPin(pin); };
  phone.SetWindowReads(std::move(reads));
  connect(&phone, &PhoneService::StatusShown, this, &TForm1::ShowPhoneStatus);
  connect(&phone, &PhoneService::ReportShown, this, &TForm1::ShowReport);
  connect(&phone, &PhoneService::ConnectFinished, this, &TForm1::FinishConnect);
  connect(&phone, &PhoneService::ModemLost, this, &TForm1::EndLostLink);
}

PassSettings TForm1::ReadPassSettings() const {
  PassSettings settings;
  settings.storage = StorageForIndex(settingsTab->ComboBox4->currentIndex());
  settings.cells = settingsTab->SpinEdit5->Value();
  settings.trackerNumber = TextOf(settingsTab->Edit6);
  // Routed by the list as it is now; the first tracker's number is the
  // field's, also while it is being typed.
  settings.trackers = program_.tracker().List().Addresses();
  settings.trackers[0].number = settings.trackerNumber;
  return settings;
}

void TForm1::CheckBox2Click() {
  PhoneService& phone = program_.phone();
  Timer1->stop();
  connectAtStart_ = false;
  if (!mapTab->CheckBox2->isChecked()) {
    // The port closes once the exchange in flight has its answer; the
    // service then says so.
    mapTab->CheckBox2->setEnabled(true);
    phone.Disconnect();
    return;
  }
  // The box takes no clicks until the sequence is over. A pass of an earlier
  // connection still finishing comes first in the service's queue.
  mapTab->CheckBox2->setEnabled(false);
  phone.Connect(settingsTab->SpinEdit3->Value(), settingsTab->SpinEdit6->Value());
}

void TForm1::FinishConnect(ConnectOutcome outcome) {
  mapTab->CheckBox2->setEnabled(true);
  if (std::exchange(connectAtStart_, false) && outcome != ConnectOutcome::kConnected) {
    // The user did not tick the box in this run: the line says where the attempt came from.
    ShowMessage(JournalSource::kPhone,
                ToCp1251(tr("При запуске: %1").arg(FromCp1251(StatusBar1->PanelText(kMessagePanel)))));
  }
  if (outcome == ConnectOutcome::kPortUnavailable) {
    // Nothing to disconnect: the box only shows that no port is open, and
    // the sentence on the message line stays.
    const QSignalBlocker quiet(mapTab->CheckBox2);
    mapTab->CheckBox2->setChecked(false);
    return;
  }
  if (outcome != ConnectOutcome::kConnected || !mapTab->CheckBox2->isChecked()) return;
  Timer1->start();
  if (history_) history_->ShowAndRaise();
}

void TForm1::Timer1Timer() {
  // Every tick shows its time, also when the pass goes no further; a pass
  // already waiting for the port is not queued twice.
  StatusBar1->SetPanelText(kTickPanel, HistoryTimeText(QLocale::system(), QTime::currentTime()));
  program_.phone().QueueTimerPass();
}

void TForm1::ShowPhoneStatus(const std::string& text) { ShowMessage(JournalSource::kPhone, text); }

void TForm1::ShowReport(const ShownReport& report) {
  // The history line is the tracker state's, which adds it next, with the
  // report's times.
  const TrackerListModel& list = program_.tracker().List();
  const std::string id = ReportTrackerId(report);
  const int row = list.RowOf(id);
  if (row < 0) {
    // Its tracker left the list while the report was on its way: it is
    // taken as a stranger's message. SMS.txt holds it.
    ShowMessage(JournalSource::kPhone, ReportOfRemovedTrackerText(report.status));
    return;
  }
  // With several trackers the message line says whose report it is.
  const std::string whose = list.rowCount() > 1 ? Ru("«") + ToCp1251(list.At(row).name) + Ru("»: ") : std::string();
  ShowMessage(JournalSource::kPhone, whose + report.status);
  // Pinned to another tracker: the report is drawn where it is, and the
  // fields and the view stay.
  if (!MapFollows(id)) return;
  SetTicked(settingsTab->RadioButton1, true);
  ApplyCoordFormat();
  // The letters come first: the map build reads them with the fields.
  SetHemisphereLetters(report.hemispheres.lat, report.hemispheres.lon);
  mapTab->MaskEdit1->SetMaskedText(FieldText(report.lat));
  mapTab->MaskEdit2->SetMaskedText(FieldText(report.lon));
  program_.session().lastKnownPoint = report.currentFix ? std::string() : PointText(ReadViewPoint(*this));
  // A new position means a new view around it; the pass has gone on meanwhile.
  StartMapBuild(*this);
  // The large window moves there too, unless the user moved it a moment ago.
  bigMap_->FollowReport(report.currentFix ? MarkerKind::kNormal : MarkerKind::kLastKnown);
}

void TForm1::EndLostLink(const std::string& text) {
  Timer1->stop();
  {
    const QSignalBlocker quiet(mapTab->CheckBox2);  // the state only: nothing is left to disconnect
    mapTab->CheckBox2->setChecked(false);
  }
  mapTab->CheckBox2->setEnabled(true);
  ShowMessage(JournalSource::kPhone, text);
}

void TForm1::Button4Click() { hooks_.shellOpen(QString::fromLatin1(kSmsLogFile), false); }
