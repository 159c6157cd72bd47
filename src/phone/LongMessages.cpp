#include "phone/LongMessages.h"

#include <QtGlobal>

#include "common/Cp1251.h"
#include "common/Tr.h"

namespace {

// The same words go into SMS.txt, in Russian, and onto the message line, in
// the user's language.
using Say = std::string (*)(const char* utf8);
std::string Logged(const char* utf8) { return Ru(utf8); }
std::string Shown(const char* utf8) { return TrCp("LongMessages", utf8); }

std::string Missing(const JoinedMessage& joined, Say say) {
  std::string numbers;
  for (int number : joined.missing) numbers += (numbers.empty() ? "" : ", ") + std::to_string(number);
  return WithArgs(joined.missing.size() == 1 ? say(QT_TRANSLATE_NOOP("LongMessages", "нет части %1"))
                                             : say(QT_TRANSLATE_NOOP("LongMessages", "нет частей %1")),
                  {numbers});
}

std::string Why(const JoinedMessage& joined, Say say) {
  switch (joined.why) {
    case JoinedMessage::Why::kOverdue:
      //: %1 is a number of hours
      return WithArgs(say(QT_TRANSLATE_NOOP("LongMessages", "ждали %1 ч")),
                      {std::to_string(joined.waitedSeconds / 3600)});
    case JoinedMessage::Why::kReferenceReused:
      return say(QT_TRANSLATE_NOOP("LongMessages", "её номер занят следующим сообщением"));
    case JoinedMessage::Why::kStoreFull:
      return say(QT_TRANSLATE_NOOP("LongMessages", "частей в ожидании слишком много"));
    case JoinedMessage::Why::kComplete:
      break;
  }
  return {};
}

}  // namespace

MessagePart PartOf(const ReceivedMessage& message) {
  return {message.sender, *message.part, message.timeStamp, message.body};
}

std::string JoinedLogText(const JoinedMessage& joined) {
  std::string head = Ru("Текст сообщения из ") + std::to_string(joined.count) + Ru(" частей");
  if (!joined.missing.empty()) head += " (" + Missing(joined, Logged) + ", " + Why(joined, Logged) + ")";
  return head + ": " + joined.text;
}

ReceivedMessage ReceivedFromJoined(const JoinedMessage& joined) {
  ReceivedMessage m;
  m.sender = joined.sender;
  m.firstLine = joined.text.substr(0, joined.text.find_first_of("\r\n"));
  m.body = joined.text;
  m.logText = JoinedLogText(joined);
  m.timeStamp = joined.timeStamp;
  if (!joined.missing.empty()) {
    m.note =
        WithArgs(TrCp("LongMessages", "пришло не полностью: %1, %2"), {Missing(joined, Shown), Why(joined, Shown)});
  }
  return m;
}

std::string PartKeptText(const ReceivedMessage& message) {
  //: "Part 2 of 3 of a long SMS from +79161234567 received."
  return WithArgs(TrCp("LongMessages", "Получена часть %1 из %2 длинного SMS от %3."),
                  {std::to_string(message.part->number), std::to_string(message.part->count), message.sender});
}

std::string PartRepeatedText(const ReceivedMessage& message) {
  return WithArgs(TrCp("LongMessages", "Часть %1 из %2 длинного SMS от %3 пришла повторно; она уже есть в сообщении."),
                  {std::to_string(message.part->number), std::to_string(message.part->count), message.sender});
}
