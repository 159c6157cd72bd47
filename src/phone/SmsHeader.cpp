#include "phone/SmsHeader.h"

namespace {

const std::string kHeaderMark = "+CMGR:";
constexpr size_t kFullHeaderFields = 11;
constexpr size_t kDcsField = 7;
constexpr int kMaxDcs = 255;

size_t HeaderAt(const std::string& reply) { return reply.find(kHeaderMark); }

// The header line: from its mark up to its CR or LF.
std::string HeaderLine(const std::string& reply) {
  const size_t at = HeaderAt(reply);
  if (at == std::string::npos) return {};
  const size_t end = reply.find_first_of("\r\n", at);
  return reply.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

bool ToDcs(const std::string& field, int& dcs) {
  if (field.empty() || field.size() > 3) return false;
  dcs = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    dcs = dcs * 10 + (c - '0');
  }
  return dcs <= kMaxDcs;
}

// Bits 3..2 of the general data coding groups.
SmsCoding GeneralAlphabet(int dcs) {
  switch ((dcs >> 2) & 3) {
    case 0:
      return SmsCoding::kGsm7;
    case 1:
      return SmsCoding::kEightBit;
    case 2:
      return SmsCoding::kUcs2;
    default:
      return SmsCoding::kUnknown;  // reserved
  }
}

}  // namespace

std::vector<std::string> CmgrHeaderFields(const std::string& reply) {
  const std::string line = HeaderLine(reply);
  if (line.empty()) return {};
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = kHeaderMark.size(); i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else if (c != ' ' || quoted || !fields.back().empty()) {
      fields.back() += c;
    }
  }
  return fields;
}

SmsCoding CodingFromDcs(int dcs) {
  if (dcs < 0 || dcs > kMaxDcs) return SmsCoding::kUnknown;
  const int group = dcs >> 4;
  if (group <= 7) {
    // 00xx xxxx and 01xx xxxx (marked for deletion): bit 5 says the text is compressed.
    return (dcs & 0x20) != 0 ? SmsCoding::kUnknown : GeneralAlphabet(dcs);
  }
  switch (group) {
    case 0xC:  // message waiting, discard the message
    case 0xD:  // message waiting, store the message
      return SmsCoding::kGsm7;
    case 0xE:  // message waiting, store the message, UCS2
      return SmsCoding::kUcs2;
    case 0xF:  // message class; bit 2 chooses 8-bit data over the default alphabet
      return (dcs & 0x04) != 0 ? SmsCoding::kEightBit : SmsCoding::kGsm7;
    default:
      return SmsCoding::kUnknown;  // 1000..1011: reserved
  }
}

SmsCoding CodingFromReply(const std::string& reply) {
  const std::vector<std::string> fields = CmgrHeaderFields(reply);
  int dcs = 0;
  if (fields.size() != kFullHeaderFields || !ToDcs(fields[kDcsField], dcs)) return SmsCoding::kUnknown;
  return CodingFromDcs(dcs);
}

std::string BodyFromReply(const std::string& reply) {
  const size_t header = HeaderAt(reply);
  if (header == std::string::npos) return {};
  const size_t lineEnd = reply.find('\n', header);
  if (lineEnd == std::string::npos) return {};
  std::string body = reply.substr(lineEnd + 1);
  // The last one: a body may hold the same bytes, and they are the message's.
  const size_t ok = body.rfind("\r\n\r\nOK\r\n");
  if (ok != std::string::npos) {
    body.erase(ok);
  } else if (body.size() >= 6 && body.compare(body.size() - 6, 6, "\r\nOK\r\n") == 0) {
    body.erase(body.size() - 6);
  }
  return body;
}

std::string FullHeaderCommand(bool on) { return on ? "AT+CSDH=1\r" : "AT+CSDH=0\r"; }
