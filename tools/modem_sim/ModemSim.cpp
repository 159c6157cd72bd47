#include "ModemSim.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Ucs2Body.h"

namespace modem_sim {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kDefaultTrackerSender[] = "+70000000000";

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

std::string InsertBeforeResult(const std::string& reply, const std::string& insert) {
  size_t result = reply.rfind("\r\nOK\r\n");
  if (result == std::string::npos) return reply + insert;
  return reply.substr(0, result) + insert + reply.substr(result);
}

}  // namespace

ModemSim::ModemSim(ModemSimOptions options) : options_(std::move(options)), route_(options_.layout) {
  core_.SetSentHook([this](const SentSms& sms) {
    // Runs inside Feed, with mutex_ held.
    if (!options_.trackerNumber.empty() && sms.number == options_.trackerNumber) {
      reportsDue_.push_back(Clock::now() + std::chrono::milliseconds(options_.trackerDelayMs));
      changed_.notify_all();
    }
  });
}

ModemSim::~ModemSim() { Stop(); }

bool ModemSim::Start(std::string* error) {
  char slaveName[256] = {};
  if (openpty(&master_, &slave_, slaveName, nullptr, nullptr) != 0) return Fail(error, "openpty");
  // A new pty echoes and translates line ends; the modem must see and send
  // bytes as they are before anyone can open the link.
  termios tio{};
  if (tcgetattr(slave_, &tio) != 0) return Fail(error, "tcgetattr");
  cfmakeraw(&tio);
  if (tcsetattr(slave_, TCSANOW, &tio) != 0) return Fail(error, "tcsetattr");
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return Fail(error, "pipe");

  std::string link = options_.dir + "/COM" + std::to_string(options_.portNumber);
  struct stat st;
  if (lstat(link.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      errno = EEXIST;
      return Fail(error, link);
    }
    unlink(link.c_str());  // left behind by an earlier run
  }
  if (symlink(slaveName, link.c_str()) != 0) return Fail(error, "symlink " + link);
  linkPath_ = link;  // only a link made here is removed again

  server_ = std::thread([this] { ServeLoop(); });
  tracker_ = std::thread([this] { TrackerLoop(); });
  return true;
}

void ModemSim::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  changed_.notify_all();
  if (wake_[1] >= 0) (void)!write(wake_[1], "x", 1);
  if (server_.joinable()) server_.join();
  if (tracker_.joinable()) tracker_.join();
  if (!linkPath_.empty()) unlink(linkPath_.c_str());
  for (int* fd : {&master_, &slave_, &wake_[0], &wake_[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

void ModemSim::ServeLoop() {
  char buffer[512];
  while (true) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    if (vanishRequested_) {
      close(master_);
      close(slave_);
      master_ = slave_ = -1;
      changed_.notify_all();
      return;
    }
    if (fds[1].revents & POLLIN) {
      while (read(wake_[0], buffer, sizeof buffer) > 0) {
      }
    }
    if (!(fds[0].revents & POLLIN)) continue;
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) continue;
    for (std::string& reply : core_.Feed(std::string(buffer, static_cast<size_t>(n)))) {
      Deliver(std::move(reply), lock);
      if (stopping_ || vanishRequested_) break;
    }
  }
}

void ModemSim::Deliver(std::string reply, std::unique_lock<std::mutex>& lock) {
  if (faults_.silent) return;
  if (faults_.paddingBytes > 0) {
    reply = InsertBeforeResult(reply, "\r\n" + std::string(faults_.paddingBytes, '#') + "\r\n");
  }
  if (!faults_.unsolicited.empty()) {
    reply.insert(reply.size() / 2, faults_.unsolicited);
    faults_.unsolicited.clear();
  }
  if (!WaitStopped(lock, std::chrono::milliseconds(options_.delayMs + faults_.extraDelayMs))) return;
  size_t piece = faults_.pieceBytes > 0 ? faults_.pieceBytes : reply.size();
  for (size_t at = 0; at < reply.size(); at += piece) {
    if (at > 0 && !WaitStopped(lock, std::chrono::milliseconds(faults_.pieceGapMs))) return;
    WriteAll(reply.substr(at, piece));
  }
}

bool ModemSim::WaitStopped(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds span) {
  if (span.count() <= 0) return !stopping_;
  changed_.wait_for(lock, span, [this] { return stopping_ || vanishRequested_; });
  return !stopping_ && !vanishRequested_;
}

void ModemSim::WriteAll(const std::string& bytes) {
  size_t done = 0;
  auto deadline = Clock::now() + std::chrono::seconds(2);
  while (done < bytes.size() && master_ >= 0) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR) && Clock::now() < deadline) {
      pollfd pfd{master_, POLLOUT, 0};
      poll(&pfd, 1, 50);
    } else {
      return;  // nobody reads: drop the rest like a modem with a full buffer
    }
  }
}

void ModemSim::TrackerLoop() {
  std::unique_lock lock(mutex_);
  auto period = std::chrono::seconds(options_.reportEverySeconds);
  auto nextPeriodic = Clock::now() + period;
  while (!stopping_) {
    auto wakeAt = Clock::time_point::max();
    if (period.count() > 0) wakeAt = nextPeriodic;
    for (auto due : reportsDue_) wakeAt = std::min(wakeAt, due);
    if (wakeAt == Clock::time_point::max()) {
      changed_.wait(lock);
    } else {
      changed_.wait_until(lock, wakeAt);
    }
    if (stopping_) return;
    auto now = Clock::now();
    if (period.count() > 0 && now >= nextPeriodic) {
      StoreReportLocked();
      nextPeriodic += period;
    }
    for (auto it = reportsDue_.begin(); it != reportsDue_.end();) {
      if (*it <= now) {
        StoreReportLocked();
        it = reportsDue_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

int ModemSim::StoreReportLocked() {
  std::string sender = options_.trackerNumber.empty() ? kDefaultTrackerSender : options_.trackerNumber;
  StoredSms sms{sender, CurrentSmsTime(), route_.NextReport(), false};
  std::string hex;
  // A report is ASCII, so it always has a UCS2 form.
  if (options_.ucs2Reports && Ucs2HexFromUtf8(sms.body, hex)) {
    sms.body = hex;
    sms.ucs2 = true;
  }
  return core_.Store(core_.ReadMemory(), sms);
}

int ModemSim::StoreTrackerReport() {
  std::lock_guard lock(mutex_);
  return StoreReportLocked();
}

void ModemSim::SetTrackerLayout(int layout) {
  std::lock_guard lock(mutex_);
  route_.SetLayout(layout);
}

void ModemSim::SetTrackerFix(bool fix) {
  std::lock_guard lock(mutex_);
  route_.SetFix(fix);
}

void ModemSim::SetRouteCentre(RoutePoint centre) {
  std::lock_guard lock(mutex_);
  route_.SetCentre(centre);
}

void ModemSim::SetUcs2Reports(bool on) {
  std::lock_guard lock(mutex_);
  options_.ucs2Reports = on;
}

int ModemSim::Store(Memory memory, const StoredSms& sms) {
  std::lock_guard lock(mutex_);
  return core_.Store(memory, sms);
}

void ModemSim::StoreAt(Memory memory, int cell, const StoredSms& sms) {
  std::lock_guard lock(mutex_);
  core_.StoreAt(memory, cell, sms);
}

std::optional<StoredSms> ModemSim::Cell(Memory memory, int cell) {
  std::lock_guard lock(mutex_);
  return core_.Cell(memory, cell);
}

int ModemSim::Used(Memory memory) {
  std::lock_guard lock(mutex_);
  return core_.Used(memory);
}

std::vector<SentSms> ModemSim::Sent() {
  std::lock_guard lock(mutex_);
  return core_.Sent();
}

std::vector<std::string> ModemSim::Commands() {
  std::lock_guard lock(mutex_);
  return core_.Commands();
}

void ModemSim::SetEcho(bool on) {
  std::lock_guard lock(mutex_);
  core_.SetEcho(on);
}

void ModemSim::SetSilent(bool on) {
  std::lock_guard lock(mutex_);
  faults_.silent = on;
}

void ModemSim::SetReplyOverride(const std::string& prefix, const std::string& reply) {
  std::lock_guard lock(mutex_);
  core_.SetReplyOverride(prefix, reply);
}

void ModemSim::SetSendFailure(const std::string& reply) {
  std::lock_guard lock(mutex_);
  core_.SetSendFailure(reply);
}

void ModemSim::SetExtraDelay(int ms) {
  std::lock_guard lock(mutex_);
  faults_.extraDelayMs = ms;
}

void ModemSim::SetPieces(size_t bytes, int gapMs) {
  std::lock_guard lock(mutex_);
  faults_.pieceBytes = bytes;
  faults_.pieceGapMs = gapMs;
}

void ModemSim::SetPadding(size_t bytes) {
  std::lock_guard lock(mutex_);
  faults_.paddingBytes = bytes;
}

void ModemSim::InjectUnsolicitedOnce(const std::string& line) {
  std::lock_guard lock(mutex_);
  faults_.unsolicited = line;
}

void ModemSim::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_ = Faults{};
  core_.ClearReplyOverrides();
  core_.SetSendFailure({});
}

void ModemSim::Vanish() {
  std::unique_lock lock(mutex_);
  if (master_ < 0 || stopping_) return;
  vanishRequested_ = true;
  changed_.notify_all();
  (void)!write(wake_[1], "x", 1);
  changed_.wait(lock, [this] { return master_ < 0; });
}

}  // namespace modem_sim
