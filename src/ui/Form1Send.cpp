// Button3Click: sending the command in ComboBox3 to the number of the tracker
// chosen beside it (the number field's while there is one tracker). The
// send is a job of the phone service: it waits in the queue while a pass has
// the port, and the window goes on meanwhile; after a while the user is
// asked whether to keep waiting.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/Program.h"
#include "common/Cp1251.h"
#include "phone/TrackerSend.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/StatusBar.h"

void TForm1::FollowSends() {
  sendWait_ = new QTimer(this);
  sendWait_->setSingleShot(true);
  connect(sendWait_, &QTimer::timeout, this, &TForm1::AskAboutWaitingSend);
  PhoneService& phone = program_.phone();
  connect(&phone, &PhoneService::SendStarted, this, [this](uint64_t send) {
    if (send != sendInQueue_) return;
    sendStarted_ = true;
    sendWait_->stop();
    ShowMessage(JournalSource::kPhone, ToCp1251(tr("Отправка СМС…")));
  });
  connect(&phone, &PhoneService::SendFinished, this, [this](uint64_t send, bool) {
    if (send == sendInQueue_) ReleaseAfterSend();
  });
}

void TForm1::Button3Click() {
  // Read once: what is sent and logged is what the fields held at the click,
  // even if they are edited while the command waits for the phone.
  const TrackerCommand command{NumberOfRow(ChosenTrackerRow()), TextOf(mapTab->ComboBox3)};
  const StatusSink show = [this](const std::string& message) { ShowMessage(JournalSource::kPhone, message); };
  if (!MaySendTrackerCommand(command, program_.phone().Connected(), show)) return;
  // From the click until the send has ended, however it ends: Timer1 stands
  // still and the button takes no clicks.
  Timer1->stop();
  mapTab->Button3->setEnabled(false);
  sendStarted_ = false;
  sendInQueue_ = program_.phone().Send(command);
  sendWait_->start(sendWaitFirst_);
}

void TForm1::AskAboutWaitingSend() {
  if (sendInQueue_ == 0 || sendStarted_) return;
  const bool keepWaiting = !hooks_.askKeepWaiting || hooks_.askKeepWaiting();
  // The phone may have taken the command while the question was open.
  if (sendInQueue_ == 0 || sendStarted_) return;
  if (keepWaiting) {
    sendWait_->start(sendWaitAgain_);
    return;
  }
  if (!program_.phone().Withdraw(sendInQueue_)) return;
  ShowMessage(JournalSource::kPhone, ToCp1251(tr("СМС не отправлено.")));
  ReleaseAfterSend();
}

void TForm1::ReleaseAfterSend() {
  sendInQueue_ = 0;
  sendStarted_ = false;
  sendWait_->stop();
  mapTab->Button3->setEnabled(true);
  if (program_.phone().Connected()) Timer1->start();
}
