#pragma once
// What the SMS command set, the connect sequence, the passes and the sender
// need of a serial link to a modem: one command at a time with its whole
// reply, and the new-message indications the modem announced of its own
// accord. ComPort is the real one; tests put a scripted port in its place, so
// everything above the link runs without a device.
#include <chrono>
#include <compare>
#include <functional>
#include <string>
#include <vector>

#include "phone/PortOpenFailure.h"

// How an exchange ended.
enum class ReplyEnd {
  kFinalCode,  // OK, ERROR, +CMS ERROR: <n> or +CME ERROR: <n> on a line of its own
  kPrompt,     // the "> " that asks for a message text
  kCut,        // the reply outgrew one read; Continue hands on the rest
  kTimedOut,   // the bound passed first: what arrived so far, maybe nothing
  kPortError,  // a failed write or read; the text is one of ComPort's error replies
};

// Which ending a command's reply has.
enum class ReplyShape { kFinalCode, kPromptOrFinalCode };

struct ModemReply {
  // From the command's own echo (when the modem echoes) to the end of its
  // final line, with the unsolicited lines taken out.
  std::string text;
  ReplyEnd end = ReplyEnd::kTimedOut;
  // False when the line may have been out of step as the command went (an
  // earlier reply never ended, or bytes came that nobody asked for) and no
  // echo of the command shows whose reply this is: it may be another
  // command's, and nothing may be deleted on the strength of it.
  bool inStep = true;
};

struct ExchangeLimits {
  // The least time between the end of the previous reply and this command.
  int gapMs = 0;
  // How long the reply may take; zero means the port's own read bound.
  std::chrono::milliseconds bound{0};
  ReplyShape shape = ReplyShape::kFinalCode;
};

// "+CMTI: <mem>,<index>": a message stored in that cell of that memory.
struct MessageIndication {
  std::string memory;  // as the modem names it, without quotes: "SM", "ME", ...
  int cell = 0;
  auto operator<=>(const MessageIndication&) const = default;
};

class ModemPort {
 public:
  virtual ~ModemPort() = default;

  // False also when a port is open already: the caller must close it first.
  virtual bool OpenPort(int number) = 0;
  // Why the latest OpenPort failed; nothing known by default.
  virtual PortOpenFailure LastOpenFailure() { return {}; }
  virtual bool ConfigurePort(int baud) = 0;
  // Writes command and hands back its reply as soon as it is complete, or
  // what arrived when the bound passed.
  virtual ModemReply Exchange(const std::string& command, const ExchangeLimits& limits) = 0;
  // The rest of the latest reply, when it was cut or outlasted its bound,
  // read again within the port's bound and without writing.
  virtual ModemReply Continue() = 0;
  virtual void ClosePort() = 0;
  virtual bool PortIsOpen() = 0;

  // The announced cells not yet taken, each once, oldest first.
  virtual std::vector<MessageIndication> TakeIndications() = 0;
  virtual bool HasIndications() = 0;
  // A running count of the reply bytes the modem has sent, in time or late,
  // unsolicited lines left out, for telling a slow modem from a silent one; a
  // port that cannot tell gives 0.
  virtual int64_t BytesHeard() { return 0; }
  // From now on the port listens on the idle line, and calls handler (on a
  // thread of its own) whenever new indications have been set aside. An
  // empty handler stops that; once the call returns, no handler call runs or
  // will run. Closing the port stops it as well.
  virtual void WatchIndications(std::function<void()> handler) = 0;

  // The reply text alone: waitMs is the gap before the command.
  std::string SendReceive(const std::string& command, int waitMs) { return Exchange(command, {waitMs}).text; }
};
