#include "phone/PassSteps.h"

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "phone/LongMessages.h"
#include "phone/MessageDecision.h"
#include "phone/ModemPort.h"
#include "phone/PartStore.h"
#include "phone/ReceivedMessage.h"
#include "phone/SMSUnit.h"

namespace {

bool HandleMessage(PollSink& sink, const ReceivedMessage& message, const std::vector<TrackerAddress>& trackers) {
  const MessageDecision decision = DecideMessage(message, trackers);
  if (decision.action != MessageDecision::Action::kReport) return sink.ShowStatus(decision.status);
  ShownReport report = decision.report;
  report.smsTimeStamp = message.timeStamp;
  report.sender = message.sender;
  if (!sink.ShowReport(report)) return false;
  return !sink.WindowGone();
}

std::string CutAtLimitStatus(int cell) {
  return WithArgs(TrCp("PassSteps",
                       "SMS в ячейке %1: ответ телефона длиннее 16 КБ, в журнал SMS.txt записано только его начало. "
                       "SMS удалено из телефона."),
                  {std::to_string(cell)});
}

}  // namespace

bool HandleReadyMessages(PollSink& sink, const PollOptions& options, const std::vector<TrackerAddress>& trackers) {
  if (options.parts == nullptr) return true;
  const std::vector<JoinedMessage> ready = options.parts->TakeReady();
  // Every joined text reaches the log before any is shown, so that a window
  // that goes meanwhile loses none of them.
  bool logged = true;
  for (const JoinedMessage& joined : ready) logged = LogSmsTo(options.smsLogPath, JoinedLogText(joined)) && logged;
  if (!logged && !sink.ShowStatus(TrCp(
                     "PassSteps", "Не удалось записать в журнал SMS.txt текст сообщения, собранного из частей."))) {
    return false;
  }
  for (const JoinedMessage& joined : ready) {
    if (!HandleMessage(sink, ReceivedFromJoined(joined), trackers)) return false;
  }
  return true;
}

std::string PortLostText() { return TrCp("PassSteps", "Соединение с портом разорвано."); }

bool EndIfModemLost(const AnswerWatch& watch, const PassControl& control, PollSink& sink, const std::string& before) {
  const AnswerWatch::Verdict verdict = watch.Judge();
  if (verdict == AnswerWatch::Verdict::kAnswers || control.linkEnding) return false;
  std::string text = before.empty() ? std::string() : before + " ";
  text += verdict == AnswerWatch::Verdict::kGone ? TrCp("PassSteps", "Устройство телефона отключилось, порт закрыт.")
                                                 : TrCp("PassSteps", "Телефон перестал отвечать, порт закрыт.");
  text += " ";
  text += TrCp("PassSteps",
               "Чтобы подключиться снова, проверьте телефон и кабель и поставьте галочку «Подключиться к телефону».");
  sink.ModemLost(text);
  return true;
}

bool HandleMessageCell(ModemPort& port, const PassControl& control, PollSink& sink, SeenMessages& seen,
                       const PollOptions& options, int cell, const std::vector<TrackerAddress>& trackers,
                       int* messagesRead) {
  // A lost port is shown for every cell still to come; nothing more is sent.
  if (!port.PortIsOpen()) return sink.ShowStatus(PortLostText());
  if (sink.WindowGone() || control.closing) return false;
  // A long message whose wait ran out is handed on at the next cell.
  if (!HandleReadyMessages(sink, options, trackers)) return false;
  const ReadSmsResult sms = ReadSms(port, cell, options.atWaitMs, options.smsMode);
  if (!sms.ok) return true;
  if (messagesRead != nullptr) ++*messagesRead;
  const ReceivedMessage message = ReceivedFrom(sms);
  // A message read again because its delete failed is in the log already
  // and has been reported: only the delete is tried again.
  const SeenMessages::State before = seen.StateOf(sms);
  if (before == SeenMessages::State::kNew) {
    if (!LogSmsTo(options.smsLogPath, message.logText)) {
      return sink.ShowStatus(TrCp("PassSteps", "Не удалось записать SMS в журнал SMS.txt. SMS оставлено в телефоне."));
    }
    seen.MarkLogged(sms);
  }
  // A part is kept for the rest of its message before its copy in the phone goes.
  const bool keepsPart = message.part && options.parts != nullptr;
  PartStore::Kept kept = PartStore::Kept::kRepeated;
  if (keepsPart && before != SeenMessages::State::kHandled) {
    kept = options.parts->Keep(PartOf(message));
    if (kept == PartStore::Kept::kNotSaved) {
      return sink.ShowStatus(
          WithArgs(TrCp("PassSteps", "Не удалось сохранить часть длинного SMS в файл %1. SMS оставлено в телефоне."),
                   {kPartStoreFile}));
    }
  }
  // Logged and still in the phone: the next pass reads it again.
  if (control.closing) return false;
  if (!DeleteSms(port, cell, options.atWaitMs)) {
    if (before != SeenMessages::State::kNew) return true;
    return sink.ShowStatus(TrCp("PassSteps", "SMS удалить не удалось. Обработка этой SMS не выполнена."));
  }
  if (before == SeenMessages::State::kHandled) return true;
  seen.MarkHandled(sms);
  if (sms.cutAtLimit) return sink.ShowStatus(CutAtLimitStatus(cell));
  if (!keepsPart) return HandleMessage(sink, message, trackers);
  const bool again = kept == PartStore::Kept::kRepeated && before == SeenMessages::State::kNew;
  if (!sink.ShowStatus(again ? PartRepeatedText(message) : PartKeptText(message))) return false;
  return HandleReadyMessages(sink, options, trackers);
}
