#include "phone/SMSUnit.h"

#include <chrono>
#include <climits>
#include <thread>

#include "common/Text.h"
#include "phone/ComPort.h"
#include "phone/SmsHeader.h"
#include "phone/SmsText.h"

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = 26;
constexpr char kEsc = 27;
constexpr size_t kSmsLength = 160;
// Bounds the collection of one read reply (16 KB at most).
constexpr int kMaxReadsPerMessage = 16;

const char* const kStatusWords[] = {"\"REC READ\"", "\"REC UNREAD\"", "\"STO SENT\"", "\"STO UNSENT\""};

void Pause(int wait) {
  if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
}

// One command, then the same pause again, as every operation paces the phone.
std::string Exchange(ModemPort& port, const std::string& command, int wait) {
  std::string reply = port.SendReceive(command, wait);
  Pause(wait);
  return reply;
}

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

ReadSmsResult ReadResultFromReply(const std::string& reply) {
  ReadSmsResult r;
  r.cleaned = reply;
  if (Contains(reply, "CMS ERROR")) return r;
  bool hasStatus = false;
  for (const char* word : kStatusWords) hasStatus = hasStatus || Contains(reply, word);
  if (!hasStatus) return r;

  // +CMGR: "<status>","<sender>",<name>,"<yy/MM/dd,hh:mm:ss+zz>"
  long long third = NthPos("\"", reply, 3);
  long long fourth = NthPos("\"", reply, 4);
  if (third > 0 && fourth > 0) r.sender = Between(reply, third, fourth);
  long long slash = static_cast<long long>(Pos("/", reply));
  if (slash > 0) r.timeStamp = Copy(reply, slash - 2, 17);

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

  if (StartsWith(r.cleaned, "AT+CMGR")) {
    size_t lf = r.cleaned.find(kLf);
    if (lf != std::string::npos) r.cleaned.erase(0, lf + 1);
  }
  // The last one: a body may hold the same bytes, and they are the message's.
  size_t ok = r.cleaned.rfind("\r\n\r\nOK\r\n");
  if (ok != std::string::npos) r.cleaned.erase(ok, 8);
  r.ok = true;
  return r;
}

bool ReadReplyComplete(const std::string& reply) {
  size_t header = reply.find("+CMGR:");
  return header == std::string::npos || reply.find("\r\nOK\r\n", header) != std::string::npos;
}

bool ReadReplyAnswers(const std::string& reply, int cell) {
  size_t header = reply.find("+CMGR:");
  if (header == std::string::npos) return true;
  size_t echo = reply.rfind("AT+CMGR=", header);
  if (echo == std::string::npos) return true;
  const std::string own = "AT+CMGR=" + std::to_string(cell) + kCr;
  return reply.compare(echo, own.size(), own) == 0;
}

bool DeleteSucceededFromReply(const std::string& reply) { return !Contains(reply, "CMS ERROR"); }

std::string PrepareSmsText(const std::string& text) { return Translit(text).substr(0, kSmsLength); }

bool SmsNumberIsSafe(const std::string& number) {
  return number.find_first_of(std::string{'"', kCr, kLf, kCtrlZ}) == std::string::npos;
}

bool SmsTextIsSafe(const std::string& prepared) {
  return prepared.find_first_of(std::string{kCtrlZ, kEsc}) == std::string::npos;
}

bool PromptInReply(const std::string& reply) { return Contains(reply, ">"); }

bool SendAcceptedFromReply(const std::string& reply, const std::string& prepared) {
  if (reply == prepared) return true;
  // Look at what follows the echo only: the text itself may hold "ERROR".
  std::string tail = StartsWith(reply, prepared) ? reply.substr(prepared.size()) : reply;
  if (Contains(tail, "ERROR")) return false;
  return Contains(tail, "+CMGS:") && Contains(tail, "OK");
}

bool IsDeliveryReport(const std::string& text, const std::string& cleaned) {
  return text.empty() && Contains(cleaned, "\", \"1\", \"0\"");
}

bool SetMessageFormat(ModemPort& port, char mode, int wait) {
  return ReplyHasOk(Exchange(port, std::string("AT+CMGF=") + mode + kCr, wait));
}

bool SetDeliveryReports(ModemPort& port, bool on, int wait) {
  std::string command = on ? "AT+CSMP=49,167,0,0" : "AT+CSMP=17,167,0,0";
  return ReplyHasOk(Exchange(port, command + kCr, wait));
}

int SelectStorage(ModemPort& port, int number, int wait) {
  std::string name = StorageName(number);
  if (name.empty()) return -1;
  return StorageCountFromReply(Exchange(port, "AT+CPMS=" + name + kCr, wait));
}

ReadSmsResult ReadSms(ModemPort& port, int cell, int wait) {
  // A message leaves the phone once its read has been logged, so the read
  // must hold the whole answer to this very command. A reply that one read
  // cut off (past its 1024 bytes, or a slow modem) is collected to its OK
  // while more keeps arriving; the rest would otherwise be lost with the
  // message. A reply still unfinished, or one that answers an earlier read
  // (a modem answering late), is no read of this cell.
  std::string reply = port.SendReceive("AT+CMGR=" + std::to_string(cell) + kCr, wait);
  for (int reads = 1; !ReadReplyComplete(reply) && reads < kMaxReadsPerMessage; ++reads) {
    std::string more = port.ReadMore();
    if (more.empty() || more == kReadErrorReply) break;
    reply += more;
  }
  Pause(wait);
  ReadSmsResult r = ReadResultFromReply(reply);
  if (!ReadReplyComplete(reply) || !ReadReplyAnswers(reply, cell)) r.ok = false;
  return r;
}

bool DeleteSms(ModemPort& port, int cell, int wait) {
  return DeleteSucceededFromReply(Exchange(port, "AT+CMGD=" + std::to_string(cell) + kCr, wait));
}

bool SendSms(ModemPort& port, const std::string& number, const std::string& text, int wait) {
  std::string prepared = PrepareSmsText(text);
  if (!SmsNumberIsSafe(number) || !SmsTextIsSafe(prepared)) return false;
  if (!PromptInReply(Exchange(port, "AT+CMGS=\"" + number + "\"" + kCr, wait))) return false;
  return SendAcceptedFromReply(Exchange(port, prepared + kCtrlZ, wait), prepared);
}

bool SetFullHeader(ModemPort& port, bool on, int wait) { return ReplyHasOk(Exchange(port, FullHeaderCommand(on), wait)); }

bool SetMessageFormat(char mode, int wait) { return SetMessageFormat(ComPort::Instance(), mode, wait); }
bool SetDeliveryReports(bool on, int wait) { return SetDeliveryReports(ComPort::Instance(), on, wait); }
int SelectStorage(int number, int wait) { return SelectStorage(ComPort::Instance(), number, wait); }
ReadSmsResult ReadSms(int cell, int wait) { return ReadSms(ComPort::Instance(), cell, wait); }
bool DeleteSms(int cell, int wait) { return DeleteSms(ComPort::Instance(), cell, wait); }
bool SendSms(const std::string& number, const std::string& text, int wait) {
  return SendSms(ComPort::Instance(), number, text, wait);
}
