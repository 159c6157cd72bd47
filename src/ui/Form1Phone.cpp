// The main window's phone handlers: the connect box, the polling timer, the
// log viewer and the port release at close. Sending lives in Form1Send.cpp.
#include <QCheckBox>
#include <QTimer>

#include "common/Cp1251.h"
#include "common/Workers.h"
#include "phone/ComPort.h"
#include "phone/PhoneLink.h"
#include "phone/SmsLog.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/MapTab.h"
#include "ui/PollWait.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"
#include "ui/WindowPollSink.h"

void TForm1::CheckBox2Click() {
  // The sequence blocks the window thread; each step's sentence is painted at
  // once so the user sees how far it got.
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
  // exchange alongside the new handshake. The box takes no clicks meanwhile.
  mapTab->CheckBox2->setEnabled(false);
  const bool idle = WaitForPollingPass(runState, pollWaitStep);
  mapTab->CheckBox2->setEnabled(true);
  if (!idle) {
    show(ToCp1251(QString::fromUtf8("Предыдущий опрос телефона ещё не завершён. Подключитесь снова.")));
    return;
  }
  if (!ConnectPhone(ComPort::Instance(), settingsTab->SpinEdit3->Value(), settingsTab->SpinEdit6->Value(), show))
    return;
  Timer1->start();
  runState.PhoneConnected = true;
  if (Form2) Form2->ShowAndRaise();
}

void TForm1::Timer1Timer() {
  // A thread that cannot be started leaves this tick without a pass.
  StartWorker([this] { PollThreadProc(*this); });
}

void TForm1::Button4Click() { shellOpen(QString::fromLatin1(kSmsLogFile), false); }

void TForm1::ClosePhonePort() { ComPort::Instance().ClosePort(); }
