// User data with and without a header in each coding, the 7-bit alphabet, and
// read replies with the full header as text mode gives long messages' parts.
#include "FuzzSupport.h"
#include "phone/Gsm7.h"
#include "phone/ReceivedMessage.h"
#include "phone/SMSUnit.h"
#include "phone/SmsHeader.h"
#include "phone/UserData.h"

namespace {

constexpr SmsCoding kCodings[] = {SmsCoding::kGsm7, SmsCoding::kEightBit, SmsCoding::kUcs2, SmsCoding::kUnknown};

void CheckUserData(std::string_view octets, int udl, SmsCoding coding, bool header) {
  const UserData d = DecodeUserData(octets, udl, coding, header);
  if (d.fault != UserData::Fault::kNone) {
    FUZZ_CHECK(d.text.empty());
    FUZZ_CHECK(!d.part.has_value());
    FUZZ_CHECK(d.fault != UserData::Fault::kHeaderOverruns || header);
    return;
  }
  FUZZ_CHECK(coding != SmsCoding::kUnknown);
  FUZZ_CHECK(!d.part || header);
  if (d.part) {
    FUZZ_CHECK(d.part->count >= 2 && d.part->number >= 1 && d.part->number <= d.part->count);
    FUZZ_CHECK(d.part->reference >= 0 && d.part->reference <= (d.part->wideReference ? 0xFFFF : 0xFF));
  }
  FUZZ_CHECK(d.text.find('\0') == std::string::npos);
  // Never more characters than the data or the length allow (an escape and
  // its code are one).
  const size_t bound = coding == SmsCoding::kGsm7 ? octets.size() * 8 / 7 : octets.size();
  FUZZ_CHECK(d.text.size() <= bound);
  FUZZ_CHECK(d.text.size() <= static_cast<size_t>(udl));
}

void CheckAlphabet(std::string_view bytes) {
  std::vector<uint8_t> septets;
  for (char c : bytes) septets.push_back(static_cast<uint8_t>(c) & 0x7F);
  const std::u16string text = Gsm7ToUtf16(septets);
  FUZZ_CHECK(text.size() <= septets.size());
  // Every character read has a 7-bit form, and reads back the same.
  std::vector<uint8_t> again;
  FUZZ_CHECK(Utf16ToGsm7(text, again));
  FUZZ_CHECK(Gsm7ToUtf16(again) == text);
  for (unsigned fill = 0; fill < 7; ++fill) {
    FUZZ_CHECK(UnpackSeptets(PackSeptets(septets, fill), fill, septets.size()) == septets);
  }
}

void CheckReply(const std::string& reply) {
  const std::string without = WithoutStrayLines(reply);
  FUZZ_CHECK(without.size() <= reply.size());
  const ReadSmsResult read = ReadResultFromReply(reply);
  const ReceivedMessage m = ReceivedFrom(read);
  FUZZ_CHECK(!m.part || (m.part->number >= 1 && m.part->number <= m.part->count));
  if (read.ok) FUZZ_CHECK(m.logText.compare(0, read.cleaned.size(), read.cleaned) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const SmsCoding coding = kCodings[data[0] & 3];
  const bool header = (data[0] & 4) != 0;
  const std::string_view octets(reinterpret_cast<const char*>(data + 2), size - 2);
  CheckUserData(octets, data[1], coding, header);
  CheckAlphabet(octets);
  CheckReply(std::string(octets));
  return 0;
}
