#pragma once
// The serial device itself: opening it exclusively, setting its line, and
// moving bytes with deadlines from poll(). It knows nothing of AT commands.
// Port failures become fixed error replies, never exceptions.
#include <atomic>
#include <string>

#include "phone/ByteStream.h"

class SerialLine : public ByteStream {
 public:
  SerialLine() = default;
  ~SerialLine() override { Close(); }
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  // False also when the line is open already (OpenError() is then EBUSY).
  bool Open(const std::string& path);
  // The errno of the latest refused Open: of the open, the lock or the
  // exclusive mode.
  int OpenError() const { return openError_; }
  bool Configure(int baud);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // Read without any lock, so that asking whether the line is open, or
  // waiting for it to become readable, does not wait for an exchange.
  int Fd() const { return fd_; }

  std::string Write(const std::string& bytes) override;
  ReadStatus Read(std::string& into, std::chrono::milliseconds limit, size_t maxBytes) override;
  void DropInput() override;
  Clock::time_point Now() override { return Clock::now(); }
  void Pause(std::chrono::milliseconds span) override;

 private:
  std::atomic<int> fd_{-1};
  int openError_ = 0;
};
