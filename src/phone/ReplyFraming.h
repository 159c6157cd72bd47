#pragma once
// Where a modem's reply ends (V.25ter framing in text mode) and which lines
// the modem sent of its own accord. Bytes in, decisions out: no port, no
// clock, so every rule is checked on byte strings alone.
//
//   AT+CMGR=1<CR>                              the echo, when the modem echoes
//   <CR><LF>+CMGR: "REC UNREAD","+7916...",,"24/03/05,14:22:33+12"<CR><LF>
//   <text of the message, any number of lines><CR><LF>
//   <CR><LF>OK<CR><LF>                         the final result code
//   <CR><LF>+CMTI: "SM",3<CR><LF>              unsolicited, at any moment
#include <optional>
#include <string>
#include <vector>

#include "phone/ModemPort.h"

// OK, ERROR, +CMS ERROR: <n> or +CME ERROR: <n>, as a whole line.
bool IsFinalResultLine(const std::string& line);
// The last final result line of a reply, or empty.
std::string LastFinalResultLine(const std::string& reply);
// How a whole reply text ends: a final result line, the prompt (when the
// shape allows one), or neither (kTimedOut).
ReplyEnd ReplyEndOf(const std::string& reply, ReplyShape shape);

// "+CMTI: "SM",3": the memory in quotes and the cell; nothing else on the line.
std::optional<MessageIndication> ParseNewMessageIndication(const std::string& line);
// A line a modem sends of its own accord: new-message and status-report
// indications, RING and the caller's number, registration changes, and the
// vendor lines that begin with ^.
bool IsUnsolicitedLine(const std::string& line);

// One reply being received. Bytes before the command's own echo are stale
// and dropped; each whole unsolicited line is taken out with the CR LF on
// either side of it, wherever it fell, so a line cut in two by it reads whole
// again. Inside a message's text only lines of the strict +CMTI form are taken
// out: the text is the sender's, and may well say RING.
class ReplyFramer {
 public:
  // echo: what the modem echoes of the command, empty for nothing. When
  // echoRequired, nothing before that echo counts as the reply.
  ReplyFramer(std::string echo, ReplyShape shape, bool echoRequired);

  void Feed(const std::string& bytes);

  // kFinalCode or kPrompt once complete, else kTimedOut.
  ReplyEnd End() const { return end_; }
  bool Complete() const { return end_ == ReplyEnd::kFinalCode || end_ == ReplyEnd::kPrompt; }
  // A reply with a message in it ends on its last final line, and the text
  // may hold a line that reads like one: the end is certain only once the
  // line has stayed quiet after it.
  bool EndMayMove() const { return Complete() && body_; }
  bool SawEcho() const { return echoAt_ != std::string::npos; }
  // The reply so far: up to the end of the final line once complete.
  std::string Text() const { return Complete() ? buffer_.substr(0, endAt_) : buffer_; }
  // Bytes that came after the end: they belong to no command.
  std::string Excess() const { return Complete() ? buffer_.substr(endAt_) : std::string(); }
  // The unsolicited lines found since the last call.
  std::vector<std::string> TakeUnsolicited();
  // Bytes already handed out are no longer rearranged.
  void Freeze(size_t delivered) { frozen_ = delivered; }
  // The modem has stopped echoing: the reply is read again from its start.
  void StopRequiringEcho();

 private:
  void Evaluate();
  void TakeOutUnsolicited(size_t strictFrom);
  size_t FindEcho() const;
  void FindEnd(size_t from);

  std::string echo_;
  ReplyShape shape_;
  bool echoRequired_;
  std::string buffer_;
  std::vector<std::string> unsolicited_;
  size_t echoAt_ = std::string::npos;
  size_t frozen_ = 0;
  bool body_ = false;
  ReplyEnd end_ = ReplyEnd::kTimedOut;
  size_t endAt_ = 0;
};

// Bytes of the idle line, or of a reply still owed after its exchange gave
// up, sorted out: unsolicited lines set aside, final lines counted, and
// whatever else came (stale text nobody asked for).
struct IdleBytes {
  std::vector<std::string> unsolicited;
  int finalLines = 0;
  bool noise = false;
};

// Takes from bytes every whole unsolicited line and, while owed is above
// zero, everything up to and including the next final line (each one pays
// one owed reply). Other whole lines are dropped as noise. A short unfinished
// line at the end stays: it may be the start of an indication.
IdleBytes SortIdleBytes(std::string& bytes, int owed);
