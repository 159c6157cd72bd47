#include "forward/ForwardState.h"

#include <QString>

#include "common/Cp1251.h"

namespace {

std::string Head(const ForwardTargetState& state) {
  return state.name + " (" + state.kind + ", " + state.address + ")";
}

std::string LinkText(ForwardLink link) {
  switch (link) {
    case ForwardLink::kIdle:
      return Ru("ещё не подключались");
    case ForwardLink::kConnecting:
      return Ru("подключение");
    case ForwardLink::kConnected:
      return Ru("подключено");
    case ForwardLink::kDown:
      return Ru("нет связи");
  }
  return {};
}

}  // namespace

std::string ForwardStateText(const ForwardTargetState& state) {
  std::string text = Head(state) + ": " + LinkText(state.link);
  if (state.sending) text += Ru(", отправка");
  text += state.waiting == 0 ? Ru(", очередь пуста") : Ru(", в очереди ") + std::to_string(state.waiting);
  if (!state.lastError.empty()) text += Ru("; ошибка: ") + state.lastError;
  if (state.retryInMs >= 0) {
    text += Ru("; повтор через ") + std::to_string((state.retryInMs + 999) / 1000) + Ru(" с");
  }
  return text;
}

std::string ForwardJournalText(const ForwardTargetState& before, const ForwardTargetState& after) {
  if (after.lastError == before.lastError) return {};
  if (after.lastError.empty()) return Head(after) + Ru(": снова работает, отчёты отправляются.");
  std::string text = Head(after) + ": " + after.lastError;
  if (after.waiting > 0) text += Ru("; в очереди ") + std::to_string(after.waiting);
  return text + ".";
}

std::string AnswerExcerpt(std::string_view body) {
  const QString text = QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()));
  QString clean;
  bool blank = false;
  qsizetype kept = 0;
  bool cut = false;
  for (QChar c : text) {
    const bool space = c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    if (space) {
      blank = !clean.isEmpty();
      continue;
    }
    if (kept >= static_cast<qsizetype>(kAnswerExcerptChars)) {
      cut = true;
      break;
    }
    if (blank) {
      clean += ' ';
      ++kept;
      blank = false;
      if (kept >= static_cast<qsizetype>(kAnswerExcerptChars)) {
        cut = true;
        break;
      }
    }
    clean += c;
    ++kept;
  }
  if (cut) clean += QChar(0x2026);
  return ToCp1251(clean);
}
