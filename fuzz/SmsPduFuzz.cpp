// PDUs as a modem in PDU mode gives them, the read replies around them, and
// the SMS-SUBMIT built from any text.
#include "FuzzSupport.h"
#include "phone/ReceivedMessage.h"
#include "phone/SMSUnit.h"
#include "phone/SmsPdu.h"
#include "phone/UserData.h"

namespace {

// Judges the form by position alone: 20 characters, a sign at index 17 and digits at the listed
// indices. Whether a month or an hour is in range is not judged.
bool IsStamp(const std::string& s) {
  // yy/MM/dd,hh:mm:ss+zz
  if (s.size() != 20 || (s[17] != '+' && s[17] != '-')) return false;
  for (size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 9u, 10u, 12u, 13u, 15u, 16u, 18u, 19u}) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// A refusal is a valid outcome for arbitrary input, so the promises below are checked only once
// ReadPdu has accepted the PDU.
void CheckPdu(const std::string& hex, bool withCentre) {
  PduMessage m;
  const PduFault fault = ReadPdu(hex, withCentre, m);
  if (fault != PduFault::kNone) return;
  FUZZ_CHECK(hex.size() % 2 == 0);
  FUZZ_CHECK(m.timeStamp.empty() || IsStamp(m.timeStamp));
  FUZZ_CHECK(m.dischargeTime.empty() || IsStamp(m.dischargeTime));
  // Bits 4 to 6 of the address type give the type of number. An alphanumeric sender has 0xD0, and
  // 0xD0 & 0x70 is 0x50, so the bound for digits is not applied to it.
  if ((m.addressType & 0x70) != 0x50) FUZZ_CHECK(m.address.size() <= 21);
  FUZZ_CHECK(m.serviceCentre.size() <= 21);
  if (m.type == PduType::kOther) FUZZ_CHECK(m.userData.text.empty());
}

void CheckReply(const std::string& reply) {
  const ReadSmsResult read = ReadResultFromPduReply(reply);
  const ReceivedMessage m = ReceivedFrom(read);
  if (!read.ok) return;
  // Whatever the PDU held, the log keeps the reply as it came.
  FUZZ_CHECK(m.logText.compare(0, read.cleaned.size(), read.cleaned) == 0);
  FUZZ_CHECK(read.pdu.has_value() == (read.pduFault == PduFault::kNone));
}

void CheckSubmit(const std::string& number, const std::string& text) {
  SubmitPdu pdu;
  if (!BuildSubmitPdu(number, text, true, pdu)) return;
  // The hex has one octet more than tpduOctets counts, the length of the service centre address in
  // front: 20 octets give 20 * 2 + 2 = 42 digits.
  FUZZ_CHECK(static_cast<size_t>(pdu.tpduOctets) * 2 + 2 == pdu.hex.size());
  FUZZ_CHECK(pdu.tpduOctets <= 176);
  PduMessage m;
  FUZZ_CHECK(ReadPdu(pdu.hex, true, m) == PduFault::kNone);
  FUZZ_CHECK(m.type == PduType::kSubmit);
  FUZZ_CHECK(m.address == number);
  FUZZ_CHECK(!m.userData.cut && m.userData.fault == UserData::Fault::kNone);
  // One message carries 140 octets of user data: 140 / 2 = 70 UCS-2 units or 140 * 8 / 7 = 160
  // septets.
  FUZZ_CHECK(m.userData.text.size() <= (m.coding == SmsCoding::kUcs2 ? 70u : 160u));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string hex = BytesToHex(bytes);
  CheckPdu(hex, true);
  CheckPdu(hex, false);
  // Raw bytes taken as the hex text itself reach the refusals of odd lengths and of characters
  // that are no hex digits, which the output of BytesToHex cannot.
  CheckPdu(bytes, true);
  CheckReply(bytes);
  CheckReply("+CMGR: 0,," + std::to_string(size) + "\r\n" + hex + "\r\n\r\nOK\r\n");
  FuzzParts parts(data, size);
  const std::string number = parts.Next();
  CheckSubmit(number, parts.Rest());
  return 0;
}
