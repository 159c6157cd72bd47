#include "phone/ReceivedMessage.h"

#include <QtGlobal>

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "phone/Ucs2.h"

namespace {

// What could not be read is said twice: in SMS.txt, in Russian, and beside
// the message on the message line, in the user's language.
using Say = std::string (*)(const char* utf8);
std::string Logged(const char* utf8) { return Ru(utf8); }
std::string Shown(const char* utf8) { return TrCp("ReceivedMessage", utf8); }

// Sets the shown note and returns the logged one.
std::string Note(ReceivedMessage& m, const char* utf8) {
  m.note = Shown(utf8);
  return Logged(utf8);
}

constexpr int kUdhi = 0x40;

std::string FirstLineOf(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

std::string PartLabel(const Concatenation& part) {
  return Ru("Часть ") + std::to_string(part.number) + Ru(" из ") + std::to_string(part.count) + ": ";
}

// The message as its user data reads; the log keeps what came as it came and
// adds the text, so that nothing the code page lacks is lost.
void TakeUserData(ReceivedMessage& m, const UserData& data, const std::string& received) {
  switch (data.fault) {
    case UserData::Fault::kHeaderOverruns:
      m.logText = received + "\r\n" + Ru("Не прочитано: ") +
                  Note(m, QT_TRANSLATE_NOOP("ReceivedMessage",
                                            "заголовок данных SMS длиннее самих данных, текст не прочитан")) +
                  ".";
      return;
    case UserData::Fault::kUnknownCoding:
      m.logText = received + "\r\n" + Ru("Не прочитано: ") +
                  Note(m, QT_TRANSLATE_NOOP("ReceivedMessage", "кодировка SMS не поддерживается, текст не прочитан")) +
                  ".";
      return;
    case UserData::Fault::kNone:
      break;
  }
  m.body = data.text;
  m.firstLine = FirstLineOf(data.text);
  m.part = data.part;
  m.logText = received + "\r\n" + (data.part ? PartLabel(*data.part) : Ru("Текст: ")) + data.text;
  if (data.cut) {
    m.logText +=
        "\r\n" + Ru("Обрезано: ") +
        Note(m, QT_TRANSLATE_NOOP("ReceivedMessage", "в SMS меньше данных, чем указано в нём самом, текст обрезан")) +
        ".";
  }
}

std::string PduFaultNote(PduFault fault, Say say) {
  switch (fault) {
    case PduFault::kNotHex:
      return say(QT_TRANSLATE_NOOP("ReceivedMessage", "PDU не прочитан: в нём не только шестнадцатеричные цифры"));
    case PduFault::kTooShort:
      return say(QT_TRANSLATE_NOOP("ReceivedMessage", "PDU не прочитан: он обрывается посреди поля"));
    case PduFault::kBadAddress:
      return say(QT_TRANSLATE_NOOP("ReceivedMessage", "PDU не прочитан: номер в нём длиннее 20 цифр"));
    case PduFault::kNone:
      break;
  }
  return {};
}

std::string DeliveryReportText(int status, Say say) {
  switch (DeliveryStateOf(status)) {
    case DeliveryState::kDelivered:
      return say(QT_TRANSLATE_NOOP("ReceivedMessage", "Отчет о доставке СМС - доставлено успешно."));
    case DeliveryState::kPending:
      return say(QT_TRANSLATE_NOOP("ReceivedMessage", "Отчет о доставке СМС - пока не доставлено, сеть ещё пытается."));
    case DeliveryState::kFailed:
      break;
  }
  return WithArgs(say(QT_TRANSLATE_NOOP("ReceivedMessage", "Отчет о доставке СМС - не доставлено (код %1).")),
                  {std::to_string(status)});
}

std::string CutNote(size_t bytes, Say say) {
  return WithArgs(
      say(QT_TRANSLATE_NOOP("ReceivedMessage", "ответ телефона длиннее 16 КБ, записано только его начало (%1 байт)")),
      {std::to_string(bytes)});
}

void TakePdu(ReceivedMessage& m, const ReadSmsResult& sms) {
  if (!sms.pdu) {
    m.note = PduFaultNote(sms.pduFault, Shown);
    m.logText = sms.cleaned + "\r\n" + PduFaultNote(sms.pduFault, Logged) + ".";
    return;
  }
  const PduMessage& pdu = *sms.pdu;
  switch (pdu.type) {
    case PduType::kStatusReport:
      m.deliveryReport = DeliveryReportText(pdu.status, Shown);
      m.logText = sms.cleaned + "\r\n" + DeliveryReportText(pdu.status, Logged);
      return;
    case PduType::kOther:
      m.logText = sms.cleaned + "\r\n" + Ru("Не прочитано: ") +
                  Note(m, QT_TRANSLATE_NOOP("ReceivedMessage", "PDU неизвестного типа, текст не прочитан")) + ".";
      return;
    case PduType::kDeliver:
    case PduType::kSubmit:
      break;
  }
  TakeUserData(m, pdu.userData, sms.cleaned);
}

}  // namespace

std::string CutAtLimitNote(size_t bytes) { return CutNote(bytes, Logged); }

ReceivedMessage ReceivedFrom(const ReadSmsResult& sms) {
  ReceivedMessage m{sms.sender, sms.text, sms.body, sms.cleaned, sms.cleaned, sms.timeStamp, {}, {}, {}};
  if (sms.cutAtLimit) {
    m.note = CutNote(sms.cleaned.size(), Shown);
    m.logText = sms.cleaned + "\r\n" + Ru("Обрезано: ") + CutAtLimitNote(sms.cleaned.size()) + ".";
    return m;
  }
  if (sms.pdu || sms.pduFault != PduFault::kNone) {
    TakePdu(m, sms);
    return m;
  }
  const FullHeaderFacts& facts = sms.facts;
  std::string octets;
  if (facts.firstOctet >= 0 && (facts.firstOctet & kUdhi) != 0) {
    // Behind a user-data header the body is the hexadecimal digits of the
    // whole user data, whatever its coding.
    if (!HexToBytes(sms.body, octets)) {
      m.logText = sms.cleaned + "\r\n" + Ru("Не прочитано: ") +
                  Note(m, QT_TRANSLATE_NOOP(
                              "ReceivedMessage",
                              "данные SMS с заголовком пришли не шестнадцатеричными цифрами, текст не прочитан")) +
                  ".";
      return m;
    }
    TakeUserData(m, DecodeUserData(octets, facts.length, sms.coding, true), sms.cleaned);
    return m;
  }
  // 8-bit data comes as hexadecimal digits too; a modem that shows it as it
  // is gives a body whose length is not twice the header's.
  if (sms.coding == SmsCoding::kEightBit && facts.length >= 0 && HexToBytes(sms.body, octets) &&
      octets.size() == static_cast<size_t>(facts.length)) {
    TakeUserData(m, DecodeUserData(octets, facts.length, sms.coding, false), sms.cleaned);
    return m;
  }
  std::string decoded;
  if (sms.coding != SmsCoding::kUcs2 || !DecodeUcs2Hex(sms.body, decoded)) return m;
  m.firstLine = FirstLineOf(decoded);
  m.body = decoded;
  // The log keeps the digits as they came, so that what the code page lacks is not lost.
  m.logText = Ucs2LogText(sms.cleaned, decoded);
  return m;
}
