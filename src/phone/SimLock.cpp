#include "phone/SimLock.h"

#include "phone/ReplyFraming.h"

namespace {

constexpr size_t kShortestPin = 4;
constexpr size_t kLongestPin = 8;

// The code of the "+CPIN: " line that starts at the beginning of a line,
// without the blanks around it; empty when there is none.
std::string CpinCode(const std::string& reply) {
  static const std::string kMark = "+CPIN:";
  for (size_t at = reply.find(kMark); at != std::string::npos; at = reply.find(kMark, at + 1)) {
    if (at != 0 && reply[at - 1] != '\n' && reply[at - 1] != '\r') continue;
    size_t begin = at + kMark.size();
    size_t end = reply.find_first_of("\r\n", begin);
    if (end == std::string::npos) end = reply.size();
    while (begin < end && reply[begin] == ' ') ++begin;
    while (end > begin && reply[end - 1] == ' ') --end;
    return reply.substr(begin, end - begin);
  }
  return {};
}

}  // namespace

SimLock SimLockFromReply(const std::string& reply) {
  // Only a reply that ends in OK says anything about the card: an ERROR is a
  // phone that knows no AT+CPIN.
  if (LastFinalResultLine(reply) != "OK") return SimLock::kUnknown;
  const std::string code = CpinCode(reply);
  if (code == "READY") return SimLock::kReady;
  if (code == "SIM PIN") return SimLock::kPin;
  if (code == "SIM PUK") return SimLock::kPuk;
  return SimLock::kUnknown;
}

bool PinIsValid(const std::string& pin) {
  if (pin.size() < kShortestPin || pin.size() > kLongestPin) return false;
  for (char c : pin) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string PinCommand(const std::string& pin) { return "AT+CPIN=\"" + pin + "\"\r"; }
