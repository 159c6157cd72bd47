#include "phone/ComPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The watcher also looks at least this often whether an exchange set
// indications aside; the wake pipe normally tells it at once.
constexpr int kWatchTickMs = 1000;

}  // namespace

ComPort::ComPort(std::chrono::milliseconds readTimeout) : link_(line_, readTimeout) {
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
}

ComPort::~ComPort() {
  ClosePort();
  for (int fd : wake_) {
    if (fd >= 0) close(fd);
  }
}

std::string ComPort::PortPath(int number) {
  if (number < 1) return {};
  std::string local = "COM" + std::to_string(number);
  struct stat st;
  // lstat, so that a link whose device has gone is still the chosen port and
  // its open fails, rather than silently talking to some other device.
  if (lstat(local.c_str(), &st) == 0) return local;
  return "/dev/ttyS" + std::to_string(number - 1);
}

bool ComPort::OpenPort(int number) {
  std::lock_guard lock(mutex_);
  std::string path = PortPath(number);
  if (path.empty()) {
    openFailure_ = {"COM" + std::to_string(number), ENODEV};
    return false;
  }
  if (!line_.Open(path)) {
    openFailure_ = {path, line_.OpenError()};
    return false;
  }
  openFailure_ = {};
  link_.Reset();
  return true;
}

PortOpenFailure ComPort::LastOpenFailure() {
  std::lock_guard lock(mutex_);
  return openFailure_;
}

bool ComPort::ConfigurePort(int baud) {
  std::lock_guard lock(mutex_);
  if (!line_.IsOpen()) return false;
  const bool ok = line_.Configure(baud);
  // A new connection: whatever the driver holds was sent before anyone asked.
  line_.DropInput();
  link_.Reset();
  return ok;
}

ModemReply ComPort::Exchange(const std::string& command, const ExchangeLimits& limits) {
  ModemReply reply;
  bool setAside = false;
  {
    std::lock_guard lock(mutex_);
    if (!line_.IsOpen() || closing_ > 0) return {kWriteErrorReply, ReplyEnd::kPortError, true};
    const uint64_t seen = link_.IndicationsSeen();
    reply = link_.Exchange(command, limits);
    setAside = link_.IndicationsSeen() != seen;
  }
  if (setAside) Wake();
  return reply;
}

ModemReply ComPort::Continue() {
  ModemReply reply;
  bool setAside = false;
  {
    std::lock_guard lock(mutex_);
    if (!line_.IsOpen()) return {kReadErrorReply, ReplyEnd::kPortError, true};
    const uint64_t seen = link_.IndicationsSeen();
    reply = link_.Continue();
    setAside = link_.IndicationsSeen() != seen;
  }
  if (setAside) Wake();
  return reply;
}

void ComPort::ClosePort() {
  // The close waits for the exchange in flight, and none starts after it,
  // even one whose caller gets the lock first.
  ++closing_;
  {
    std::lock_guard lock(mutex_);
    line_.Close();
    link_.Reset();
  }
  {
    std::lock_guard guard(watchMutex_);
    StopWatcherLocked();
  }
  --closing_;
}

// A port on its way to being closed refuses every exchange already: it is
// not open for the one who asks, and a refusal then is no sign of a device gone.
bool ComPort::PortIsOpen() { return line_.IsOpen() && closing_ == 0; }

std::vector<MessageIndication> ComPort::TakeIndications() {
  std::lock_guard lock(mutex_);
  return link_.TakeIndications();
}

int64_t ComPort::BytesHeard() {
  std::lock_guard lock(mutex_);
  return link_.BytesHeard();
}

bool ComPort::HasIndications() {
  std::lock_guard lock(mutex_);
  return link_.HasIndications();
}

void ComPort::SetPacing(AtLink::Pacing pacing) {
  std::lock_guard lock(mutex_);
  link_.SetPacing(pacing);
}

void ComPort::WatchIndications(std::function<void()> handler) {
  std::lock_guard guard(watchMutex_);
  StopWatcherLocked();
  if (!handler || !line_.IsOpen()) return;
  stopWatching_ = false;
  watcher_.Start([this, handler = std::move(handler)] { WatchLoop(handler); });
}

void ComPort::StopWatcherLocked() {
  stopWatching_ = true;
  Wake();
  watcher_.Join();
}

void ComPort::Wake() {
  if (wake_[1] >= 0) (void)!write(wake_[1], "x", 1);
}

void ComPort::WatchLoop(const std::function<void()>& handler) {
  uint64_t told = 0;
  {
    std::lock_guard lock(mutex_);
    // Indications set aside before the watch began are news to the handler too.
    if (link_.HasIndications()) told = link_.IndicationsSeen() - 1;
  }
  while (!stopWatching_) {
    const int fd = line_.Fd();
    if (fd < 0) return;
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, kWatchTickMs) < 0 && errno != EINTR) return;
    if (stopWatching_) return;
    if (fds[1].revents & POLLIN) {
      char drain[64];
      while (read(wake_[0], drain, sizeof drain) > 0) {
      }
    }
    bool alive = true;
    uint64_t seen = 0;
    {
      // Bytes that arrive during an exchange are the exchange's: by the time
      // the lock is free it has taken them, and Listen finds nothing.
      std::lock_guard lock(mutex_);
      if (line_.Fd() != fd) return;
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) alive = link_.Listen();
      seen = link_.IndicationsSeen();
    }
    if (seen != told) {
      told = seen;
      handler();
    }
    // A line that has failed or gone is reported by the next exchange.
    if (!alive || (fds[0].revents & POLLNVAL)) return;
  }
}
