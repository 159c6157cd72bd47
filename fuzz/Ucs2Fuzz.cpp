// Read replies with the full text-mode header, and UCS2 bodies in hexadecimal.
#include "FuzzSupport.h"
#include "phone/SmsHeader.h"
#include "phone/Ucs2.h"

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

void CheckDecode(const std::string& hex) {
  // Starts non-empty so that the check after a failed decode proves the output was cleared, not
  // merely left alone.
  std::string text = "left over";
  const bool ok = DecodeUcs2Hex(hex, text);
  if (!ok) {
    FUZZ_CHECK(text.empty());
    return;
  }
  // Four digits make one code unit: "00410042" is 8 digits, so 2 units and at most 2 bytes of
  // text. A surrogate pair also takes 8 digits but gives one byte, which is why the size check
  // below is an upper bound.
  FUZZ_CHECK(hex.size() % 4 == 0);
  for (char c : hex) FUZZ_CHECK(IsHexDigit(c));
  // One byte per code unit, one for a surrogate pair.
  FUZZ_CHECK(text.size() <= hex.size() / 4);
  FUZZ_CHECK(text.find('\0') == std::string::npos);
  const std::string logged = Ucs2LogText(hex, text);
  FUZZ_CHECK(logged.compare(0, hex.size(), hex) == 0);
}

void CheckReply(const std::string& reply) {
  const std::vector<std::string> fields = CmgrHeaderFields(reply);
  std::size_t total = 0;
  for (const std::string& field : fields) total += field.size();
  FUZZ_CHECK(total <= reply.size());
  const SmsCoding coding = CodingFromReply(reply);
  // Only a header of exactly 11 fields may yield a known coding; a shorter or longer one has to
  // stay kUnknown.
  if (fields.size() != 11) FUZZ_CHECK(coding == SmsCoding::kUnknown);
  const std::string body = BodyFromReply(reply);
  FUZZ_CHECK(body.size() <= reply.size());
  if (fields.empty()) FUZZ_CHECK(body.empty());
  // The body is decoded whatever its coding, so plain text bodies exercise the refusal of
  // non-hexadecimal input.
  CheckDecode(body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckDecode(text);
  CheckReply(text);
  if (size > 0) {
    // Needs at least one byte; the first one serves as the coding value, so all 256 can occur.
    const SmsCoding coding = CodingFromDcs(data[0]);
    FUZZ_CHECK(coding == SmsCoding::kUnknown || coding == SmsCoding::kGsm7 || coding == SmsCoding::kEightBit ||
               coding == SmsCoding::kUcs2);
  }
  return 0;
}
