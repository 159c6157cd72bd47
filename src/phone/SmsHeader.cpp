#include "phone/SmsHeader.h"

#include "phone/ReplyFraming.h"

namespace {

const std::string kHeaderMark = "+CMGR:";
constexpr size_t kFullHeaderFields = 11;
constexpr size_t kFirstOctetField = 5;
constexpr size_t kDcsField = 7;
constexpr size_t kLengthField = 10;
constexpr int kUdhi = 0x40;
const std::string kBodyEnd = "\r\n\r\nOK\r\n";
constexpr int kMaxDcs = 255;

size_t HeaderAt(const std::string& reply) { return reply.find(kHeaderMark); }

// The header line: from its mark up to its CR or LF.
std::string HeaderLine(const std::string& reply) {
  const size_t at = HeaderAt(reply);
  if (at == std::string::npos) return {};
  const size_t end = reply.find_first_of("\r\n", at);
  return reply.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// A small decimal number: at most three digits.
bool ToSmallNumber(const std::string& field, int& value) {
  if (field.empty() || field.size() > 3) return false;
  value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool ToDcs(const std::string& field, int& dcs) { return ToSmallNumber(field, dcs) && dcs <= kMaxDcs; }

// How many bytes the body takes as the modem shows it.
int ExpectedBodyBytes(int firstOctet, SmsCoding coding, int length) {
  if (!BodyIsHex(firstOctet, coding)) return length;
  // With a header, a 7-bit body is the octets its septets fill.
  const int octets = coding == SmsCoding::kGsm7 ? (length * 7 + 7) / 8 : length;
  return 2 * octets;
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

FullHeaderFacts FullHeaderFactsFromReply(const std::string& reply) {
  FullHeaderFacts facts;
  const std::vector<std::string> fields = CmgrHeaderFields(reply);
  if (fields.size() != kFullHeaderFields) return facts;
  int value = 0;
  if (ToSmallNumber(fields[kFirstOctetField], value) && value <= 255) facts.firstOctet = value;
  if (ToSmallNumber(fields[kLengthField], value) && value <= 255) facts.length = value;
  return facts;
}

bool BodyIsHex(int firstOctet, SmsCoding coding) {
  return (firstOctet >= 0 && (firstOctet & kUdhi) != 0) || coding == SmsCoding::kEightBit || coding == SmsCoding::kUcs2;
}

std::string WithoutStrayLines(const std::string& reply) {
  const FullHeaderFacts facts = FullHeaderFactsFromReply(reply);
  if (facts.length < 0 || facts.firstOctet < 0) return reply;
  const size_t expected = ExpectedBodyBytes(facts.firstOctet, CodingFromReply(reply), facts.length);
  const size_t header = HeaderAt(reply);
  const size_t headerEnd = reply.find("\r\n", header);
  if (headerEnd == std::string::npos) return reply;
  const size_t bodyStart = headerEnd + 2;
  std::string work = reply;
  size_t bodyEnd = work.rfind(kBodyEnd);
  if (bodyEnd == std::string::npos || bodyEnd < bodyStart) return reply;
  // Each line framed by line ends, and one at the body's very start, which
  // may come without a line end in front, is a candidate.
  for (size_t pos = bodyStart; pos <= bodyEnd && bodyEnd - bodyStart > expected;) {
    const bool framed = work.compare(pos, 2, "\r\n") == 0;
    const size_t lineStart = framed ? pos + 2 : pos;
    const size_t lineEnd = work.find("\r\n", lineStart);
    if (lineEnd == std::string::npos || lineEnd > bodyEnd) break;
    const size_t removed = lineEnd + 2 - pos;
    if ((framed || pos == bodyStart) && bodyEnd - bodyStart - expected >= removed &&
        IsUnsolicitedLine(work.substr(lineStart, lineEnd - lineStart))) {
      work.erase(pos, removed);
      bodyEnd -= removed;
      continue;
    }
    pos = lineEnd;
  }
  return bodyEnd - bodyStart == expected ? work : reply;
}
