// The main window's phone handlers: the connect box, the polling timer, the
// phone's new-message indications, the log viewer and the port release at
// close. Sending lives in Form1Send.cpp.
#include <QCheckBox>
#include <QSignalBlocker>
#include <QTimer>

#include "common/Cp1251.h"
#include "common/Workers.h"
#include "phone/ComPort.h"
#include "phone/PhoneLink.h"
#include "phone/SmsLog.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/MapTab.h"
#include "ui/PinDialog.h"
#include "ui/PollWait.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"
#include "ui/WindowPollSink.h"

void TForm1::CheckBox2Click() {
  auto show = [this](const std::string& text) {
    StatusBar1->SetPanelText(kMessagePanel, text);
    StatusBar1->repaint();
  };
  if (!mapTab->CheckBox2->isChecked()) {
    DisconnectPhone(ComPort::Instance(), show);
    Timer1->stop();
    runState.PhoneConnected = false;
    return;
  }
  runState.PhoneConnected = false;
  Timer1->stop();
  // A pass of an earlier connection may still be finishing; it must not
  // exchange alongside the new handshake. The box takes no clicks until the
  // sequence is over.
  mapTab->CheckBox2->setEnabled(false);
  if (!WaitForPollingPass(runState, pollWaitStep)) {
    mapTab->CheckBox2->setEnabled(true);
    show(ToCp1251(QString::fromUtf8("Предыдущий опрос телефона ещё не завершён. Подключитесь снова.")));
    return;
  }
  const int portNumber = settingsTab->SpinEdit3->Value();
  const int baud = settingsTab->SpinEdit6->Value();
  // The sequence waits for the phone more than a second; the window goes on
  // answering meanwhile and shows each step's sentence as it comes.
  const bool started = StartWorker([this, portNumber, baud] {
    const StatusSink shown = [this](const std::string& text) {
      bridge.Run([this, &text] { StatusBar1->SetPanelText(kMessagePanel, text); });
    };
    // A SIM card that waits for its PIN is asked for it in a dialog on the
    // window thread; the PIN goes to the phone and nowhere else.
    const PinRequest askPin = [this](std::string& pin) {
      bool given = false;
      return bridge.Run([this, &pin, &given] { given = AskSimPin(this, pin); }) && given;
    };
    const ConnectOutcome outcome = RunConnectSequence(ComPort::Instance(), portNumber, baud, shown, askPin);
    bridge.Run([this, outcome] { FinishConnect(outcome); });
  });
  if (!started) mapTab->CheckBox2->setEnabled(true);
}

void TForm1::FinishConnect(ConnectOutcome outcome) {
  mapTab->CheckBox2->setEnabled(true);
  if (outcome == ConnectOutcome::kPortUnavailable) {
    // Nothing to disconnect: the box only shows that no port is open, and
    // the sentence on the message line stays.
    const QSignalBlocker quiet(mapTab->CheckBox2);
    mapTab->CheckBox2->setChecked(false);
    return;
  }
  if (outcome != ConnectOutcome::kConnected || !mapTab->CheckBox2->isChecked()) return;
  Timer1->start();
  runState.PhoneConnected = true;
  StartIndicationWatch();
  if (Form2) Form2->ShowAndRaise();
}

void TForm1::Timer1Timer() {
  // A thread that cannot be started leaves this tick without a pass.
  StartWorker([this] { PollThreadProc(*this); });
}

void TForm1::StartIndicationWatch() {
  // The port calls from a thread of its own; the pass is started from the
  // window thread, and not at all once the window is gone.
  ComPort::Instance().WatchIndications([this] { bridge.Post([this] { StartIndicationPass(); }); });
}

void TForm1::StopIndicationWatch() { ComPort::Instance().WatchIndications({}); }

void TForm1::StartIndicationPass() {
  if (!runState.PhoneConnected || runState.LinkClosing || indicationPassRunning.exchange(true)) return;
  if (!StartWorker([this] { IndicationThreadProc(*this); })) indicationPassRunning = false;
}

void TForm1::EndLostLink(const std::string& text) {
  // Unticked meanwhile: the link has ended already, with its own sentence.
  if (!runState.PhoneConnected) return;
  runState.PhoneConnected = false;
  Timer1->stop();
  ClosePhonePort();
  {
    const QSignalBlocker quiet(mapTab->CheckBox2);  // the state only: nothing is left to disconnect
    mapTab->CheckBox2->setChecked(false);
  }
  StatusBar1->SetPanelText(kMessagePanel, text);
}

void TForm1::Button4Click() { shellOpen(QString::fromLatin1(kSmsLogFile), false); }

void TForm1::ClosePhonePort() { ComPort::Instance().ClosePort(); }
