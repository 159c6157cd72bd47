// Button3Click: sending the command in ComboBox3 to the tracker's number.
#include "phone/TrackerSend.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "common/Cp1251.h"
#include "common/TrackerNumber.h"
#include "history/HistoryFile.h"
#include "phone/ComPort.h"
#include "phone/PhoneLink.h"
#include "phone/SMSUnit.h"
#include "phone/SmsLog.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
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

}  // namespace

bool HasRefusedLetter(const std::string& text) {
  static const std::string refused = Ru("ёйцукенгшщзхъфывапролджэячсмитьбюЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ");
  return text.find_first_of(refused) != std::string::npos;
}

std::string SentDateTimeText(const QLocale& locale, const QDateTime& when) {
  std::string text = ToCp1251(locale.toString(when.date(), QLocale::ShortFormat));
  if (when.time() != QTime(0, 0)) text += " " + HistoryTimeText(locale, when.time());
  return text;
}

void TForm1::Button3Click() {
  const std::string number = TextOf(settingsTab->Edit6);
  const std::string text = TextOf(mapTab->ComboBox3);
  auto show = [this](const std::string& message) { StatusBar1->SetPanelText(kMessagePanel, message); };
  if (!TrackerNumberEntered(number)) {
    show(Ru("Не введен номер телефона трекера (см. Настройки)"));
    return;
  }
  if (text.empty()) {
    show(Ru("Не введен текст СМС."));
    return;
  }
  if (HasRefusedLetter(text)) {
    show(Ru("Допускаются только латинские буквы в тексте СМС."));
    return;
  }
  if (!runState.PhoneConnected) {
    show(Ru("Не подключен телефон к порту компьютера."));
    return;
  }
  SendHold hold(*this);
  // A pass that got PollBusy before the timer stopped owns the port until it
  // ends; the window keeps handling events meanwhile.
  for (int turn = 1; runState.PollBusy; ++turn) {
    QApplication::processEvents();
    QThread::msleep(static_cast<unsigned long>(pollWaitStep.count()));
    if (turn >= kPollWaitRounds && !askKeepWaiting()) {
      show(Ru("СМС не отправлено."));
      return;
    }
  }
  if (!SendSms(ComPort::Instance(), number, text, kAtWaitMs)) {
    show(Ru("Не удалось отправить СМС."));
    return;
  }
  show(Ru("СМС успешно отправлено."));
  const std::string when = SentDateTimeText(QLocale::system(), QDateTime::currentDateTime());
  // The log names what was sent, even if the fields were edited during the wait.
  if (!LogSms(SentCommandLine(text, number, when))) {
    show(Ru("СМС успешно отправлено. Не удалось записать его в журнал SMS.txt."));
  }
}
