#pragma once
// A serial port that answers from a script, for the phone engine's decisions
// without a device: no pseudo-terminal, no read time-outs, no waiting. It
// hands over whole replies, as the real port's framing does.
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "phone/ComPort.h"
#include "phone/ModemPort.h"
#include "phone/ReplyFraming.h"

class FakeModemPort : public ModemPort {
 public:
  // The reply to every command that starts with prefix; the longest matching
  // prefix wins. A command without one gets silence (an empty reply). As a
  // modem with echo on, the reply follows the command's own echo.
  void Answer(const std::string& prefix, const std::string& reply) { replies_[prefix] = reply; }
  // Replies to commands that start with prefix come as from a line that may
  // be out of step: they may be another command's.
  void OutOfStep(const std::string& prefix) { outOfStep_.insert(prefix); }

  // Every command that reached the port, without its final CR.
  std::vector<std::string> commands;
  // What each exchange was given, in the same order.
  std::vector<ExchangeLimits> limits;
  // Runs as each command arrives, before it is answered.
  std::function<void(const std::string& command)> onCommand;
  // What Continue hands out, piece by piece; then nothing.
  std::deque<std::string> morePieces;
  // What TakeIndications hands out.
  std::vector<MessageIndication> indications;
  std::function<void()> watchHandler;

  // Every exchange goes unanswered: no echo, no reply.
  bool silent = false;
  // The device has gone under the open port: every exchange fails.
  bool deviceGone = false;
  // What BytesHeard tells: bytes the modem sent, answers or not.
  int64_t heard = 0;
  // What LastOpenFailure tells.
  PortOpenFailure openFailure;

  bool open = true;
  bool opens = true;
  bool configures = true;
  int openedNumber = 0;
  int configuredBaud = 0;

  bool OpenPort(int number) override {
    openedNumber = number;
    if (open || !opens) return false;
    return open = true;
  }
  PortOpenFailure LastOpenFailure() override { return openFailure; }
  bool ConfigurePort(int baud) override {
    configuredBaud = baud;
    return open && configures;
  }
  ModemReply Exchange(const std::string& command, const ExchangeLimits& given) override {
    // A closed port writes nothing, as the real one.
    if (!open) return {kWriteErrorReply, ReplyEnd::kPortError, true};
    const std::string bare = Bare(command);
    commands.push_back(bare);
    limits.push_back(given);
    if (onCommand) onCommand(bare);
    if (deviceGone) return {kReadErrorReply, ReplyEnd::kPortError, true};
    if (silent) return {"", ReplyEnd::kTimedOut, true};
    shape_ = given.shape;
    latest_ = Echo(command) + ReplyFor(bare);
    const bool inStep = std::none_of(outOfStep_.begin(), outOfStep_.end(),
                                     [&bare](const std::string& prefix) { return bare.rfind(prefix, 0) == 0; });
    return {latest_, ReplyEndOf(latest_, shape_), inStep};
  }
  ModemReply Continue() override {
    if (!open || deviceGone) return {kReadErrorReply, ReplyEnd::kPortError, true};
    if (morePieces.empty()) return {"", ReplyEnd::kTimedOut, true};
    const std::string piece = morePieces.front();
    morePieces.pop_front();
    latest_ += piece;
    return {piece, ReplyEndOf(latest_, shape_), true};
  }
  void ClosePort() override { open = false; }
  bool PortIsOpen() override { return open; }

  std::vector<MessageIndication> TakeIndications() override {
    std::vector<MessageIndication> taken;
    taken.swap(indications);
    return taken;
  }
  bool HasIndications() override { return !indications.empty(); }
  int64_t BytesHeard() override { return heard; }
  void WatchIndications(std::function<void()> handler) override { watchHandler = std::move(handler); }

 private:
  static std::string Bare(const std::string& command) {
    return !command.empty() && command.back() == '\r' ? command.substr(0, command.size() - 1) : command;
  }
  // A message text ends with Ctrl-Z, which the modem does not echo.
  static std::string Echo(const std::string& command) {
    return !command.empty() && command.back() == '\x1a' ? command.substr(0, command.size() - 1) : command;
  }
  std::string ReplyFor(const std::string& command) const {
    const std::string* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [prefix, reply] : replies_) {
      if (command.rfind(prefix, 0) == 0 && (best == nullptr || prefix.size() > bestLength)) {
        best = &reply;
        bestLength = prefix.size();
      }
    }
    return best ? *best : std::string();
  }

  std::map<std::string, std::string> replies_;
  std::set<std::string> outOfStep_;
  ReplyShape shape_ = ReplyShape::kFinalCode;
  std::string latest_;
};

// Reply texts as a phone in text mode gives them.
inline const std::string kOkReply = "\r\nOK\r\n";
inline std::string CpmsReply(int used, int total) {
  const std::string pair = std::to_string(used) + "," + std::to_string(total);
  return "\r\n+CPMS: " + pair + "," + pair + "," + pair + "\r\n" + kOkReply;
}
inline std::string CmsErrorReply(int code) { return "\r\n+CMS ERROR: " + std::to_string(code) + "\r\n"; }
