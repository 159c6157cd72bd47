#include "phone/PollingPass.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTime>

#include "common/Cp1251.h"
#include "common/Text.h"
#include "common/TrackerNumber.h"
#include "coords/CoordText.h"
#include "history/HistoryFile.h"
#include "ui/WindowMapBuild.h"
#include "phone/ComPort.h"
#include "phone/PhoneLink.h"
#include "phone/SMSUnit.h"
#include "phone/SmsLog.h"
#include "phone/TrackerReport.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"

namespace {

constexpr size_t kComparedDigits = 10;

// Clears PollBusy however the pass ends.
class PollBusyHold {
 public:
  explicit PollBusyHold(std::atomic<bool>& flag) : flag_(flag) {}
  ~PollBusyHold() { flag_ = false; }
  PollBusyHold(const PollBusyHold&) = delete;
  PollBusyHold& operator=(const PollBusyHold&) = delete;

 private:
  std::atomic<bool>& flag_;
};

bool ShowStatus(TForm1& form, const std::string& text) {
  return form.bridge.Run([&form, &text] { form.StatusBar1->SetPanelText(kMessagePanel, text); });
}

std::string LastDigits(const std::string& number) {
  std::string digits;
  for (char c : number) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits.size() > kComparedDigits ? digits.substr(digits.size() - kComparedDigits) : digits;
}

// A report's decimal-degree text in the form the decimal field expects: the
// field fills its segments from the right, so "55.7534" would read 55.007534.
std::string FieldText(const std::string& reportText) {
  double value = 0;
  return TryParseFloat(reportText, value) ? DecimalDegreeText(value) : reportText;
}

// The window side of a recognised report, in this order: history line,
// message text, decimal notation, the position in the fields.
bool ShowReport(TForm1& form, const TrackerReport& report, const std::string& text) {
  const std::string lat = FieldText(report.lat);
  const std::string lon = FieldText(report.lon);
  return form.bridge.Run([&] {
    if (form.Form2) form.Form2->AddHistoryLine(report.lat, report.lon, report.extra);
    form.StatusBar1->SetPanelText(kMessagePanel, text);
    TForm1::SetTicked(form.settingsTab->RadioButton1, true);
    form.ApplyCoordFormat();
    form.mapTab->MaskEdit1->SetMaskedText(lat);
    form.mapTab->MaskEdit2->SetMaskedText(lon);
  });
}

struct PassSettings {
  int storage = 2;
  int cells = 0;
  std::string trackerNumber;
};

}  // namespace

bool IsTrackerMessage(const std::string& text) {
  return Contains(text, "TR101") || Contains(text, "TR102") || Contains(text, "Longitude =") ||
         Contains(text, "Device Over ");
}

bool SenderIsTracker(const std::string& sender, const std::string& trackerNumber) {
  if (!TrackerNumberEntered(trackerNumber)) return true;
  return LastDigits(sender) == LastDigits(trackerNumber);
}

int StorageForIndex(int comboIndex) { return comboIndex < 0 ? 2 : comboIndex + 1; }

void PollThreadProc(TForm1& form) {
  RunState& state = form.runState;
  const QTime now = QTime::currentTime();
  if (!form.bridge.Run(
          [&form, now] { form.StatusBar1->SetPanelText(kTickPanel, HistoryTimeText(QLocale::system(), now)); })) {
    return;
  }
  bool idle = false;
  if (!state.PollBusy.compare_exchange_strong(idle, true)) return;
  PollBusyHold hold(state.PollBusy);
  if (!state.PhoneConnected) return;
  ComPort& port = ComPort::Instance();
  if (!port.PortIsOpen()) {
    ShowStatus(form, Ru("Соединение с портом разорвано."));
    return;
  }
  // This call also keeps the pass off the port while the window thread itself
  // talks to the phone (sending a command, connecting): those exchanges run
  // without serving the bridge, so the pass cannot get past here until they
  // are over, and the sender waits for PollBusy before it starts.
  PassSettings settings;
  if (!form.bridge.Run([&form, &settings] {
        settings.storage = StorageForIndex(form.settingsTab->ComboBox4->currentIndex());
        settings.cells = form.settingsTab->SpinEdit5->Value();
        settings.trackerNumber = TForm1::TextOf(form.settingsTab->Edit6);
      })) {
    return;
  }
  const int count = SelectStorage(port, settings.storage, kAtWaitMs);
  if (count == -1 && !ShowStatus(form, Ru("Невозможно определить кол-во СМС-ок."))) return;
  if (count <= 0) return;
  for (int cell = 1; cell <= settings.cells; ++cell) {
    if (!ProcessSmsCell(form, cell, settings.trackerNumber)) return;
  }
}

bool ProcessSmsCell(TForm1& form, int cell, const std::string& trackerNumber) {
  ComPort& port = ComPort::Instance();
  if (!port.PortIsOpen()) return ShowStatus(form, Ru("Соединение с портом разорвано."));
  if (form.bridge.IsClosed()) return false;
  const ReadSmsResult sms = ReadSms(port, cell, kAtWaitMs);
  if (!sms.ok) return true;
  // The message leaves the phone only once the log holds it.
  if (!LogSms(sms.cleaned)) {
    return ShowStatus(form, Ru("Не удалось записать SMS в журнал SMS.txt. SMS оставлено в телефоне."));
  }
  if (!DeleteSms(port, cell, kAtWaitMs)) {
    return ShowStatus(form, Ru("SMS удалить не удалось. Обработка этой SMS не выполнена."));
  }
  std::string text = sms.text;
  if (!IsTrackerMessage(text) || !SenderIsTracker(sms.sender, trackerNumber)) {
    if (IsDeliveryReport(text, sms.cleaned)) text = Ru("Отчет о доставке СМС - доставлено успешно.");
    return ShowStatus(form, Ru("Удалено: ") + text);
  }
  const TrackerReport report = ParseTrackerReport(text);
  if (!report.ok) return ShowStatus(form, Ru("Координаты не распознаны: ") + text);
  if (!ShowReport(form, report, text)) return false;
  ShowMap(form);
  return !form.bridge.IsClosed();
}
