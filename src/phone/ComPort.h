#pragma once
// The one serial link to the phone or GSM modem. It knows nothing of AT
// commands: an exchange writes a text, waits, reads what arrived and hands it
// back. Port failures become fixed error replies, never exceptions, so every
// caller only ever inspects a text.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include "phone/ModemPort.h"

inline constexpr char kWriteErrorReply[] = "!ERROR! Can not write to port.";
// The misspelling is part of the reply text other code may compare against.
inline constexpr char kShortWriteErrorReply[] = "!ERROR! Can not wtite all data to port.";
inline constexpr char kReadErrorReply[] = "!ERROR! Can not read from port.";

inline constexpr size_t kMaxReplyBytes = 1024;

class ComPort : public ModemPort {
 public:
  static constexpr std::chrono::milliseconds kDefaultReadTimeout{1500};

  // Tests may shorten the read time-out; the program uses the default.
  explicit ComPort(std::chrono::milliseconds readTimeout = kDefaultReadTimeout);
  ~ComPort() override;
  ComPort(const ComPort&) = delete;
  ComPort& operator=(const ComPort&) = delete;

  // The port the program itself talks through.
  static ComPort& Instance();

  // Device path for a port number: the entry "COM<n>" of the working
  // directory when there is one (normally a symbolic link to a tty), else
  // /dev/ttyS<n-1>. Empty for numbers below 1.
  static std::string PortPath(int number);

  // False also when a port is open already: the caller must close it first.
  bool OpenPort(int number) override;
  bool ConfigurePort(int baud) override;
  std::string SendReceive(const std::string& command, int waitMs) override;
  // What arrives next, read like the reply of an exchange but without writing
  // and without dropping queued bytes: the rest of an answer that one read
  // cut off, which SendReceive would discard as stale.
  std::string ReadMore() override;
  void ClosePort() override;
  bool PortIsOpen() override;

 private:
  bool OpenPathLocked(const std::string& path);
  std::string WriteLocked(const std::string& command);
  std::string ReadLocked();

  std::mutex mutex_;  // held for a whole exchange, so a close waits for it
  // Written under the mutex; read without it so that asking whether the port
  // is open does not wait for an exchange in progress.
  std::atomic<int> fd_{-1};
  std::chrono::milliseconds readTimeout_;
};

// The program's port, for code that works with the one module-level port.
bool OpenPort(int number);
bool ConfigurePort(int baud);
std::string SendReceive(const std::string& command, int waitMs);
void ClosePort();
bool PortIsOpen();
