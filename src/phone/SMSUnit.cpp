#include "phone/SMSUnit.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "common/Text.h"
#include "phone/ModemPort.h"
#include "phone/ReplyFraming.h"
#include "phone/SmsHeader.h"
#include "phone/SmsText.h"

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = 26;
constexpr char kEsc = 27;
constexpr size_t kSmsLength = 160;
// The reads one read reply may take: 16 of a whole 1 KB each reach the limit,
// and a few more allow for reads that came back short. A modem that trickles
// its reply is given no more than that.
constexpr int kMaxReadsPerMessage = 24;
// How much of a reply beyond kReadReplyLimit is read and let go, so that the
// delete that follows finds the line in step: 16 reads of at most 1 KB.
constexpr int kMaxDrainReads = 16;
// A time stamp's date and time, "yy/MM/dd,hh:mm:ss".
constexpr long long kStampDateTime = 17;
constexpr int kHighestPduStatus = 3;  // 0 REC UNREAD .. 3 STO SENT
constexpr char kHeader[] = "+CMGR:";

const char* const kStatusWords[] = {"\"REC READ\"", "\"REC UNREAD\"", "\"STO SENT\"", "\"STO UNSENT\""};

// Modes of new-message indications, most wanted first: announce a message
// stored in memory with +CMTI, held back while the link is busy (2) or
// dropped then (1); the short form for modems that take no more.
const char* const kIndicationModes[] = {"2,1,0,0,0", "1,1,0,0,0", "1,1"};

ModemReply Exchange(ModemPort& port, const std::string& command, int wait) { return port.Exchange(command, {wait}); }

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Decimal integer with optional leading blanks and sign and nothing after the
// digits; an overflowing value does not convert.
bool ToInteger(const std::string& s, int& value) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (negative) v = -v;
  if (v > INT_MAX || v < INT_MIN) return false;
  value = static_cast<int>(v);
  return true;
}

// Text strictly between two 1-based positions.
std::string Between(const std::string& s, long long first, long long second) {
  return Copy(s, first + 1, second - first - 1);
}

bool AtLineStart(const std::string& s, size_t pos) { return pos == 0 || s[pos - 1] == kLf || s[pos - 1] == kCr; }

// Where the command echoes in a reply begin: a line that starts with AT and
// ends in a CR of its own. A line of a message's text ends in CR LF instead.
std::vector<size_t> EchoLines(const std::string& reply) {
  std::vector<size_t> echoes;
  for (size_t at = reply.find("AT"); at != std::string::npos; at = reply.find("AT", at + 1)) {
    if (!AtLineStart(reply, at)) continue;
    const size_t cr = reply.find(kCr, at);
    if (cr == std::string::npos || reply.find(kLf, at) < cr) continue;
    if (cr + 1 < reply.size() && reply[cr + 1] == kLf) continue;
    echoes.push_back(at);
  }
  return echoes;
}

// The reply of a read that may still grow: cut at the end of one read, or
// holding a header whose OK has not come.
bool MoreToCome(const std::string& reply, ReplyEnd end) {
  return end == ReplyEnd::kCut || (end == ReplyEnd::kTimedOut && !ReadReplyComplete(reply));
}

// The time stamp whose first "/" is at the 1-based position slash: its date
// and time, and the zone after them (a sign and one or two digits).
std::string TimeStampAt(const std::string& reply, long long slash) {
  std::string stamp = Copy(reply, slash - 2, kStampDateTime);
  size_t at = static_cast<size_t>(std::max(slash - 3, 0LL)) + stamp.size();
  if (stamp.size() != static_cast<size_t>(kStampDateTime) || at >= reply.size() ||
      (reply[at] != '+' && reply[at] != '-')) {
    return stamp;
  }
  std::string zone(1, reply[at]);
  for (++at; at < reply.size() && zone.size() < 3 && reply[at] >= '0' && reply[at] <= '9'; ++at) zone += reply[at];
  return zone.size() > 1 ? stamp + zone : stamp;
}

// The reply without the echo line of the read and the closing OK.
std::string CleanedReply(const std::string& reply) {
  std::string cleaned = reply;
  if (StartsWith(cleaned, "AT+CMGR")) {
    size_t lf = cleaned.find(kLf);
    if (lf != std::string::npos) cleaned.erase(0, lf + 1);
  }
  // The last one: a body may hold the same bytes, and they are the message's.
  size_t ok = cleaned.rfind("\r\n\r\nOK\r\n");
  if (ok != std::string::npos) cleaned.erase(ok, 8);
  return cleaned;
}

bool IsHexLine(const std::string& line) {
  return !line.empty() && line.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

// The PDU of a PDU-mode body: its one line of hexadecimal digits. Any other
// line (one the modem sent of its own accord) is no part of it.
std::string PduLine(const std::string& body) {
  for (size_t at = 0; at <= body.size();) {
    const size_t end = std::min(body.find_first_of("\r\n", at), body.size());
    const std::string line = body.substr(at, end - at);
    if (IsHexLine(line)) return line;
    at = end + 1;
  }
  return {};
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

// Reads and lets go of what is left of a reply that outgrew the limit.
void DrainReply(ModemPort& port) {
  for (int reads = 0; reads < kMaxDrainReads; ++reads) {
    const ModemReply more = port.Continue();
    if (more.end == ReplyEnd::kPortError || more.end == ReplyEnd::kFinalCode || more.text.empty()) return;
  }
}

SendOutcome SendSmsPdu(ModemPort& port, const std::string& number, const std::string& text, int wait,
                       std::chrono::milliseconds answerBound) {
  SubmitPdu pdu;
  if (!BuildSubmitPdu(number, PrepareSmsText(text), true, pdu)) return SendOutcome::kRefused;
  const ModemReply prompt =
      port.Exchange("AT+CMGS=" + std::to_string(pdu.tpduOctets) + kCr, {wait, {}, ReplyShape::kPromptOrFinalCode});
  if (!PromptInReply(prompt.text)) return SendOutcome::kRefused;
  const ModemReply answer = port.Exchange(pdu.hex + kCtrlZ, {wait, answerBound});
  if (answer.end == ReplyEnd::kTimedOut) return SendOutcome::kNoAnswer;
  return SendAcceptedFromReply(answer.text, pdu.hex) ? SendOutcome::kSent : SendOutcome::kRefused;
}

}  // namespace

std::string StorageName(int number) {
  switch (number) {
    case 1:
      return "\"SM\"";
    case 2:
      return "\"ME\"";
    default:
      return {};
  }
}

bool ReplyHasOk(const std::string& reply) { return Contains(reply, "OK"); }

int StorageCountFromReply(const std::string& reply) {
  if (!ReplyHasOk(reply)) return -1;
  long long first = static_cast<long long>(Pos(",", reply));
  long long second = NthPos(",", reply, 2);
  if (first == 0 || second == 0) return -1;
  int count = 0;
  return ToInteger(Between(reply, first, second), count) ? count : -1;
}

StorageUse StorageUseFromReply(const std::string& reply) {
  StorageUse use;
  use.total = StorageCountFromReply(reply);
  const std::string mark = "+CPMS:";
  const size_t at = reply.find(mark);
  if (use.total < 0 || at == std::string::npos) return use;
  const size_t begin = at + mark.size();
  const size_t comma = reply.find(',', begin);
  int used = 0;
  if (comma != std::string::npos && ToInteger(reply.substr(begin, comma - begin), used) && used >= 0) use.used = used;
  return use;
}

ReadSmsResult ReadResultFromReply(const std::string& received) {
  ReadSmsResult r;
  r.cleaned = received;
  if (Contains(received, "CMS ERROR")) return r;
  bool hasStatus = false;
  for (const char* word : kStatusWords) hasStatus = hasStatus || Contains(received, word);
  if (!hasStatus) return r;
  // A line the modem put between the header and the body is no part of the
  // message, and where the full header tells the body's length it can be told.
  const std::string reply = WithoutStrayLines(received);

  // +CMGR: "<status>","<sender>",<name>,"<yy/MM/dd,hh:mm:ss+zz>"
  long long third = NthPos("\"", reply, 3);
  long long fourth = NthPos("\"", reply, 4);
  if (third > 0 && fourth > 0) r.sender = Between(reply, third, fourth);
  long long slash = static_cast<long long>(Pos("/", reply));
  if (slash > 0) r.timeStamp = TimeStampAt(reply, slash);

  // The header may follow the echo or stale bytes; the body's first line
  // begins after the header's CR LF.
  std::string work = reply;
  size_t header = work.find("+CMGR:");
  if (header != std::string::npos) {
    work.erase(0, header);
  } else if (work.size() > 6) {
    work.erase(0, work.size() - 6);
  }
  long long cr1 = static_cast<long long>(Pos(std::string(1, kCr), work));
  long long cr2 = NthPos(std::string(1, kCr), work, 2);
  if (cr1 > 0 && cr2 > 0) r.text = Copy(work, cr1 + 2, cr2 - cr1 - 2);
  r.body = BodyFromReply(reply);
  r.coding = CodingFromReply(reply);
  r.facts = FullHeaderFactsFromReply(reply);
  r.cleaned = CleanedReply(reply);
  r.ok = true;
  return r;
}

ReadSmsResult ReadResultFromPduReply(const std::string& reply) {
  ReadSmsResult r;
  r.cleaned = reply;
  if (Contains(reply, "CMS ERROR")) return r;
  // +CMGR: <stat>,[<alpha>],<length>
  const std::vector<std::string> fields = CmgrHeaderFields(reply);
  int stat = -1;
  int length = -1;
  if (fields.size() < 2 || !ToInteger(fields.front(), stat) || stat < 0 || stat > kHighestPduStatus ||
      !ToInteger(fields.back(), length) || length < 0) {
    return r;
  }
  r.cleaned = CleanedReply(reply);
  const std::string hex = PduLine(BodyFromReply(reply));
  // The length counts the TPDU alone; most modems put the service centre's
  // address in front, a few leave it out.
  const bool withServiceCentre = hex.size() / 2 != static_cast<size_t>(length);
  PduMessage pdu;
  r.pduFault = ReadPdu(hex, withServiceCentre, pdu);
  if (r.pduFault == PduFault::kNone) {
    r.sender = pdu.address;
    r.timeStamp = pdu.timeStamp;
    r.body = pdu.userData.text;
    r.text = FirstLine(r.body);
    r.coding = pdu.coding;
    r.pdu = std::move(pdu);
  }
  // A PDU that cannot be read is a message all the same: it is logged as it
  // came and deleted, never read again and again.
  r.ok = true;
  return r;
}

bool ReadReplyComplete(const std::string& reply) {
  size_t header = reply.find("+CMGR:");
  return header == std::string::npos || reply.find("\r\nOK\r\n", header) != std::string::npos;
}

bool ReadReplyAnswers(const std::string& reply, int cell) {
  const size_t header = reply.find(kHeader);
  if (header == std::string::npos) return true;
  for (size_t other = reply.find(kHeader, header + 1); other != std::string::npos;
       other = reply.find(kHeader, other + 1)) {
    if (AtLineStart(reply, other)) return false;
  }
  const std::string own = "AT+CMGR=" + std::to_string(cell) + kCr;
  for (size_t echo : EchoLines(reply)) {
    if (echo != 0 || reply.compare(0, own.size(), own) != 0) return false;
  }
  return true;
}

bool DeleteSucceededFromReply(const std::string& reply) { return LastFinalResultLine(reply) == "OK"; }

std::string PrepareSmsText(const std::string& text) { return Translit(text).substr(0, kSmsLength); }

bool SmsNumberIsSafe(const std::string& number) {
  return number.find_first_of(std::string{'"', kCr, kLf, kCtrlZ}) == std::string::npos;
}

bool SmsTextIsSafe(const std::string& prepared) {
  return prepared.find_first_of(std::string{kCtrlZ, kEsc}) == std::string::npos;
}

bool PromptInReply(const std::string& reply) { return Contains(reply, ">"); }

bool SendAcceptedFromReply(const std::string& reply, const std::string& prepared) {
  // Look at what follows the echo only: the text itself may hold "ERROR".
  const std::string tail = StartsWith(reply, prepared) ? reply.substr(prepared.size()) : reply;
  if (Contains(tail, "ERROR")) return false;
  const size_t reference = tail.find("+CMGS:");
  return reference != std::string::npos && tail.find("OK", reference) != std::string::npos;
}

bool IsDeliveryReport(const std::string& text, const std::string& cleaned) {
  return text.empty() && Contains(cleaned, "\", \"1\", \"0\"");
}

bool SetMessageFormat(ModemPort& port, char mode, int wait) {
  return ReplyHasOk(Exchange(port, std::string("AT+CMGF=") + mode + kCr, wait).text);
}

bool SetDeliveryReports(ModemPort& port, bool on, int wait) {
  std::string command = on ? "AT+CSMP=49,167,0,0" : "AT+CSMP=17,167,0,0";
  return ReplyHasOk(Exchange(port, command + kCr, wait).text);
}

bool SetNewMessageIndications(ModemPort& port, int wait) {
  for (const char* mode : kIndicationModes) {
    if (ReplyHasOk(Exchange(port, std::string("AT+CNMI=") + mode + kCr, wait).text)) return true;
  }
  return false;
}

int SelectStorage(ModemPort& port, int number, int wait) { return SelectStorageUse(port, number, wait).total; }

StorageUse SelectStorageUse(ModemPort& port, int number, int wait) {
  std::string name = StorageName(number);
  if (name.empty()) return {};
  return StorageUseFromReply(Exchange(port, "AT+CPMS=" + name + kCr, wait).text);
}

ReadSmsResult ReadSms(ModemPort& port, int cell, int wait) { return ReadSms(port, cell, wait, SmsMode::kText); }

ReadSmsResult ReadSms(ModemPort& port, int cell, int wait, SmsMode mode) {
  // A message leaves the phone once its read has been logged, so the read
  // must hold the whole answer to this very command. A reply that one read
  // cut off (past its 1024 bytes, or a slow modem) is collected to its OK
  // while more keeps arriving; the rest would otherwise be lost with the
  // message. A reply still unfinished, one that may belong to another
  // command, or one that holds another's answer, is no read of this cell.
  const ModemReply first = Exchange(port, "AT+CMGR=" + std::to_string(cell) + kCr, wait);
  std::string reply = first.text;
  ReplyEnd end = first.end;
  for (int reads = 1; reads < kMaxReadsPerMessage && reply.size() < kReadReplyLimit && MoreToCome(reply, end);
       ++reads) {
    const ModemReply more = port.Continue();
    if (more.end == ReplyEnd::kPortError || more.text.empty()) break;
    reply += more.text;
    end = more.end;
  }
  // No message a network delivers comes near the limit. One that goes on
  // past it is logged as far as it came and deleted rather than read again
  // at every pass; the rest of it is let go first.
  const bool cut = reply.size() >= kReadReplyLimit && MoreToCome(reply, end);
  if (cut) DrainReply(port);
  ReadSmsResult r = mode == SmsMode::kPdu ? ReadResultFromPduReply(reply) : ReadResultFromReply(reply);
  const bool whole = end == ReplyEnd::kFinalCode && ReadReplyComplete(reply);
  if (!first.inStep || !ReadReplyAnswers(reply, cell) || (!whole && !cut)) r.ok = false;
  r.cutAtLimit = cut && r.ok;
  return r;
}

bool DeleteSms(ModemPort& port, int cell, int wait) {
  const ModemReply reply = Exchange(port, "AT+CMGD=" + std::to_string(cell) + kCr, wait);
  return reply.end == ReplyEnd::kFinalCode && reply.inStep && DeleteSucceededFromReply(reply.text);
}

SendOutcome SendSmsText(ModemPort& port, const std::string& number, const std::string& text, int wait,
                        std::chrono::milliseconds answerBound) {
  const std::string prepared = PrepareSmsText(text);
  if (!SmsNumberIsSafe(number) || !SmsTextIsSafe(prepared)) return SendOutcome::kRefused;
  const ModemReply prompt =
      port.Exchange("AT+CMGS=\"" + number + "\"" + kCr, {wait, {}, ReplyShape::kPromptOrFinalCode});
  if (!PromptInReply(prompt.text)) return SendOutcome::kRefused;
  const ModemReply answer = port.Exchange(prepared + kCtrlZ, {wait, answerBound});
  if (answer.end == ReplyEnd::kTimedOut) return SendOutcome::kNoAnswer;
  return SendAcceptedFromReply(answer.text, prepared) ? SendOutcome::kSent : SendOutcome::kRefused;
}

bool SendSms(ModemPort& port, const std::string& number, const std::string& text, int wait) {
  return SendSmsText(port, number, text, wait) == SendOutcome::kSent;
}

SendOutcome SendSmsText(ModemPort& port, const std::string& number, const std::string& text, int wait,
                        std::chrono::milliseconds answerBound, SmsMode mode) {
  if (mode == SmsMode::kPdu) return SendSmsPdu(port, number, text, wait, answerBound);
  return SendSmsText(port, number, text, wait, answerBound);
}

bool SetFullHeader(ModemPort& port, bool on, int wait) {
  return ReplyHasOk(Exchange(port, FullHeaderCommand(on), wait).text);
}

