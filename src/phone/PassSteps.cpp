#include "phone/PassSteps.h"

#include "common/Cp1251.h"
#include "phone/MessageDecision.h"
#include "phone/ModemPort.h"
#include "phone/ReceivedMessage.h"
#include "phone/SMSUnit.h"

namespace {

bool HandleMessage(PollSink& sink, const ReceivedMessage& message, const std::vector<TrackerAddress>& trackers) {
  const MessageDecision decision = DecideMessage(message, trackers);
  if (decision.action != MessageDecision::Action::kReport) return sink.ShowStatus(decision.status);
  ShownReport report = decision.report;
  report.smsTimeStamp = message.timeStamp;
  if (!sink.ShowReport(report)) return false;
  return !sink.WindowGone();
}

}  // namespace

std::string PortLostText() { return Ru("Соединение с портом разорвано."); }

bool EndIfModemLost(const AnswerWatch& watch, const PassControl& control, PollSink& sink, const std::string& before) {
  const AnswerWatch::Verdict verdict = watch.Judge();
  if (verdict == AnswerWatch::Verdict::kAnswers || control.linkEnding) return false;
  std::string text = before.empty() ? std::string() : before + " ";
  text += verdict == AnswerWatch::Verdict::kGone ? Ru("Устройство телефона отключилось, порт закрыт.")
                                                 : Ru("Телефон перестал отвечать, порт закрыт.");
  text += Ru(" Чтобы подключиться снова, проверьте телефон и кабель и поставьте галочку «Подключиться к телефону».");
  sink.ModemLost(text);
  return true;
}

bool HandleMessageCell(ModemPort& port, const PassControl& control, PollSink& sink, SeenMessages& seen,
                       const PollOptions& options, int cell, const std::vector<TrackerAddress>& trackers,
                       int* messagesRead) {
  // A lost port is shown for every cell still to come; nothing more is sent.
  if (!port.PortIsOpen()) return sink.ShowStatus(PortLostText());
  if (sink.WindowGone() || control.closing) return false;
  const ReadSmsResult sms = ReadSms(port, cell, options.atWaitMs);
  if (!sms.ok) return true;
  if (messagesRead != nullptr) ++*messagesRead;
  const ReceivedMessage message = ReceivedFrom(sms);
  // A message read again because its delete failed is in the log already
  // and has been reported: only the delete is tried again.
  const SeenMessages::State before = seen.StateOf(sms);
  if (before == SeenMessages::State::kNew) {
    if (!LogSmsTo(options.smsLogPath, message.logText)) {
      return sink.ShowStatus(Ru("Не удалось записать SMS в журнал SMS.txt. SMS оставлено в телефоне."));
    }
    seen.MarkLogged(sms);
  }
  // Logged and still in the phone: the next pass reads it again.
  if (control.closing) return false;
  if (!DeleteSms(port, cell, options.atWaitMs)) {
    if (before != SeenMessages::State::kNew) return true;
    return sink.ShowStatus(Ru("SMS удалить не удалось. Обработка этой SMS не выполнена."));
  }
  if (before == SeenMessages::State::kHandled) return true;
  seen.MarkHandled(sms);
  return HandleMessage(sink, message, trackers);
}
