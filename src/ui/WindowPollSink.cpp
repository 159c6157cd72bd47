#include "ui/WindowPollSink.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <chrono>
#include <thread>

#include "common/Workers.h"
#include "coords/CoordText.h"
#include "phone/ComPort.h"
#include "phone/IndicationPass.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"
#include "ui/TrackReport.h"
#include "ui/WindowMapBuild.h"
#include "ui/WindowMapSink.h"

namespace {

constexpr std::chrono::milliseconds kSendWaitStep{10};

// A report's decimal-degree text in the form the decimal field expects: the
// field fills its segments from the right, so "55.7534" would read 55.007534.
std::string FieldText(const std::string& reportText) {
  double value = 0;
  return TryParseFloat(reportText, value) ? DecimalDegreeText(value) : reportText;
}

}  // namespace

bool WindowPollSink::ShowTickTime(const std::string& text) {
  return form_.bridge.Run([this, &text] { form_.StatusBar1->SetPanelText(kTickPanel, text); });
}

bool WindowPollSink::ReadSettings(PassSettings& settings) {
  // The sender checks that no pass holds the port and then talks to the phone
  // from a worker of its own: a pass that took the port just after that
  // waits here, before its first exchange, until the send is over.
  while (true) {
    bool sending = false;
    const bool ran = form_.bridge.Run([this, &settings, &sending] {
      sending = form_.sendInFlight;
      if (sending) return;
      settings.storage = StorageForIndex(form_.settingsTab->ComboBox4->currentIndex());
      settings.cells = form_.settingsTab->SpinEdit5->Value();
      settings.trackerNumber = TForm1::TextOf(form_.settingsTab->Edit6);
    });
    if (!ran) return false;
    if (!sending) return true;
    if (form_.runState.LinkClosing) return false;
    std::this_thread::sleep_for(kSendWaitStep);
  }
}

bool WindowPollSink::ShowStatus(const std::string& text) {
  return form_.bridge.Run([this, &text] { form_.StatusBar1->SetPanelText(kMessagePanel, text); });
}

bool WindowPollSink::ShowReport(const ShownReport& report) {
  const std::string lat = FieldText(report.lat);
  const std::string lon = FieldText(report.lon);
  const bool shown = form_.bridge.Run([&] {
    if (form_.Form2) form_.Form2->AddHistoryLine(report.historyLat, report.historyLon, report.historyExtra);
    form_.StatusBar1->SetPanelText(kMessagePanel, report.status);
    TForm1::SetTicked(form_.settingsTab->RadioButton1, true);
    form_.ApplyCoordFormat();
    // The letters come first: the map build reads them with the fields.
    form_.SetHemisphereLetters(report.hemispheres.lat, report.hemispheres.lon);
    form_.mapTab->MaskEdit1->SetMaskedText(lat);
    form_.mapTab->MaskEdit2->SetMaskedText(lon);
    form_.lastKnownPoint = report.currentFix ? std::string() : PointText(ReadViewPoint(form_));
  });
  if (!shown) return false;
  double signedLat = 0;
  double signedLon = 0;
  if (TryParseFloat(report.historyLat, signedLat) && TryParseFloat(report.historyLon, signedLon) &&
      !ShowTrackReport(form_, signedLat, signedLon, report.historyExtra, report.currentFix, report.smsTimeStamp)) {
    return false;
  }
  // A new position means a new view around it. A slow tile server must not
  // hold up the reading of the next message, so the window starts the build
  // once the fields hold the position, and the pass goes on. A closing
  // window starts no map.
  form_.bridge.Post([&form = form_] {
    if (!form.runState.LinkClosing) StartWorker([&form] { MapThreadProc(form); });
  });
  return true;
}

bool WindowPollSink::WindowGone() { return form_.bridge.IsClosed(); }

bool WindowPollSink::ModemLost(const std::string& text) {
  return form_.bridge.Run([this, &text] { form_.EndLostLink(text); });
}

void PollThreadProc(TForm1& form) {
  WindowPollSink sink(form);
  RunPollingPass(ComPort::Instance(), form.runState, sink, form.seenMessages);
}

void IndicationThreadProc(TForm1& form) {
  WindowPollSink sink(form);
  ModemPort& port = ComPort::Instance();
  while (true) {
    RunIndicationPass(port, form.runState, sink, form.seenMessages);
    form.indicationPassRunning = false;
    // An indication set aside after the pass took its last ones found the
    // pass still running and started none.
    if (sink.WindowGone() || !form.runState.PhoneConnected || form.runState.LinkClosing) return;
    if (!port.HasIndications() || form.indicationPassRunning.exchange(true)) return;
  }
}
