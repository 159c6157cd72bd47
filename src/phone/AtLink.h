#pragma once
// One AT exchange at a time over a byte stream. A command goes, and its
// reply ends as soon as it is complete; the read time is only the upper
// bound, for a modem that never finishes. Between exchanges the link keeps
// what no single exchange can know: whether the modem echoes, how many
// replies are still owed by exchanges that gave up waiting, bytes that came
// when nobody asked, and the new-message indications set aside. Not
// thread-safe: the port lets one caller in at a time.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "phone/ByteStream.h"
#include "phone/ModemPort.h"
#include "phone/ReplyFraming.h"

// One read hands back at most this much; Continue hands on the rest.
inline constexpr size_t kMaxReplyBytes = 1024;

class AtLink {
 public:
  using Clock = ByteStream::Clock;

  enum class Pacing {
    kUntilComplete,  // an exchange ends with its reply
    // Every exchange waits out its whole read time, with a pause before the
    // read and after it, and nothing is listened to in between: the pacing
    // this link replaced, kept so a benchmark can set the two side by side.
    kFullReadTime,
  };

  // A line quiet this long after an unexpected byte is taken to be in step.
  // Indications do not break the quiet, nor does the start of a line that
  // may become one.
  static constexpr std::chrono::milliseconds kQuietSpan{100};
  // How long a reply holding a message must stay quiet after its final line
  // at least, unless the full header's length shows the body whole; a modem
  // that pauses inside its replies gets half as long again as its longest
  // pause, up to the longest grace. Indications arriving meanwhile do not
  // prolong it: only more of the reply does.
  static constexpr std::chrono::milliseconds kBodyGrace{100};
  static constexpr std::chrono::milliseconds kLongestBodyGrace{500};

  AtLink(ByteStream& stream, std::chrono::milliseconds bound) : stream_(stream), bound_(bound) {}

  // A new connection: nothing owed, nothing pending, the echo not yet known.
  void Reset();
  void SetPacing(Pacing pacing) { pacing_ = pacing; }

  ModemReply Exchange(const std::string& command, const ExchangeLimits& limits);
  ModemReply Continue();
  // Takes in what the idle line holds, without waiting. False when the line
  // has failed.
  bool Listen();

  std::vector<MessageIndication> TakeIndications();
  bool HasIndications() const { return !indications_.empty(); }
  // Grows with every indication set aside.
  uint64_t IndicationsSeen() const { return indicationsSeen_; }
  // The bytes of replies the modem has sent, whoever's they were, stale ones
  // too; unsolicited lines are taken off, generously, so that a modem that
  // only announces messages is not taken for one that answers.
  int64_t BytesHeard() const { return bytesHeard_ - unsolicitedBytes_; }

 private:
  struct OpenReply {
    OpenReply(std::string echo, ReplyShape shape, bool echoRequired) : framer(std::move(echo), shape, echoRequired) {}
    ReplyFramer framer;
    size_t delivered = 0;
    bool sent = false;         // a command went, so a reply is owed
    bool commandLine = false;  // an AT command line, whose echo tells whether the modem echoes
    bool outOfStep = false;
    bool quietAfterEnd = false;
    // The end of the quiet wait after a final line, and the reply's length it was set for.
    std::optional<Clock::time_point> graceUntil;
    size_t graceFor = 0;
    std::chrono::milliseconds longestGap{0};
    std::optional<Clock::time_point> lastChunk;
  };

  void CloseOpenReply();
  void KeepGap(int gapMs);
  bool Settle();
  bool Drain(bool noise);
  bool Absorb();
  IdleBytes SortPending();
  ByteStream::ReadStatus ReadCounted(std::string& into, std::chrono::milliseconds wait, size_t most);
  ModemReply Collect(Clock::time_point deadline);
  void NoteChunk(OpenReply& open);
  ModemReply Deliver(ReplyEnd end);
  ModemReply GiveUp();
  ModemReply Failed(const std::string& text);
  void SetAside(const std::vector<std::string>& lines);
  std::chrono::milliseconds Left(Clock::time_point deadline);

  ModemReply ExchangeAtFullReadTime(const std::string& command, const ExchangeLimits& limits);
  ModemReply ReadAtFullReadTime();

  ByteStream& stream_;
  std::chrono::milliseconds bound_;
  Pacing pacing_ = Pacing::kUntilComplete;

  std::optional<OpenReply> open_;
  std::string pending_;  // came between exchanges, not yet sorted out
  int owed_ = 0;         // replies whose final line never came in their exchange
  bool outOfStep_ = false;
  bool echoOn_ = false;
  std::optional<Clock::time_point> lastEnd_;
  std::vector<MessageIndication> indications_;
  uint64_t indicationsSeen_ = 0;
  int64_t bytesHeard_ = 0;
  int64_t unsolicitedBytes_ = 0;
};
