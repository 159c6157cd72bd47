#pragma once
// The bytes of a serial line and the clock they are timed by, as the AT
// exchange sees them. The serial port is the real one; tests script the
// bytes and move a clock of their own, so timing rules run without waiting.
#include <chrono>
#include <cstddef>
#include <string>

// What an exchange hands back when the port fails, in place of a reply.
inline constexpr char kWriteErrorReply[] = "!ERROR! Can not write to port.";
// The misspelling is part of the reply text other code may compare against.
inline constexpr char kShortWriteErrorReply[] = "!ERROR! Can not wtite all data to port.";
inline constexpr char kReadErrorReply[] = "!ERROR! Can not read from port.";

class ByteStream {
 public:
  using Clock = std::chrono::steady_clock;

  enum class ReadStatus {
    kData,    // bytes were appended
    kQuiet,   // nothing arrived within the limit
    kFailed,  // the other side is gone
  };

  virtual ~ByteStream() = default;

  // Empty on success, else the port's fixed error reply.
  virtual std::string Write(const std::string& bytes) = 0;
  // Waits up to limit (zero: not at all) for bytes and appends at most
  // maxBytes of what arrived.
  virtual ReadStatus Read(std::string& into, std::chrono::milliseconds limit, size_t maxBytes) = 0;
  // Drops whatever the driver holds unread.
  virtual void DropInput() = 0;
  virtual Clock::time_point Now() = 0;
  virtual void Pause(std::chrono::milliseconds span) = 0;
};
