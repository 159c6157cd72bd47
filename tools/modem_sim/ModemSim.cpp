/*
 * Runs the AT interpreter behind a pseudo-terminal that clients open through a COM symlink.
 * ServeLoop reads bytes, feeds them to core_ and passes each reply to Deliver, which applies the
 * faults and delays and writes it. TrackerLoop stores reports periodically or after a message to
 * the tracker's number, and a flood thread can write +CMTI lines in between. One mutex guards the
 * shared state; timed waits on changed_ release it, and the wake_ pipe interrupts poll. Stop joins
 * the threads, so it must not be called from one of them.
 */
#include "ModemSim.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Ucs2Body.h"

namespace modem_sim {

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kExchangeClockLength = 1000;

constexpr char kDefaultTrackerSender[] = "+70000000000";

// Reads errno, so it must follow the failed call directly. It returns false for the caller to pass
// on.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

// Keeps OK as the end of the reply. A reply without it, such as an ERROR or the prompt, gets the
// insert at its end.
std::string InsertBeforeResult(const std::string& reply, const std::string& insert) {
  size_t result = reply.rfind("\r\nOK\r\n");
  if (result == std::string::npos) return reply + insert;
  return reply.substr(0, result) + insert + reply.substr(result);
}

bool IsResultLine(const std::string& line) {
  return line == "OK" || line == "ERROR" || line.rfind("+CMS ERROR:", 0) == 0 || line.rfind("+CME ERROR:", 0) == 0;
}

// Where the last final result line of a reply begins (its CR LF in front
// included), or npos.
size_t LastResultAt(const std::string& reply) {
  size_t found = std::string::npos;
  // Each CR LF is tried as a start, also one that closes the line before. In "\r\n+CPIN:
  // READY\r\n\r\nOK\r\n" the one at 14 yields an empty line and the one at 16 yields OK, so 16 is
  // returned.
  for (size_t at = reply.find("\r\n"); at != std::string::npos; at = reply.find("\r\n", at + 2)) {
    const size_t end = reply.find("\r\n", at + 2);
    if (end != std::string::npos && IsResultLine(reply.substr(at + 2, end - at - 2))) found = at;
  }
  return found;
}

std::string MemoryName(Memory memory) { return memory == Memory::kSim ? "SM" : "ME"; }

}  // namespace

// route_ reads the layout from options_ because the parameter has been moved from; options_ must
// therefore be declared before route_.
ModemSim::ModemSim(ModemSimOptions options) : options_(std::move(options)), route_(options_.layout) {
  core_.SetTextModeRefused(options_.pduOnly);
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
  // The slave end stays open here while the modem runs. On Linux the master would otherwise report
  // a hang-up whenever the last client closed the port.
  if (openpty(&master_, &slave_, slaveName, nullptr, nullptr) != 0) return Fail(error, "openpty");
  // A new pty echoes and translates line ends; the modem must see and send
  // bytes as they are before anyone can open the link.
  termios tio{};
  if (tcgetattr(slave_, &tio) != 0) return Fail(error, "tcgetattr");
  cfmakeraw(&tio);
  if (tcsetattr(slave_, TCSANOW, &tio) != 0) return Fail(error, "tcsetattr");
  // With a full pty, write then returns EAGAIN and WriteAll can give up, instead of blocking with
  // the mutex held.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // A child process that inherited an end would keep the device alive after it was closed here.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return Fail(error, "pipe");

  std::string link = options_.dir + "/COM" + std::to_string(options_.portNumber);
  struct stat st;
  // lstat sees the link itself, even when its target is gone. Only a symlink is replaced; any
  // other file of that name stays and Start fails.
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

// The flag is set under the lock but the joins run without it, since the threads need the mutex to
// see the flag and leave. A second call returns at once.
void ModemSim::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  changed_.notify_all();
  // poll does not notice changed_, so ServeLoop needs this byte to wake.
  if (wake_[1] >= 0) (void)!write(wake_[1], "x", 1);
  if (server_.joinable()) server_.join();
  if (tracker_.joinable()) tracker_.join();
  if (flood_.joinable()) flood_.join();
  if (!linkPath_.empty()) unlink(linkPath_.c_str());
  // Closed only after the joins, when no thread uses them any more. Ends that CloseDeviceLocked
  // has closed are already -1.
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
    // Taken only after poll, so other threads can store messages and set faults while the line is
    // idle.
    std::unique_lock lock(mutex_);
    if (stopping_ || master_ < 0) return;
    if (vanishRequested_) {
      CloseDeviceLocked();
      return;
    }
    // Left unread, the wake byte would make every later poll return at once.
    if (fds[1].revents & POLLIN) {
      while (read(wake_[0], buffer, sizeof buffer) > 0) {
      }
    }
    if (!(fds[0].revents & POLLIN)) continue;
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) continue;
    // Byte by byte, so each reply is known with the command it answers.
    for (ssize_t i = 0; i < n; ++i) {
      // The list grows only when this byte ended a command. The reply to a message text therefore
      // comes with an empty command and gets no entry in exchangeClock_.
      const size_t before = core_.Commands().size();
      std::vector<std::string> replies = core_.Feed(std::string(1, buffer[i]));
      const std::string command = core_.Commands().size() > before ? core_.Commands().back() : std::string();
      if (!command.empty()) {
        // The latest exchanges only: the simulator may run for days.
        if (exchangeClock_.size() >= kExchangeClockLength) exchangeClock_.erase(exchangeClock_.begin());
        exchangeClock_.push_back({command, Clock::now(), std::nullopt});
      }
      for (std::string& reply : replies) {
        Deliver(std::move(reply), command, lock);
        // A silent modem leaves the time empty. The last entry is still this command's, as only
        // this loop appends, even though Deliver may release the lock.
        if (!command.empty() && !faults_.silent) exchangeClock_.back().answered = Clock::now();
        if (stopping_ || vanishRequested_ || master_ < 0) break;
      }
      // Runs after the replies, and also for a command that got none.
      if (!command.empty() && !stopping_ && !vanishRequested_ && master_ >= 0) RunAfterCommand(command, lock);
      if (stopping_ || master_ < 0) return;
      // Leaves only the byte loop. The byte Vanish wrote wakes the next poll, and the device is
      // closed at the top of the loop.
      if (vanishRequested_) break;
    }
  }
}

// The lock is held on entry and on return, but each wait releases it, so settings can change
// between the steps. The reply text is settled before the first wait; the command's delay is
// looked up after it.
void ModemSim::Deliver(std::string reply, const std::string& command, std::unique_lock<std::mutex>& lock) {
  if (faults_.silent) return;
  reply = WithFaults(std::move(reply));
  if (!WaitStopped(lock, std::chrono::milliseconds(options_.delayMs + faults_.extraDelayMs))) return;
  if (faults_.dropMidReply) {
    faults_.dropMidReply = false;
    WriteAll(reply.substr(0, reply.size() / 2));
    // A pty drops what its reader has not taken when its other side closes:
    // the half is given the time to arrive before the device goes.
    WaitStopped(lock, std::chrono::milliseconds(200));
    CloseDeviceLocked();
    return;
  }
  const int commandDelay = CommandDelay(command);
  // Rebuilt the way Execute makes it, to be cut off the front of the reply. If the reply does not
  // start with it, or the echo is off by now as after ATE0, the whole reply is delayed.
  const std::string echo = core_.Echo() && !command.empty() ? command + "\r" : std::string();
  if (commandDelay > 0 && !echo.empty() && reply.compare(0, echo.size(), echo) == 0) {
    if (!WriteSpaced(echo, lock)) return;
    if (!WaitStopped(lock, std::chrono::milliseconds(commandDelay))) return;
    WriteSpaced(reply.substr(echo.size()), lock);
    return;
  }
  if (commandDelay > 0 && !WaitStopped(lock, std::chrono::milliseconds(commandDelay))) return;
  WriteSpaced(reply, lock);
}

// The result faults come first, while the reply is unaltered, and the unsolicited line last, so it
// can land inside the padding. With both result faults on, the line is taken off and put back
// once.
std::string ModemSim::WithFaults(std::string reply) {
  if (faults_.withoutResult || faults_.repeatedResult) {
    const size_t result = LastResultAt(reply);
    if (result != std::string::npos) {
      const std::string line = reply.substr(result);
      if (faults_.withoutResult) reply.erase(result);
      if (faults_.repeatedResult) reply += line;
    }
  }
  if (faults_.paddingBytes > 0) {
    reply = InsertBeforeResult(reply, "\r\n" + std::string(faults_.paddingBytes, '#') + "\r\n");
  }
  if (!faults_.unsolicited.empty()) {
    // The middle is counted in bytes and may split a line: "AT\r\r\nOK\r\n" has 9, so the insert
    // follows the fourth, between CR and LF. Clearing it makes it happen once.
    reply.insert(reply.size() / 2, faults_.unsolicited);
    faults_.unsolicited.clear();
  }
  return reply;
}

// 10 bytes in pieces of 4 go out as 4, 4 and 2 with two gaps. A piece size of 0 means all at once.
// False means a stop or vanish cut the writing short.
bool ModemSim::WriteSpaced(const std::string& bytes, std::unique_lock<std::mutex>& lock) {
  size_t piece = faults_.pieceBytes > 0 ? faults_.pieceBytes : bytes.size();
  for (size_t at = 0; at < bytes.size(); at += piece) {
    if (at > 0 && !WaitStopped(lock, std::chrono::milliseconds(faults_.pieceGapMs))) return false;
    WriteAll(bytes.substr(at, piece));
  }
  return true;
}

// The first matching prefix wins, and case counts here, unlike in the reply overrides.
int ModemSim::CommandDelay(const std::string& command) const {
  for (const auto& [prefix, ms] : faults_.commandDelays) {
    if (command.rfind(prefix, 0) == 0) return ms;
  }
  return 0;
}

void ModemSim::RunAfterCommand(const std::string& command, std::unique_lock<std::mutex>& lock) {
  for (auto it = afterCommand_.begin(); it != afterCommand_.end(); ++it) {
    if (command.rfind(it->first, 0) != 0) continue;
    // Moved out before the erase destroys it, and erased before the call, so it runs once. The
    // action calls methods that lock the mutex themselves, hence the unlock; the loop must then
    // end, as the iterator is no longer valid.
    std::function<void(ModemSim&)> action = std::move(it->second);
    afterCommand_.erase(it);
    lock.unlock();
    action(*this);
    lock.lock();
    return;
  }
}

// Needs mutex_ held. The -1 tells the other threads that the device is gone, and the notification
// releases a waiting Vanish.
void ModemSim::CloseDeviceLocked() {
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  master_ = slave_ = -1;
  changed_.notify_all();
}

// Cell 0 stands for a message that found no room and is not announced. Either the simulator's own
// setting or the client's AT+CNMI is enough.
void ModemSim::AnnounceLocked(Memory memory, int cell) {
  if (cell <= 0 || master_ < 0 || !(announcing_ || core_.Announces())) return;
  WriteAll("\r\n+CMTI: \"" + MemoryName(memory) + "\"," + std::to_string(cell) + "\r\n");
  lastAnnounced_ = Clock::now();
}

// Cell numbers run from 1 to 20 and start over. The gap releases the mutex, so these lines can
// fall between the pieces of a reply.
void ModemSim::FloodLoop(int count, int gapMs) {
  std::unique_lock lock(mutex_);
  for (int i = 0; i < count && !stopping_ && !floodStop_ && master_ >= 0; ++i) {
    WriteAll("\r\n+CMTI: \"ME\"," + std::to_string(i % ModemCore::kCapacity + 1) + "\r\n");
    changed_.wait_for(lock, std::chrono::milliseconds(gapMs), [this] { return stopping_ || floodStop_; });
  }
}

bool ModemSim::WaitStopped(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds span) {
  if (span.count() <= 0) return !stopping_;
  // The condition keeps notifications meant for the tracker from ending the wait early.
  changed_.wait_for(lock, span, [this] { return stopping_ || vanishRequested_; });
  return !stopping_ && !vanishRequested_;
}

// Callers hold mutex_ throughout, so the deadline limits how long a client that does not read can
// hold up the other threads.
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
    // The maximum stands for nothing due. The wait then has no limit, and a notification from the
    // sent hook brings the loop round to work out the time again.
    auto wakeAt = Clock::time_point::max();
    if (period.count() > 0) wakeAt = nextPeriodic;
    for (auto due : reportsDue_) wakeAt = std::min(wakeAt, due);
    if (wakeAt == Clock::time_point::max()) {
      changed_.wait(lock);
    } else {
      changed_.wait_until(lock, wakeAt);
    }
    if (stopping_) return;
    // A wake may come early or for another reason, so each due time is compared with the clock.
    auto now = Clock::now();
    if (period.count() > 0 && now >= nextPeriodic) {
      StoreReportLocked();
      // Counts from the planned time, not from now, so delays do not add up: with a period of 60
      // s, a report stored at 60.2 is followed by one at 120.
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

// Needs mutex_ held. The report goes to the memory the client selected last; when that is full,
// the result is 0 and the report is lost.
int ModemSim::StoreReportLocked() {
  std::string sender = options_.trackerNumber.empty() ? kDefaultTrackerSender : options_.trackerNumber;
  StoredSms sms{sender, CurrentSmsTime(), route_.NextReport(), false};
  std::string hex;
  // A report is ASCII, so it always has a UCS2 form.
  if (options_.ucs2Reports && Ucs2HexFromUtf8(sms.body, hex)) {
    sms.body = hex;
    sms.ucs2 = true;
  }
  const Memory memory = core_.ReadMemory();
  const int cell = core_.Store(memory, sms);
  AnnounceLocked(memory, cell);
  return cell;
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

// Stored before it is announced, so a client that reacts at once finds the message.
int ModemSim::Store(Memory memory, const StoredSms& sms) {
  std::lock_guard lock(mutex_);
  const int cell = core_.Store(memory, sms);
  AnnounceLocked(memory, cell);
  return cell;
}

void ModemSim::StoreAt(Memory memory, int cell, const StoredSms& sms) {
  std::lock_guard lock(mutex_);
  core_.StoreAt(memory, cell, sms);
  AnnounceLocked(memory, cell);
}

// Numbers count from 1 and an empty list means all parts; one beyond the last part is ignored. The
// cells come back in part order, whatever the order of numbers, with 0 for a part that found no
// room. Holding the lock throughout keeps a tracker report from landing between the parts.
std::vector<int> ModemSim::StoreParts(Memory memory, const LongSms& sms, const std::vector<int>& numbers) {
  const std::vector<StoredSms> parts = SplitIntoParts(sms);
  std::lock_guard lock(mutex_);
  std::vector<int> cells;
  for (size_t i = 0; i < parts.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    if (!numbers.empty() && std::find(numbers.begin(), numbers.end(), number) == numbers.end()) continue;
    const int cell = core_.Store(memory, parts[i]);
    AnnounceLocked(memory, cell);
    cells.push_back(cell);
  }
  return cells;
}

void ModemSim::SetTextModeRefused(bool on) {
  std::lock_guard lock(mutex_);
  core_.SetTextModeRefused(on);
}

std::optional<StoredSms> ModemSim::Cell(Memory memory, int cell) {
  std::lock_guard lock(mutex_);
  return core_.Cell(memory, cell);
}

int ModemSim::Used(Memory memory) {
  std::lock_guard lock(mutex_);
  return core_.Used(memory);
}

// Returns a copy, since the list may grow once the mutex is released.
std::vector<SentSms> ModemSim::Sent() {
  std::lock_guard lock(mutex_);
  return core_.Sent();
}

std::vector<ModemSim::ExchangeTimes> ModemSim::ExchangeClock() {
  std::lock_guard lock(mutex_);
  return exchangeClock_;
}

std::optional<std::chrono::steady_clock::time_point> ModemSim::LastAnnounced() {
  std::lock_guard lock(mutex_);
  return lastAnnounced_;
}

std::vector<std::string> ModemSim::Commands() {
  std::lock_guard lock(mutex_);
  return core_.Commands();
}

void ModemSim::SetEcho(bool on) {
  std::lock_guard lock(mutex_);
  core_.SetEcho(on);
}

// Switching this off leaves announcements the client asked for with AT+CNMI.
void ModemSim::SetAnnouncing(bool on) {
  std::lock_guard lock(mutex_);
  announcing_ = on;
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

// Holds one text: a second call before the next reply replaces the first. It is inserted as given,
// so line ends must be part of it.
void ModemSim::InjectUnsolicitedOnce(const std::string& line) {
  std::lock_guard lock(mutex_);
  faults_.unsolicited = line;
}

void ModemSim::SetCommandDelay(const std::string& prefix, int ms) {
  std::lock_guard lock(mutex_);
  faults_.commandDelays.emplace_back(prefix, ms);
}

void ModemSim::SetRepeatedResult(bool on) {
  std::lock_guard lock(mutex_);
  faults_.repeatedResult = on;
}

void ModemSim::SetWithoutResult(bool on) {
  std::lock_guard lock(mutex_);
  faults_.withoutResult = on;
}

void ModemSim::FloodIndications(int count, int gapMs) {
  {
    std::lock_guard lock(mutex_);
    floodStop_ = true;
    changed_.notify_all();
  }
  // Joined without the mutex, which FloodLoop needs in order to leave. It must be joined before
  // flood_ is assigned below, since assigning to a running std::thread ends the program.
  if (flood_.joinable()) flood_.join();
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  floodStop_ = false;
  flood_ = std::thread([this, count, gapMs] { FloodLoop(count, gapMs); });
}

void ModemSim::DropMidReply() {
  std::lock_guard lock(mutex_);
  faults_.dropMidReply = true;
}

void ModemSim::AfterCommand(const std::string& prefix, std::function<void(ModemSim&)> action) {
  std::lock_guard lock(mutex_);
  afterCommand_.emplace_back(prefix, std::move(action));
}

// Echo, announcing, the refusal of text mode and the tracker settings are not faults and stay. A
// flood thread is only told to end here; the next flood or Stop joins it.
void ModemSim::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_ = Faults{};
  floodStop_ = true;
  afterCommand_.clear();
  core_.ClearReplyOverrides();
  core_.SetSendFailure({});
  changed_.notify_all();
}

void ModemSim::Vanish() {
  std::unique_lock lock(mutex_);
  if (master_ < 0 || stopping_) return;
  // Waiting below would never end on this thread, as it would wait for itself.
  if (std::this_thread::get_id() == server_.get_id()) {
    CloseDeviceLocked();  // an action after a command: the serve loop itself
    return;
  }
  vanishRequested_ = true;
  changed_.notify_all();
  (void)!write(wake_[1], "x", 1);
  // The wait releases the mutex, which ServeLoop needs to close the device. Other threads only
  // request the closing, because that loop may be inside poll on the descriptor.
  changed_.wait(lock, [this] { return master_ < 0; });
}

}  // namespace modem_sim
