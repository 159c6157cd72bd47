#include "phone/PassSteps.h"

#include "common/Cp1251.h"
#include "phone/ModemPort.h"
#include "phone/SMSUnit.h"

namespace {

bool HandleMessage(PollSink& sink, const ReadSmsResult& sms, const std::string& trackerNumber) {
  std::string text = sms.text;
  if (!IsTrackerMessage(text) || !SenderIsTracker(sms.sender, trackerNumber)) {
    if (IsDeliveryReport(text, sms.cleaned)) text = Ru("Отчет о доставке СМС - доставлено успешно.");
    return sink.ShowStatus(Ru("Удалено: ") + text);
  }
  const TrackerReport report = ParseTrackerReport(text);
  if (!report.ok) return sink.ShowStatus(Ru("Координаты не распознаны: ") + text);
  if (!sink.ShowReport(report, text)) return false;
  return !sink.WindowGone();
}

}  // namespace

std::string PortLostText() { return Ru("Соединение с портом разорвано."); }

bool HandleMessageCell(ModemPort& port, const RunState& state, PollSink& sink, const PollOptions& options, int cell,
                       const std::string& trackerNumber) {
  // A lost port is shown for every cell still to come; nothing more is sent.
  if (!port.PortIsOpen()) return sink.ShowStatus(PortLostText());
  if (sink.WindowGone() || state.LinkClosing) return false;
  const ReadSmsResult sms = ReadSms(port, cell, options.atWaitMs);
  if (!sms.ok) return true;
  if (!LogSmsTo(options.smsLogPath, sms.cleaned)) {
    return sink.ShowStatus(Ru("Не удалось записать SMS в журнал SMS.txt. SMS оставлено в телефоне."));
  }
  // Logged and still in the phone: the next pass reads it again.
  if (state.LinkClosing) return false;
  if (!DeleteSms(port, cell, options.atWaitMs)) {
    return sink.ShowStatus(Ru("SMS удалить не удалось. Обработка этой SMS не выполнена."));
  }
  return HandleMessage(sink, sms, trackerNumber);
}
