/*
 * Turns a byte stream into modem replies: Feed gathers characters into a line, a CR hands it to
 * Execute, and Execute picks a handler by prefix and puts the echo in front of its answer. AT+CMGS
 * takes two steps: it answers with a prompt and switches Feed to collecting text, which Ctrl-Z
 * passes to CompleteText and, in PDU mode, on to CompletePdu. The selected memory, the mode and
 * the echo setting last between commands and decide how later ones are answered. Nothing here
 * locks, so the caller must keep calls from overlapping.
 */
#include "ModemCore.h"

#include <algorithm>
#include <cctype>

#include "SmsParts.h"

namespace modem_sim {

namespace {

// Ends a message text and sends it, while kEsc abandons it. Both act only after the prompt; in a
// command line they are ordinary characters.
constexpr char kCtrlZ = 26;
constexpr char kEsc = 27;

const std::string kOk = "\r\nOK\r\n";
const std::string kError = "\r\nERROR\r\n";

std::string CmsError(int code) { return "\r\n+CMS ERROR: " + std::to_string(code) + "\r\n"; }

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Without a comma find gives npos and the whole text is taken. The quotes go after the cut, so
// "SM","SM" becomes SM.
std::string FirstArgument(const std::string& args) {
  std::string first = args.substr(0, args.find(','));
  first.erase(std::remove(first.begin(), first.end(), '"'), first.end());
  return first;
}

// The service centre every simulated message came through.
constexpr char kServiceCentre[] = "+79168999100";
constexpr int kInternationalNumber = 145;
constexpr int kUnknownNumber = 129;
constexpr int kSmsDeliver = 4;  // TP-MTI deliver, no more messages to send
constexpr int kUserDataHeader = 0x40;
constexpr int kDcsDefault = 0;
constexpr int kDcsUcs2 = 8;

int NumberType(const std::string& number) {
  return !number.empty() && number[0] == '+' ? kInternationalNumber : kUnknownNumber;
}

// ,<tooa>,<fo>,<pid>,<dcs>,<sca>,<tosca>,<length>: the length counts the
// characters of a default-alphabet body and the octets of a UCS2 one.
std::string FullHeaderTail(const StoredSms& sms) {
  // A UCS2 body is hex digits, two to an octet: 8 digits count as 4.
  size_t length = sms.ucs2 ? sms.body.size() / 2 : sms.body.size();
  int fo = kSmsDeliver;
  int dcs = sms.ucs2 ? kDcsUcs2 : kDcsDefault;
  // Delivered user data brings its own length, since septets cannot be counted from the hex body.
  // A header turns the first octet from 4 into 68.
  if (sms.userData) {
    length = static_cast<size_t>(sms.userData->length);
    fo |= sms.userData->header ? kUserDataHeader : 0;
    dcs = sms.userData->dcs;
  }
  return "," + std::to_string(NumberType(sms.sender)) + "," + std::to_string(fo) + ",0," + std::to_string(dcs) + ",\"" +
         kServiceCentre + "\"," + std::to_string(kInternationalNumber) + "," + std::to_string(length);
}

// Three digits at most keep the std::stoi in Cmgs in range. Empty text needs its own test because
// all_of accepts it.
bool AllDigits(const std::string& s) {
  return !s.empty() && s.size() <= 3 && std::all_of(s.begin(), s.end(), ::isdigit);
}

// Returns 0 for whatever is not a number from 1 to kCapacity: "0007" gives 7, "21" and "x" give 0.
// The limit of four characters keeps std::stoi in range.
int CellIndex(const std::string& args) {
  std::string first = FirstArgument(args);
  if (first.empty() || first.size() > 4 || !std::all_of(first.begin(), first.end(), ::isdigit)) return 0;
  int cell = std::stoi(first);
  return cell >= 1 && cell <= ModemCore::kCapacity ? cell : 0;
}

}  // namespace

// The state between bytes lives in line_ and awaitingText_, so a command may arrive split over
// several calls, and one call may complete several commands.
std::vector<std::string> ModemCore::Feed(const std::string& bytes) {
  std::vector<std::string> replies;
  for (char c : bytes) {
    if (awaitingText_) {
      if (c == kCtrlZ) {
        replies.push_back(CompleteText(line_));
        line_.clear();
      } else if (c == kEsc) {
        replies.push_back((echo_ ? line_ : std::string()) + kOk);
        line_.clear();
        awaitingText_ = false;
      } else {
        // A CR or LF belongs to the message here and starts no command.
        line_ += c;
      }
      continue;
    }
    if (c == '\r') {
      std::string command = line_;
      line_.clear();
      if (command.empty()) continue;
      // Recorded even when no reply follows: ModemSim tells from the growth of this list that a
      // byte completed a command.
      commands_.push_back(command);
      std::string reply = Execute(command);
      if (!reply.empty()) replies.push_back(reply);
    } else if (c != '\n' || !line_.empty()) {
      line_ += c;
    }
  }
  return replies;
}

// Overrides are tried in the order they were added and the first match wins: after "AT+CMG", a
// later "AT+CMGR" is never reached.
void ModemCore::SetReplyOverride(const std::string& prefix, const std::string& reply) {
  overrides_.emplace_back(Upper(prefix), reply);
}

std::string ModemCore::Execute(const std::string& line) {
  // Like a real modem, the command is echoed with the setting in force
  // before it runs, so ATE0 itself is still echoed.
  std::string echo = echo_ ? line + "\r" : std::string();
  std::string command = Upper(line);
  // Tested before the handlers, so an overridden command changes no setting, and an overridden
  // AT+CMGS opens no prompt.
  for (const auto& [prefix, reply] : overrides_) {
    if (StartsWith(command, prefix)) return reply.empty() ? std::string() : echo + reply;
  }
  // Eight is the length of "AT+CMGR=" and of the other prefixes whose handlers take args. It is
  // cut from the line as typed, not from the upper-case copy.
  std::string args = line.size() > 8 ? line.substr(8) : std::string();
  if (command == "AT") return echo + kOk;
  if (command == "ATE" || command == "ATE0" || command == "ATE1") {
    echo_ = command == "ATE1";
    return echo + kOk;
  }
  if (command == "AT+CMGF=0" || command == "AT+CMGF=1") {
    if (command == "AT+CMGF=1" && textModeRefused_) return echo + kError;
    pduMode_ = command == "AT+CMGF=0";
    return echo + kOk;
  }
  if (command == "AT+CPIN?") return echo + "\r\n+CPIN: READY\r\n" + kOk;
  if (command == "AT+CMGF?") return echo + "\r\n+CMGF: " + (pduMode_ ? "0" : "1") + "\r\n" + kOk;
  if (StartsWith(command, "AT+CSDH")) return echo + Csdh(command);
  if (StartsWith(command, "AT+CSMP=")) return echo + kOk;
  if (StartsWith(command, "AT+CNMI=")) return echo + Cnmi(args);
  if (StartsWith(command, "AT+CPMS=")) return echo + Cpms(args);
  if (StartsWith(command, "AT+CMGR=")) return echo + Cmgr(args);
  if (StartsWith(command, "AT+CMGD=")) return echo + Cmgd(args);
  if (StartsWith(command, "AT+CMGS=")) return echo + Cmgs(args);
  return echo + kError;
}

// Only the first memory named counts, and an unknown one leaves the selection alone. With 3
// messages stored the answer is +CPMS: 3,20,3,20,3,20.
std::string ModemCore::Cpms(const std::string& args) {
  std::string name = Upper(FirstArgument(args));
  if (name == "SM") {
    readMemory_ = Memory::kSim;
  } else if (name == "ME") {
    readMemory_ = Memory::kPhone;
  } else {
    return CmsError(302);
  }
  // Reading, writing and receiving memories all follow the one selected.
  std::string pair = std::to_string(Used(readMemory_)) + "," + std::to_string(kCapacity);
  return "\r\n+CPMS: " + pair + "," + pair + "," + pair + "\r\n" + kOk;
}

std::string ModemCore::Cmgr(const std::string& args) {
  int cell = CellIndex(args);
  auto& cells = Cells(readMemory_);
  auto it = cells.find(cell);
  if (it == cells.end()) return CmsError(321);
  StoredSms& sms = it->second;
  if (pduMode_) return CmgrPdu(sms, sms.read ? "1" : "0");
  // Taken before the flag is set, so the first read shows REC UNREAD and the next REC READ.
  std::string status = sms.read ? "REC READ" : "REC UNREAD";
  sms.read = true;
  // +CMGR: <stat>,<oa>,[<alpha>],<scts>[,<tooa>,<fo>,<pid>,<dcs>,<sca>,<tosca>,<length>] CR LF <data>
  const std::string tail = fullHeader_ ? FullHeaderTail(sms) : std::string();
  return "\r\n+CMGR: \"" + status + "\",\"" + sms.sender + "\",,\"" + sms.time + "\"" + tail + "\r\n" + sms.body +
         "\r\n" + kOk;
}

// Compares the whole command, since Execute matched only the prefix: AT+CSDH=2 ends in ERROR, and
// a bare AT+CSDH selects the short header.
std::string ModemCore::Csdh(const std::string& command) {
  if (command == "AT+CSDH?") return std::string("\r\n+CSDH: ") + (fullHeader_ ? "1" : "0") + "\r\n" + kOk;
  if (command == "AT+CSDH=1" || command == "AT+CSDH=0" || command == "AT+CSDH") {
    fullHeader_ = command == "AT+CSDH=1";
    return kOk;
  }
  return kError;
}

// Deleting an empty cell is OK too, as erasing an absent key does nothing; only an index outside
// the range fails.
std::string ModemCore::Cmgd(const std::string& args) {
  int cell = CellIndex(args);
  if (cell == 0) return CmsError(321);
  Cells(readMemory_).erase(cell);
  return kOk;
}

std::string ModemCore::Cnmi(const std::string& args) {
  // <mode>,<mt>[,<bm>,<ds>,<bfr>]: mt 1 announces a message stored in memory.
  const size_t comma = args.find(',');
  if (comma == std::string::npos) return kError;
  const std::string mode = args.substr(0, comma);
  // "2,1,0,0,0" gives mode 2 and mt 1. Without a second comma the count becomes huge and substr
  // runs to the end.
  const std::string mt = args.substr(comma + 1, args.find(',', comma + 1) - comma - 1);
  if (mode.size() != 1 || mt.size() != 1 || !std::isdigit(static_cast<unsigned char>(mode[0])) ||
      !std::isdigit(static_cast<unsigned char>(mt[0]))) {
    return kError;
  }
  announces_ = mode != "0" && mt == "1";
  return kOk;
}

std::string ModemCore::CmgrPdu(StoredSms& sms, const std::string& status) {
  // +CMGR: <stat>,[<alpha>],<length> CR LF <pdu>
  sms.read = true;
  size_t length = 0;
  const std::string pdu = DeliverPdu(sms, kServiceCentre, length);
  return "\r\n+CMGR: " + status + ",," + std::to_string(length) + "\r\n" + pdu + "\r\n" + kOk;
}

// Sends nothing yet: the length or number is kept for the text to come. A bad length returns
// before awaitingText_ is set, so the next bytes are still read as commands.
std::string ModemCore::Cmgs(const std::string& args) {
  if (pduMode_) {
    // AT+CMGS=<length>: the octets of the PDU after the service centre.
    const std::string length = args.substr(0, args.find(','));
    if (!AllDigits(length)) return CmsError(304);
    pendingLength_ = static_cast<size_t>(std::stoi(length));
  } else {
    pendingNumber_ = FirstArgument(args);
  }
  awaitingText_ = true;
  return "\r\n> ";
}

std::string ModemCore::CompletePdu(const std::string& hex, const std::string& echo) {
  SentSms sms;
  size_t octets = 0;
  // The octets read must match the length announced in AT+CMGS. A mismatch records nothing and
  // uses up no reference.
  if (!ReadSubmitPdu(hex, sms, octets) || octets != pendingLength_) return echo + CmsError(304);
  sms.pdu = hex;
  sent_.push_back(sms);
  const int reference = nextReference_;
  // References run from 1 to 255 and wrap: 254 is followed by 255, and 255 by 1.
  nextReference_ = nextReference_ % 255 + 1;
  if (sentHook_) sentHook_(sms);
  return echo + "\r\n+CMGS: " + std::to_string(reference) + "\r\n" + kOk;
}

// Leaves text entry whatever the outcome, so the next byte starts a command. The send failure is
// tested before the mode and so applies to both; it skips the record and the hook.
std::string ModemCore::CompleteText(const std::string& text) {
  awaitingText_ = false;
  std::string echo = echo_ ? text : std::string();
  if (!sendFailure_.empty()) return echo + sendFailure_;
  if (pduMode_) return CompletePdu(text, echo);
  SentSms sms{pendingNumber_, text, {}};
  sent_.push_back(sms);
  int reference = nextReference_;
  nextReference_ = nextReference_ % 255 + 1;
  if (sentHook_) sentHook_(sms);
  return echo + "\r\n+CMGS: " + std::to_string(reference) + "\r\n" + kOk;
}

// Takes the lowest free number: with 1 and 3 in use the message goes to 2, so a deleted cell is
// filled again first.
int ModemCore::Store(Memory memory, const StoredSms& sms) {
  auto& cells = Cells(memory);
  for (int cell = 1; cell <= kCapacity; ++cell) {
    if (!cells.count(cell)) {
      cells[cell] = sms;
      return cell;
    }
  }
  return 0;
}

// Replaces what the cell holds, its read flag included. The caller keeps the number within 1 to
// kCapacity, the range AT+CMGR can reach.
void ModemCore::StoreAt(Memory memory, int cell, const StoredSms& sms) { Cells(memory)[cell] = sms; }

// Hands out a copy and, unlike AT+CMGR, does not mark the message as read.
std::optional<StoredSms> ModemCore::Cell(Memory memory, int cell) const {
  const auto& cells = memories_[static_cast<int>(memory)];
  auto it = cells.find(cell);
  if (it == cells.end()) return std::nullopt;
  return it->second;
}

int ModemCore::Used(Memory memory) const { return static_cast<int>(memories_[static_cast<int>(memory)].size()); }

}  // namespace modem_sim
