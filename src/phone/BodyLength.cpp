#include "phone/BodyLength.h"

#include <vector>

#include "phone/SmsHeader.h"

namespace {

constexpr size_t kFullHeaderFields = 11;
constexpr size_t kLengthField = 10;
// Far beyond any message a modem hands over in one read.
constexpr size_t kLongestBody = 1 << 20;
const std::string kFinalOk = "\r\n\r\nOK\r\n";

bool ToLength(const std::string& field, size_t& length) {
  if (field.empty() || field.size() > 7) return false;
  length = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    length = length * 10 + static_cast<size_t>(c - '0');
  }
  return length <= kLongestBody;
}

bool IsHex(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

}  // namespace

bool HeaderLengthEndsBody(const std::string& reply) {
  if (reply.size() < kFinalOk.size() || reply.compare(reply.size() - kFinalOk.size(), kFinalOk.size(), kFinalOk) != 0) {
    return false;
  }
  const std::vector<std::string> fields = CmgrHeaderFields(reply);
  size_t length = 0;
  if (fields.size() != kFullHeaderFields || !ToLength(fields[kLengthField], length)) return false;
  const std::string body = BodyFromReply(reply);
  if (body.size() == length) return true;
  // Eight-bit data and UCS2 come as hexadecimal: two digits an octet, four a character.
  return IsHex(body) && (body.size() == 2 * length || body.size() == 4 * length);
}
