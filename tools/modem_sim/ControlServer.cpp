/*
 * Answers a line-based text protocol on a loopback TCP socket that drives a simulated modem. One
 * background thread accepts a client, cuts its bytes into lines and hands each line to
 * HandleControlLine, which splits it into words, decodes the arguments, calls the ModemSim and
 * returns the reply text. Arguments travel percent-encoded because words are separated by
 * whitespace and requests by newlines. Start must succeed before there is a thread to serve
 * anyone; Stop ends that thread and is also run by the destructor.
 */
#include "ControlServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "Ucs2Body.h"

namespace modem_sim {

namespace {

// Runs of whitespace count as one separator, so an empty word can never come out; an empty
// argument has to be sent as "%".
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool ParseMemory(const std::string& word, Memory& memory) {
  if (word == "SM")
    memory = Memory::kSim;
  else if (word == "ME")
    memory = Memory::kPhone;
  else
    return false;
  return true;
}

// A number written in full; std::stod alone would stop at the first bad character.
bool ToDouble(const std::string& word, double& value) {
  size_t used = 0;
  // Throws when the word has no leading number; HandleControlLine turns that into an ERR reply.
  // For "1.5x" used is 3 of 4 characters, so the result is false.
  value = std::stod(word, &used);
  return used == word.size();
}

// Gives -1 when the word has no leading number or is out of range, instead of throwing. Text after
// the digits is ignored: "12ab" gives 12.
int ToInt(const std::string& word) {
  try {
    return std::stoi(word);
  } catch (...) {
    return -1;
  }
}

}  // namespace

// The result is always a single word: spaces, control characters, "%" and bytes from 127 up become
// %XX, so "a b" turns into "a%20b". The loop takes unsigned char so that a byte such as 0xC3
// prints as C3 and not as a sign-extended number.
std::string PercentEncode(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c > ' ' && c < 127 && c != '%') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out.empty() ? "%" : out;  // a lone "%" stands for the empty text
}

// A "%" with fewer than two characters after it is kept as it stands, so "ab%4" comes back
// unchanged. Two characters that don't begin with a hex number make std::stoi throw, which the
// caller must handle.
std::string PercentDecode(const std::string& text) {
  if (text == "%") return {};
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A request matches on its verb and its argument count together, so a known verb with the wrong
// count ends in "ERR unknown request". Requests that return data put it before a final "OK" line,
// except those that give cell numbers on the OK line itself.
std::string HandleControlLine(ModemSim& sim, const std::string& line) {
  std::vector<std::string> w = Split(line);
  if (w.empty()) return "ERR empty request\n";
  const std::string& verb = w[0];
  std::vector<std::string> a;
  // Every word other than "on" means off.
  auto onOff = [&](size_t i) { return a.size() > i && a[i] == "on"; };
  try {
    // Decoding is done inside the try so that a malformed escape is answered with ERR and doesn't
    // end the server's thread.
    for (size_t i = 1; i < w.size(); ++i) a.push_back(PercentDecode(w[i]));
    Memory memory;
    if (verb == "STORE" && a.size() == 4 && ParseMemory(a[0], memory)) {
      // "-" in place of a time means the current one.
      std::string time = a[2] == "-" ? CurrentSmsTime() : a[2];
      int cell = sim.Store(memory, {a[1], time, a[3], false});
      return cell > 0 ? "OK " + std::to_string(cell) + "\n" : "ERR memory full\n";
    }
    if (verb == "STORE16" && a.size() == 4 && ParseMemory(a[0], memory)) {
      std::string hex;
      // The text is converted before anything is stored, so a body that isn't UTF-8 leaves the
      // memory untouched.
      if (!Ucs2HexFromUtf8(a[3], hex)) return "ERR not UTF-8\n";
      std::string time = a[2] == "-" ? CurrentSmsTime() : a[2];
      int cell = sim.Store(memory, {a[1], time, hex, false, true});
      return cell > 0 ? "OK " + std::to_string(cell) + "\n" : "ERR memory full\n";
    }
    if (verb == "PARTS" && a.size() == 8 && ParseMemory(a[0], memory)) {
      LongSms sms{a[1], a[2] == "-" ? CurrentSmsTime() : a[2], a[7]};
      if (a[3] == "7") {
        sms.coding = PartCoding::kGsm7;
      } else if (a[3] == "8") {
        sms.coding = PartCoding::kEightBit;
      } else if (a[3] == "UCS2") {
        sms.coding = PartCoding::kUcs2;
      } else {
        return "ERR no such coding\n";
      }
      if (a[4] != "8" && a[4] != "16") return "ERR a reference has 8 or 16 bits\n";
      sms.wideReference = a[4] == "16";
      // The mask keeps the reference within its width: 300 with 8 bits becomes 44. An unreadable
      // number, -1 from ToInt, becomes 255 or 65535.
      sms.reference = ToInt(a[5]) & (sms.wideReference ? 0xFFFF : 0xFF);
      std::vector<int> numbers;
      if (a[6] != "all") {
        std::string number;
        // The added comma flushes the last number, so "1,3" gives 1 and 3; empty pieces are
        // skipped. For "all" the list stays empty.
        for (char c : a[6] + ",") {
          if (c != ',') {
            number += c;
          } else if (!number.empty()) {
            numbers.push_back(ToInt(number));
            number.clear();
          }
        }
      }
      const std::vector<int> cells = sim.StoreParts(memory, sms, numbers);
      if (cells.empty()) return "ERR the text has no form in that coding\n";
      std::string out = "OK";
      for (int cell : cells) out += " " + std::to_string(cell);
      return out + "\n";
    }
    // The comma operator runs the setter first, then yields "OK\n" as the reply; the one-line
    // requests below do the same.
    if (verb == "PDUONLY" && a.size() == 1) return sim.SetTextModeRefused(onOff(0)), "OK\n";
    if (verb == "REPORT") return "OK " + std::to_string(sim.StoreTrackerReport()) + "\n";
    if (verb == "LAYOUT" && a.size() == 1) {
      const int layout = ToInt(a[0]);
      if (layout < 0 || layout > kReportLayouts) return "ERR no such layout\n";
      return sim.SetTrackerLayout(layout), "OK\n";
    }
    if (verb == "FIX" && a.size() == 1) return sim.SetTrackerFix(onOff(0)), "OK\n";
    if (verb == "UCS2" && a.size() == 1) return sim.SetUcs2Reports(onOff(0)), "OK\n";
    if (verb == "ROUTE" && a.size() == 2) {
      RoutePoint centre{};
      // Both numbers are read before the simulator is touched, so a bad longitude doesn't leave a
      // half-changed centre.
      if (!ToDouble(a[0], centre.lat) || !ToDouble(a[1], centre.lon)) return "ERR not a number\n";
      return sim.SetRouteCentre(centre), "OK\n";
    }
    if (verb == "CELL" && a.size() == 2 && ParseMemory(a[0], memory)) {
      auto sms = sim.Cell(memory, ToInt(a[1]));
      if (!sms) return "ERR empty\n";
      return PercentEncode(sms->sender) + " " + PercentEncode(sms->time) + " " + PercentEncode(sms->body) + "\nOK\n";
    }
    if (verb == "SENT") {
      std::string out;
      for (const SentSms& s : sim.Sent()) out += PercentEncode(s.number) + " " + PercentEncode(s.text) + "\n";
      return out + "OK\n";
    }
    if (verb == "COMMANDS") {
      std::string out;
      for (const std::string& c : sim.Commands()) out += PercentEncode(c) + "\n";
      return out + "OK\n";
    }
    if (verb == "ECHO" && a.size() == 1) return sim.SetEcho(onOff(0)), "OK\n";
    if (verb == "SILENT" && a.size() == 1) return sim.SetSilent(onOff(0)), "OK\n";
    if (verb == "ERROR" && (a.size() == 1 || a.size() == 2)) {
      sim.SetReplyOverride(a[0], a.size() == 2 ? a[1] : std::string());
      return "OK\n";
    }
    if (verb == "SENDFAIL" && a.size() == 1) return sim.SetSendFailure(a[0]), "OK\n";
    if (verb == "LATE" && a.size() == 1) return sim.SetExtraDelay(ToInt(a[0])), "OK\n";
    if (verb == "PIECES" && a.size() == 2) return sim.SetPieces(ToInt(a[0]), ToInt(a[1])), "OK\n";
    if (verb == "PAD" && a.size() == 1) return sim.SetPadding(ToInt(a[0])), "OK\n";
    if (verb == "CMTI" && a.size() == 1) return sim.InjectUnsolicitedOnce(a[0]), "OK\n";
    if (verb == "DELAY" && a.size() == 2) return sim.SetCommandDelay(a[0], ToInt(a[1])), "OK\n";
    if (verb == "TWICE" && a.size() == 1) return sim.SetRepeatedResult(onOff(0)), "OK\n";
    if (verb == "NOFINAL" && a.size() == 1) return sim.SetWithoutResult(onOff(0)), "OK\n";
    if (verb == "FLOOD" && a.size() == 2) return sim.FloodIndications(ToInt(a[0]), ToInt(a[1])), "OK\n";
    if (verb == "DROP" && a.empty()) return sim.DropMidReply(), "OK\n";
    if (verb == "ANNOUNCE" && a.size() == 1) return sim.SetAnnouncing(onOff(0)), "OK\n";
    if (verb == "CLEAR") return sim.ClearFaults(), "OK\n";
    if (verb == "VANISH") return sim.Vanish(), "OK\n";
  } catch (const std::exception& e) {
    return std::string("ERR ") + e.what() + "\n";
  }
  return "ERR unknown request\n";
}

ControlServer::~ControlServer() { Stop(); }

// Returns the port in use, or -1 on failure. With port 0 the system picks a free one, and
// getsockname writes it back into address.
int ControlServer::Start(int port) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return -1;
  int one = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t length = sizeof address;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 4) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(listener_);
    listener_ = -1;
    return -1;
  }
  // The socket is already listening here, so a client can connect as soon as Start returns.
  thread_ = std::thread([this] { AcceptLoop(); });
  return ntohs(address.sin_port);
}

void ControlServer::Stop() {
  stopping_ = true;
  // Joined before the listener is closed, so the thread never polls a closed descriptor. A second
  // call finds nothing to join or close.
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
  listener_ = -1;
}

// Clients are served one at a time; the next waits in the listen queue until the current one
// disconnects. The 200 ms poll timeout lets the loop notice stopping_ when nobody connects.
void ControlServer::AcceptLoop() {
  while (!stopping_) {
    pollfd pfd{listener_, POLLIN, 0};
    if (poll(&pfd, 1, 200) <= 0) continue;
    int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0) Serve(client);
  }
}

void ControlServer::Serve(int client) {
  // Holds bytes across reads: a request may arrive in pieces, or several in one read, and each
  // complete line is answered in order. An unfinished line is dropped when the client closes.
  std::string pending;
  char buffer[1024];
  while (!stopping_) {
    pollfd pfd{client, POLLIN, 0};
    if (poll(&pfd, 1, 200) <= 0) continue;
    ssize_t n = read(client, buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::string answer = HandleControlLine(sim_, line);
      (void)!write(client, answer.data(), answer.size());
    }
  }
  close(client);
}

}  // namespace modem_sim
