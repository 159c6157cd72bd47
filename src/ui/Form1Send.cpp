// Button3Click: sending the command in ComboBox3 to the tracker's number.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "common/Cp1251.h"
#include "phone/ComPort.h"
#include "phone/TrackerSend.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/PollWait.h"
#include "ui/SettingsTab.h"
#include "ui/StatusBar.h"

namespace {

// Timer1 runs again and the button takes clicks again however the send ends.
class SendHold {
 public:
  explicit SendHold(TForm1& form) : form_(form) {
    form_.Timer1->stop();
    form_.mapTab->Button3->setEnabled(false);
  }
  ~SendHold() {
    form_.mapTab->Button3->setEnabled(true);
    form_.Timer1->start();
  }
  SendHold(const SendHold&) = delete;
  SendHold& operator=(const SendHold&) = delete;

 private:
  TForm1& form_;
};

TrackerCommand CommandInFields(const TForm1& form) {
  return {TForm1::TextOf(form.settingsTab->Edit6), TForm1::TextOf(form.mapTab->ComboBox3)};
}

}  // namespace

void TForm1::Button3Click() {
  // Read once: what is sent and logged is what the fields held at the click,
  // even if they are edited during the wait for a pass.
  const TrackerCommand command = CommandInFields(*this);
  const StatusSink show = [this](const std::string& message) { StatusBar1->SetPanelText(kMessagePanel, message); };
  if (!MaySendTrackerCommand(command, runState.PhoneConnected, show)) return;
  SendHold hold(*this);
  // A pass that got PollBusy before the timer stopped owns the port until it
  // ends; the window keeps handling events meanwhile.
  if (!WaitForPollingPass(runState, pollWaitStep, askKeepWaiting)) {
    show(Ru("СМС не отправлено."));
    return;
  }
  SendTrackerCommand(ComPort::Instance(), command, show);
}
