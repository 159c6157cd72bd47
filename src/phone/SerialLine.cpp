#include "phone/SerialLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kWriteTimeout{1500};

std::optional<speed_t> TermiosSpeed(int baud) {
  switch (baud) {
    case 50:
      return B50;
    case 75:
      return B75;
    case 110:
      return B110;
    case 134:
      return B134;
    case 150:
      return B150;
    case 200:
      return B200;
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 1800:
      return B1800;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    case 230400:
      return B230400;
    case 460800:
      return B460800;
    case 500000:
      return B500000;
    case 576000:
      return B576000;
    case 921600:
      return B921600;
    case 1000000:
      return B1000000;
    case 1152000:
      return B1152000;
    case 1500000:
      return B1500000;
    case 2000000:
      return B2000000;
    default:
      return std::nullopt;
  }
}

int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

bool SerialLine::Open(const std::string& path) {
  openError_ = 0;
  if (fd_ >= 0) {
    openError_ = EBUSY;
    return false;
  }
  // Non-blocking, so neither a missing carrier nor a stalled peer can hang the
  // open or the exchanges; deadlines come from poll().
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    openError_ = errno;
    return false;
  }
  // TIOCEXCL keeps other openers out but does not stop root; the lock does,
  // as long as the other program locks too.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
    openError_ = errno;
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool SerialLine::Configure(int baud) {
  if (fd_ < 0) return false;
  bool ok = true;
  // Input and output queue sizes cannot be requested through termios; the
  // driver's own buffers are used as they are.
  termios tio{};
  if (tcgetattr(fd_, &tio) != 0) ok = false;
  cfmakeraw(&tio);
  tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  // Reads never block in the driver: the exchange keeps its own deadline.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  std::optional<speed_t> speed = TermiosSpeed(baud);
  if (!speed || cfsetispeed(&tio, *speed) != 0 || cfsetospeed(&tio, *speed) != 0) ok = false;
  if (tcsetattr(fd_, TCSANOW, &tio) != 0) ok = false;
  // tcsetattr reports success when any one setting took; read back whether
  // the driver kept the speed.
  termios applied{};
  if (tcgetattr(fd_, &applied) != 0) {
    ok = false;
  } else if (speed && (cfgetospeed(&applied) != *speed || cfgetispeed(&applied) != *speed)) {
    ok = false;
  }
  return ok;
}

void SerialLine::Close() {
  int fd = fd_.exchange(-1);
  if (fd >= 0) close(fd);  // also drops the lock and the exclusive mode
}

std::string SerialLine::Write(const std::string& bytes) {
  if (fd_ < 0) return kWriteErrorReply;
  size_t written = 0;
  auto deadline = Clock::now() + kWriteTimeout;
  while (written < bytes.size()) {
    ssize_t n = write(fd_, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return written == 0 ? kWriteErrorReply : kShortWriteErrorReply;
    int left = RemainingMs(deadline);
    if (left == 0) return written == 0 ? kWriteErrorReply : kShortWriteErrorReply;
    pollfd pfd{fd_, POLLOUT, 0};
    if (poll(&pfd, 1, left) < 0 && errno != EINTR) return kWriteErrorReply;
    if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) return written == 0 ? kWriteErrorReply : kShortWriteErrorReply;
  }
  return {};
}

ByteStream::ReadStatus SerialLine::Read(std::string& into, std::chrono::milliseconds limit, size_t maxBytes) {
  if (fd_ < 0) return ReadStatus::kFailed;
  char buffer[4096];
  const size_t room = std::min(maxBytes, sizeof buffer);
  if (room == 0) return ReadStatus::kQuiet;
  const auto deadline = Clock::now() + limit;
  while (true) {
    pollfd pfd{fd_, POLLIN, 0};
    const int ready = poll(&pfd, 1, RemainingMs(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return ReadStatus::kFailed;
    }
    if (ready == 0) return ReadStatus::kQuiet;
    const ssize_t n = read(fd_, buffer, room);
    if (n > 0) {
      into.append(buffer, static_cast<size_t>(n));
      return ReadStatus::kData;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return ReadStatus::kQuiet;
    // Readable yet nothing to read (0 or EIO): the other side is gone.
    // Waiting on would only spin until the deadline.
    return ReadStatus::kFailed;
  }
}

void SerialLine::DropInput() {
  if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
}

void SerialLine::Pause(std::chrono::milliseconds span) {
  if (span.count() > 0) std::this_thread::sleep_for(span);
}
