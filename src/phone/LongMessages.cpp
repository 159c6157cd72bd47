#include "phone/LongMessages.h"

#include "common/Cp1251.h"

namespace {

std::string Missing(const JoinedMessage& joined) {
  std::string numbers;
  for (int number : joined.missing) numbers += (numbers.empty() ? "" : ", ") + std::to_string(number);
  return (joined.missing.size() == 1 ? Ru("нет части ") : Ru("нет частей ")) + numbers;
}

std::string Why(const JoinedMessage& joined) {
  switch (joined.why) {
    case JoinedMessage::Why::kOverdue:
      return Ru("ждали ") + std::to_string(joined.waitedSeconds / 3600) + Ru(" ч");
    case JoinedMessage::Why::kReferenceReused:
      return Ru("её номер занят следующим сообщением");
    case JoinedMessage::Why::kStoreFull:
      return Ru("частей в ожидании слишком много");
    case JoinedMessage::Why::kComplete:
      break;
  }
  return {};
}

// "2 из 3 длинного SMS от +79161234567"
std::string PartName(const ReceivedMessage& message) {
  return std::to_string(message.part->number) + Ru(" из ") + std::to_string(message.part->count) +
         Ru(" длинного SMS от ") + message.sender;
}

}  // namespace

MessagePart PartOf(const ReceivedMessage& message) {
  return {message.sender, *message.part, message.timeStamp, message.body};
}

std::string JoinedLogText(const JoinedMessage& joined) {
  std::string head = Ru("Текст сообщения из ") + std::to_string(joined.count) + Ru(" частей");
  if (!joined.missing.empty()) head += " (" + Missing(joined) + ", " + Why(joined) + ")";
  return head + ": " + joined.text;
}

ReceivedMessage ReceivedFromJoined(const JoinedMessage& joined) {
  ReceivedMessage m;
  m.sender = joined.sender;
  m.firstLine = joined.text.substr(0, joined.text.find_first_of("\r\n"));
  m.body = joined.text;
  m.logText = JoinedLogText(joined);
  m.timeStamp = joined.timeStamp;
  if (!joined.missing.empty()) m.note = Ru("пришло не полностью: ") + Missing(joined) + ", " + Why(joined);
  return m;
}

std::string PartKeptText(const ReceivedMessage& message) { return Ru("Получена часть ") + PartName(message) + "."; }

std::string PartRepeatedText(const ReceivedMessage& message) {
  return Ru("Часть ") + PartName(message) + Ru(" пришла повторно; она уже есть в сообщении.");
}
