#include "phone/ReceivedMessage.h"

#include "phone/Ucs2.h"

namespace {

std::string FirstLineOf(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

}  // namespace

ReceivedMessage ReceivedFrom(const ReadSmsResult& sms) {
  ReceivedMessage m{sms.sender, sms.text, sms.body, sms.cleaned, sms.cleaned};
  std::string decoded;
  if (sms.coding != SmsCoding::kUcs2 || !DecodeUcs2Hex(sms.body, decoded)) return m;
  m.firstLine = FirstLineOf(decoded);
  m.body = decoded;
  // The log keeps the digits as they came, so that what the code page lacks is not lost.
  m.logText = Ucs2LogText(sms.cleaned, decoded);
  return m;
}
