#pragma once
// The bytes a modem sends, each at a time of its own, on a clock that the
// test moves: a read that would wait moves the clock instead, so the link's
// timing rules (bounds, quiet spans, gaps) run without waiting.
#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "phone/ByteStream.h"

class FakeByteStream : public ByteStream {
 public:
  struct Piece {
    int afterMs;  // after the write that sets it off, or after the previous piece
    std::string bytes;
  };

  // The answer to the next write that starts with prefix: pieces timed from
  // that write. Each answer is used once, in the order given.
  void OnWrite(const std::string& prefix, std::vector<Piece> pieces) { answers_[prefix].push_back(std::move(pieces)); }
  // Bytes that arrive at afterMs from now, whatever is written.
  void Arrive(int afterMs, const std::string& bytes) { Schedule(now_ + std::chrono::milliseconds(afterMs), bytes); }
  // From afterMs from now on, every read fails, as when the device is unplugged.
  void FailFrom(int afterMs) { failAt_ = now_ + std::chrono::milliseconds(afterMs); }
  void FailWrites() { failWrites_ = true; }

  // Milliseconds since the stream was made.
  long long Elapsed() const { return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_).count(); }

  std::vector<std::string> written;
  std::vector<long long> writtenAt;  // Elapsed() at each write
  int drops = 0;

  std::string Write(const std::string& bytes) override {
    if (failWrites_) return kWriteErrorReply;
    written.push_back(bytes);
    writtenAt.push_back(Elapsed());
    for (auto& [prefix, queue] : answers_) {
      if (bytes.rfind(prefix, 0) != 0 || queue.empty()) continue;
      Clock::time_point at = now_;
      for (const Piece& piece : queue.front()) {
        at += std::chrono::milliseconds(piece.afterMs);
        Schedule(at, piece.bytes);
      }
      queue.pop_front();
      break;
    }
    return {};
  }

  ReadStatus Read(std::string& into, std::chrono::milliseconds limit, size_t maxBytes) override {
    const Clock::time_point until = now_ + limit;
    if (failAt_ && *failAt_ <= until && (arrivals_.empty() || arrivals_.begin()->first >= *failAt_)) {
      now_ = std::max(now_, *failAt_);
      return ReadStatus::kFailed;
    }
    if (arrivals_.empty() || arrivals_.begin()->first > until) {
      now_ = until;
      return ReadStatus::kQuiet;
    }
    auto first = arrivals_.begin();
    now_ = std::max(now_, first->first);
    std::string& bytes = first->second;
    const size_t taken = std::min(maxBytes, bytes.size());
    into += bytes.substr(0, taken);
    bytes.erase(0, taken);
    if (bytes.empty()) arrivals_.erase(first);
    return ReadStatus::kData;
  }

  void DropInput() override {
    ++drops;
    arrivals_.erase(arrivals_.begin(), arrivals_.upper_bound(now_));
  }
  Clock::time_point Now() override { return now_; }
  void Pause(std::chrono::milliseconds span) override { now_ += span; }

 private:
  void Schedule(Clock::time_point at, const std::string& bytes) {
    // Bytes due at the same moment keep their order.
    while (arrivals_.count(at)) at += std::chrono::microseconds(1);
    arrivals_[at] = bytes;
  }

  const Clock::time_point start_ = Clock::time_point() + std::chrono::hours(1);
  Clock::time_point now_ = start_;
  std::map<Clock::time_point, std::string> arrivals_;
  std::map<std::string, std::deque<std::vector<Piece>>> answers_;
  std::optional<Clock::time_point> failAt_;
  bool failWrites_ = false;
};
