#include "forward/ForwardState.h"

#include <QString>

#include "common/Cp1251.h"
#include "common/Tr.h"

namespace {

std::string Head(const ForwardTargetState& state) {
  return state.name + " (" + state.kind + ", " + state.address + ")";
}

std::string LinkText(ForwardLink link) {
  switch (link) {
    case ForwardLink::kIdle:
      return TrCp("ForwardState", "ещё не подключались");
    case ForwardLink::kConnecting:
      //: a forwarding target's link: connecting now
      return TrCp("ForwardState", "подключение");
    case ForwardLink::kConnected:
      return TrCp("ForwardState", "подключено");
    case ForwardLink::kDown:
      return TrCp("ForwardState", "нет связи");
  }
  return {};
}

}  // namespace

std::string ForwardStateText(const ForwardTargetState& state) {
  std::string text = Head(state) + ": " + LinkText(state.link);
  //: a report is being sent
  if (state.sending) text += ", " + TrCp("ForwardState", "отправка");
  text += ", " + (state.waiting == 0 ? TrCp("ForwardState", "очередь пуста")
                                     : WithArgs(TrCp("ForwardState", "в очереди %1"), {std::to_string(state.waiting)}));
  if (!state.lastError.empty()) text += "; " + WithArgs(TrCp("ForwardState", "ошибка: %1"), {state.lastError});
  if (state.retryInMs >= 0) {
    //: %1 seconds
    text +=
        "; " + WithArgs(TrCp("ForwardState", "повтор через %1 с"), {std::to_string((state.retryInMs + 999) / 1000)});
  }
  return text;
}

std::string ForwardJournalText(const ForwardTargetState& before, const ForwardTargetState& after) {
  if (after.lastError == before.lastError) return {};
  if (after.lastError.empty()) {
    //: %1 names the forwarding target
    return WithArgs(TrCp("ForwardState", "%1: снова работает, отчёты отправляются."), {Head(after)});
  }
  std::string text = Head(after) + ": " + after.lastError;
  if (after.waiting > 0) text += "; " + WithArgs(TrCp("ForwardState", "в очереди %1"), {std::to_string(after.waiting)});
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
