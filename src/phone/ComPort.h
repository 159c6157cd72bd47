#pragma once
// The one serial link to the phone or GSM modem: the device, the AT exchange
// over it, and a watcher that listens on the idle line for the modem's
// new-message indications. One exchange at a time; closing waits for the
// exchange in flight.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>

#include "common/Workers.h"
#include "phone/AtLink.h"
#include "phone/ModemPort.h"
#include "phone/SerialLine.h"

class ComPort : public ModemPort {
 public:
  static constexpr std::chrono::milliseconds kDefaultReadTimeout{1500};

  // Tests may shorten the read time-out; the program uses the default.
  explicit ComPort(std::chrono::milliseconds readTimeout = kDefaultReadTimeout);
  ~ComPort() override;
  ComPort(const ComPort&) = delete;
  ComPort& operator=(const ComPort&) = delete;

  // Device path for a port number: the entry "COM<n>" of the working
  // directory when there is one (normally a symbolic link to a tty), else
  // /dev/ttyS<n-1>. Empty for numbers below 1.
  static std::string PortPath(int number);

  bool OpenPort(int number) override;
  PortOpenFailure LastOpenFailure() override;
  bool ConfigurePort(int baud) override;
  ModemReply Exchange(const std::string& command, const ExchangeLimits& limits) override;
  ModemReply Continue() override;
  void ClosePort() override;
  bool PortIsOpen() override;

  std::vector<MessageIndication> TakeIndications() override;
  bool HasIndications() override;
  int64_t BytesHeard() override;
  void WatchIndications(std::function<void()> handler) override;

  void SetPacing(AtLink::Pacing pacing);

 private:
  void StopWatcherLocked();
  void WatchLoop(const std::function<void()>& handler);
  void Wake();

  std::mutex mutex_;             // held for a whole exchange, so a close waits for it
  std::atomic<int> closing_{0};  // closes in progress
  SerialLine line_;
  PortOpenFailure openFailure_;
  AtLink link_;

  std::mutex watchMutex_;  // starting and stopping the watcher
  Workers watcher_;        // the one watcher, while the port is watched
  std::atomic<bool> stopWatching_{false};
  int wake_[2] = {-1, -1};
};
