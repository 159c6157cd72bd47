#include "phone/TrackerSend.h"

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "common/TrackerNumber.h"
#include "history/HistoryFile.h"
#include "phone/SMSUnit.h"

bool HasRefusedLetter(const std::string& text) {
  // The search compares single bytes, which works because code page 1251 keeps each letter in one
  // byte.
  static const std::string refused = Ru("ёйцукенгшщзхъфывапролджэячсмитьбюЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ");
  return text.find_first_of(refused) != std::string::npos;
}

std::string SentDateTimeText(const QLocale& locale, const QDateTime& when) {
  std::string text = ToCp1251(locale.toString(when.date(), QLocale::ShortFormat));
  if (when.time() != QTime(0, 0)) {
    // Appended in two steps: GCC 12 at -O3 warns, wrongly, about " " + a temporary (-Wrestrict).
    text += ' ';
    text += HistoryTimeText(locale, when.time());
  }
  return text;
}

bool MaySendTrackerCommand(const TrackerCommand& command, bool phoneConnected, const StatusSink& show) {
  if (!TrackerNumberEntered(command.number)) {
    show(TrCp("TrackerSend", "Не введен номер телефона трекера (см. Настройки)"));
    return false;
  }
  if (command.text.empty()) {
    show(TrCp("TrackerSend", "Не введен текст СМС."));
    return false;
  }
  if (HasRefusedLetter(command.text)) {
    show(TrCp("TrackerSend", "Допускаются только латинские буквы в тексте СМС."));
    return false;
  }
  if (!phoneConnected) {
    show(TrCp("TrackerSend", "Не подключен телефон к порту компьютера."));
    return false;
  }
  return true;
}

bool SendTrackerCommand(ModemPort& port, const TrackerCommand& command, const StatusSink& show,
                        const SendOptions& options) {
  switch (SendSmsText(port, command.number, command.text, options.atWaitMs, options.answerBound, options.smsMode)) {
    case SendOutcome::kSent:
      break;
    case SendOutcome::kRefused:
      show(TrCp("TrackerSend", "Не удалось отправить СМС."));
      return false;
    case SendOutcome::kNoAnswer:
      show(TrCp("TrackerSend", "Не удалось отправить СМС: телефон не ответил."));
      return false;
  }
  show(TrCp("TrackerSend", "СМС успешно отправлено."));
  const std::string when = SentDateTimeText(QLocale::system(), options.clock());
  // The log names the command as the user wrote it, also past the 160
  // characters that went out.
  if (!LogSmsTo(options.smsLogPath, SentCommandLine(command.text, command.number, when))) {
    show(TrCp("TrackerSend", "СМС успешно отправлено. Не удалось записать его в журнал SMS.txt."));
  }
  return true;
}
