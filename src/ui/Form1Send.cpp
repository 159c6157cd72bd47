// Button3Click: sending the command in ComboBox3 to the tracker's number.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "common/Cp1251.h"
#include "common/Workers.h"
#include "phone/ComPort.h"
#include "phone/TrackerSend.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/PollWait.h"
#include "ui/SettingsTab.h"
#include "ui/StatusBar.h"

namespace {

// From the click until the send has ended, however it ends: Timer1 stands
// still and the button takes no clicks.
void HoldForSend(TForm1& form) {
  form.Timer1->stop();
  form.mapTab->Button3->setEnabled(false);
}

void ReleaseAfterSend(TForm1& form) {
  form.mapTab->Button3->setEnabled(true);
  if (form.runState.PhoneConnected) form.Timer1->start();
}

TrackerCommand CommandInFields(const TForm1& form) {
  return {TForm1::TextOf(form.settingsTab->Edit6), TForm1::TextOf(form.mapTab->ComboBox3)};
}

// On a worker: the phone may take up to a minute to answer the text.
void SendThreadProc(TForm1& form, const TrackerCommand& command, const SendOptions& options) {
  const StatusSink show = [&form](const std::string& text) {
    form.bridge.Run([&form, &text] { form.StatusBar1->SetPanelText(kMessagePanel, text); });
  };
  SendTrackerCommand(ComPort::Instance(), command, show, options);
  form.bridge.Run([&form] {
    form.sendInFlight = false;
    ReleaseAfterSend(form);
  });
}

}  // namespace

void TForm1::Button3Click() {
  // Read once: what is sent and logged is what the fields held at the click,
  // even if they are edited during the wait for a pass.
  const TrackerCommand command = CommandInFields(*this);
  const StatusSink show = [this](const std::string& message) { StatusBar1->SetPanelText(kMessagePanel, message); };
  if (!MaySendTrackerCommand(command, runState.PhoneConnected, show)) return;
  HoldForSend(*this);
  // A pass that got PollBusy before the timer stopped owns the port until it
  // ends; the window keeps handling events meanwhile.
  if (!WaitForPollingPass(runState, pollWaitStep, askKeepWaiting)) {
    show(Ru("СМС не отправлено."));
    ReleaseAfterSend(*this);
    return;
  }
  sendInFlight = true;
  show(Ru("Отправка СМС…"));
  SendOptions options;
  options.answerBound = smsAnswerBound;
  if (!StartWorker([this, command, options] { SendThreadProc(*this, command, options); })) {
    sendInFlight = false;
    show(Ru("СМС не отправлено."));
    ReleaseAfterSend(*this);
  }
}
