#include "phone/AtLink.h"

#include <algorithm>

#include "phone/BodyLength.h"

namespace {

using std::chrono::milliseconds;

constexpr char kCtrlZ = 26;
// Bytes between exchanges beyond this are noise whatever they are.
constexpr size_t kMaxPending = 16 * 1024;
// A flood of indications for ever new cells keeps only this many waiting;
// the timer's passes find the rest.
constexpr size_t kMaxQueuedIndications = 256;
constexpr size_t kReadChunk = 4096;

// What a modem echoes of what it was sent: a command line as it went, a
// message text without the Ctrl-Z that ends it.
std::string EchoOf(const std::string& command) {
  if (!command.empty() && command.back() == kCtrlZ) return command.substr(0, command.size() - 1);
  return command;
}

bool IsCommandLine(const std::string& command) { return !command.empty() && command.back() == '\r'; }

}  // namespace

void AtLink::Reset() {
  open_.reset();
  pending_.clear();
  owed_ = 0;
  outOfStep_ = false;
  echoOn_ = false;
  lastEnd_.reset();
  indications_.clear();
}

ModemReply AtLink::Exchange(const std::string& command, const ExchangeLimits& limits) {
  if (pacing_ == Pacing::kFullReadTime) return ExchangeAtFullReadTime(command, limits);
  CloseOpenReply();
  KeepGap(limits.gapMs);
  // Flushing would not do: it cannot drop bytes that are still on their way.
  if (!Settle()) return Failed(kReadErrorReply);
  if (!command.empty()) {
    const std::string failure = stream_.Write(command);
    if (!failure.empty()) return Failed(failure);
  }
  const bool commandLine = IsCommandLine(command);
  open_.emplace(EchoOf(command), limits.shape, echoOn_ && commandLine);
  open_->sent = !command.empty();
  open_->commandLine = commandLine;
  open_->outOfStep = outOfStep_;
  outOfStep_ = false;
  std::string carried;
  carried.swap(pending_);
  open_->framer.Feed(carried);
  const milliseconds bound = limits.bound.count() > 0 ? limits.bound : bound_;
  return Collect(stream_.Now() + bound);
}

ModemReply AtLink::Continue() {
  if (pacing_ == Pacing::kFullReadTime) return ReadAtFullReadTime();
  if (!open_) {
    open_.emplace(std::string(), ReplyShape::kFinalCode, false);
    std::string carried;
    carried.swap(pending_);
    open_->framer.Feed(carried);
  }
  return Collect(stream_.Now() + bound_);
}

bool AtLink::Listen() {
  if (pacing_ == Pacing::kFullReadTime) return true;
  std::string chunk;
  ByteStream::ReadStatus status;
  while ((status = ReadCounted(chunk, milliseconds(0), kReadChunk)) == ByteStream::ReadStatus::kData) {
  }
  if (status == ByteStream::ReadStatus::kFailed) return false;
  if (chunk.empty()) return true;
  if (open_) {
    // The rest of a reply its exchange stopped waiting for.
    open_->framer.Feed(chunk);
    SetAside(open_->framer.TakeUnsolicited());
    return true;
  }
  pending_ += chunk;
  if (SortPending().noise) outOfStep_ = true;
  return true;
}

std::vector<MessageIndication> AtLink::TakeIndications() {
  std::vector<MessageIndication> taken;
  taken.swap(indications_);
  return taken;
}

void AtLink::CloseOpenReply() {
  if (!open_) return;
  if (open_->framer.Complete()) {
    pending_ += open_->framer.Excess();
  } else if (open_->sent) {
    ++owed_;  // its final line is still to come, and must not pass for the next reply's
  }
  open_.reset();
}

void AtLink::KeepGap(int gapMs) {
  if (!lastEnd_ || gapMs <= 0) return;
  const milliseconds left = Left(*lastEnd_ + milliseconds(gapMs));
  if (left.count() > 0) stream_.Pause(left);
}

bool AtLink::Settle() {
  if (!Absorb()) return false;
  const IdleBytes sorted = SortPending();
  if (owed_ == 0 && !sorted.noise) return true;
  return Drain(sorted.noise);
}

// Waits until every owed reply has come and the line has then been quiet for
// a moment. A reply still missing after a whole read time of silence is
// given up; so is the wait, after three read times of chatter. Either way
// the next reply cannot be told from another command's by its timing alone.
bool AtLink::Drain(bool noise) {
  const Clock::time_point cap = stream_.Now() + 3 * bound_;
  Clock::time_point lastActivity = stream_.Now();
  bool sawNoise = noise;
  while (true) {
    const milliseconds need = owed_ > 0 ? bound_ : kQuietSpan;
    const milliseconds left = Left(std::min(lastActivity + need, cap));
    if (left.count() <= 0) break;
    std::string chunk;
    const ByteStream::ReadStatus status = ReadCounted(chunk, left, kReadChunk);
    if (status == ByteStream::ReadStatus::kFailed) return false;
    if (status == ByteStream::ReadStatus::kQuiet) continue;
    const size_t before = pending_.size();
    const bool owing = owed_ > 0;
    pending_ += chunk;
    const IdleBytes sorted = SortPending();
    // Indications alone do not keep the line from being quiet: a flood of
    // them would never let the next command go. Nor does the unfinished line
    // a read cut one of them into; what remains pending while nothing is owed
    // is just that, and it counts once it turns out to be noise.
    if (sorted.noise || sorted.finalLines > 0 || (owing && pending_.size() > before)) lastActivity = stream_.Now();
    sawNoise = sawNoise || sorted.noise;
  }
  if (owed_ > 0) {
    owed_ = 0;
    pending_.clear();  // what came of the replies given up
    sawNoise = true;
  }
  if (sawNoise) outOfStep_ = true;
  return true;
}

bool AtLink::Absorb() {
  ByteStream::ReadStatus status;
  while ((status = ReadCounted(pending_, milliseconds(0), kReadChunk)) == ByteStream::ReadStatus::kData) {
  }
  return status != ByteStream::ReadStatus::kFailed;
}

IdleBytes AtLink::SortPending() {
  IdleBytes sorted = SortIdleBytes(pending_, owed_);
  owed_ -= sorted.finalLines;
  SetAside(sorted.unsolicited);
  if (pending_.size() > kMaxPending) {
    pending_.clear();
    sorted.noise = true;
  }
  return sorted;
}

ByteStream::ReadStatus AtLink::ReadCounted(std::string& into, milliseconds wait, size_t most) {
  const size_t before = into.size();
  const ByteStream::ReadStatus status = stream_.Read(into, wait, most);
  bytesHeard_ += static_cast<int64_t>(into.size() - before);
  return status;
}

ModemReply AtLink::Collect(Clock::time_point deadline) {
  OpenReply& open = *open_;
  while (true) {
    SetAside(open.framer.TakeUnsolicited());
    if (open.framer.Complete()) {
      const std::string text = open.framer.EndMayMove() ? open.framer.Text() : std::string();
      if (open.framer.EndMayMove() && !open.quietAfterEnd && !HeaderLengthEndsBody(text)) {
        // Counted from the end as it stands: an indication changes nothing of the reply.
        if (!open.graceUntil || open.graceFor != text.size()) {
          open.graceUntil = stream_.Now() + std::min(std::max(kBodyGrace, open.longestGap * 3 / 2), kLongestBodyGrace);
          open.graceFor = text.size();
        }
        const milliseconds grace = Left(std::min(*open.graceUntil, deadline));
        std::string chunk;
        const ByteStream::ReadStatus status =
            grace.count() > 0 ? ReadCounted(chunk, grace, kReadChunk) : ByteStream::ReadStatus::kQuiet;
        if (status == ByteStream::ReadStatus::kFailed) return Failed(kReadErrorReply);
        if (status == ByteStream::ReadStatus::kData) {
          NoteChunk(open);
          open.framer.Feed(chunk);
          continue;
        }
        open.quietAfterEnd = true;
      }
      return Deliver(open.framer.End());
    }
    if (open.framer.Text().size() - open.delivered >= kMaxReplyBytes) return Deliver(ReplyEnd::kCut);
    const milliseconds left = Left(deadline);
    if (left.count() <= 0) return GiveUp();
    std::string chunk;
    const ByteStream::ReadStatus status = ReadCounted(chunk, left, kReadChunk);
    if (status == ByteStream::ReadStatus::kFailed) return Failed(kReadErrorReply);
    if (status == ByteStream::ReadStatus::kData) {
      NoteChunk(open);
      open.framer.Feed(chunk);
    }
  }
}

void AtLink::NoteChunk(OpenReply& open) {
  const Clock::time_point now = stream_.Now();
  if (open.lastChunk) {
    open.longestGap = std::max(open.longestGap, std::chrono::duration_cast<milliseconds>(now - *open.lastChunk));
  }
  open.lastChunk = now;
}

ModemReply AtLink::Deliver(ReplyEnd end) {
  OpenReply& open = *open_;
  const std::string text = open.framer.Text();
  ModemReply reply;
  reply.inStep = !open.outOfStep || open.framer.SawEcho();
  const size_t length = std::min(text.size() - open.delivered, kMaxReplyBytes);
  reply.text = text.substr(open.delivered, length);
  open.delivered += length;
  open.framer.Freeze(open.delivered);
  lastEnd_ = stream_.Now();
  if (open.delivered < text.size()) {
    reply.end = ReplyEnd::kCut;
    return reply;
  }
  reply.end = end;
  if (end == ReplyEnd::kFinalCode || end == ReplyEnd::kPrompt) {
    if (open.commandLine) echoOn_ = open.framer.SawEcho();
    pending_ += open.framer.Excess();
    open_.reset();
  }
  return reply;
}

ModemReply AtLink::GiveUp() {
  OpenReply& open = *open_;
  if (echoOn_ && open.commandLine && !open.framer.SawEcho() && open.delivered == 0) {
    // A whole reply without the echo the modem used to give: it has stopped
    // echoing. The reply is this command's as far as the line was in step.
    open.framer.StopRequiringEcho();
    if (open.framer.Complete()) return Deliver(open.framer.End());
  }
  return Deliver(ReplyEnd::kTimedOut);
}

ModemReply AtLink::Failed(const std::string& text) {
  open_.reset();
  pending_.clear();
  owed_ = 0;
  lastEnd_ = stream_.Now();
  return {text, ReplyEnd::kPortError, true};
}

void AtLink::SetAside(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    unsolicitedBytes_ += static_cast<int64_t>(line.size()) + 4;  // with the CR LF before and after it
    const std::optional<MessageIndication> indication = ParseNewMessageIndication(line);
    if (!indication) continue;
    ++indicationsSeen_;
    if (indications_.size() >= kMaxQueuedIndications) continue;
    if (std::find(indications_.begin(), indications_.end(), *indication) != indications_.end()) continue;
    indications_.push_back(*indication);
  }
}

milliseconds AtLink::Left(Clock::time_point deadline) {
  const Clock::time_point now = stream_.Now();
  if (deadline <= now) return milliseconds(0);
  return std::chrono::ceil<milliseconds>(deadline - now);
}

ModemReply AtLink::ExchangeAtFullReadTime(const std::string& command, const ExchangeLimits& limits) {
  open_.reset();
  pending_.clear();
  stream_.DropInput();
  if (!command.empty()) {
    const std::string failure = stream_.Write(command);
    if (!failure.empty()) return {failure, ReplyEnd::kPortError, true};
  }
  if (limits.gapMs > 0) stream_.Pause(milliseconds(limits.gapMs));
  ModemReply reply = ReadAtFullReadTime();
  if (reply.end != ReplyEnd::kPortError) reply.end = ReplyEndOf(reply.text, limits.shape);
  if (limits.gapMs > 0) stream_.Pause(milliseconds(limits.gapMs));
  return reply;
}

ModemReply AtLink::ReadAtFullReadTime() {
  std::string text;
  const Clock::time_point deadline = stream_.Now() + bound_;
  while (text.size() < kMaxReplyBytes) {
    const milliseconds left = Left(deadline);
    if (left.count() <= 0) break;
    if (ReadCounted(text, left, kMaxReplyBytes - text.size()) == ByteStream::ReadStatus::kFailed) {
      return {kReadErrorReply, ReplyEnd::kPortError, true};
    }
  }
  return {text, ReplyEndOf(text, ReplyShape::kFinalCode), true};
}
