#include "common/FileIo.h"

#include <unistd.h>

#include <cerrno>

int ReadSome(int fd, char* buffer, std::size_t count, std::size_t* got) {
  for (;;) {
    const ssize_t n = read(fd, buffer, count);
    if (n >= 0) {
      *got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A zero return sets no errno, and retrying it could loop forever, so it is reported as EIO.
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int ReadAt(int fd, off_t offset, std::size_t count, std::string& out) {
  out.assign(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = pread(fd, out.data() + done, count - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  out.resize(done);
  return 0;
}

int WriteAt(int fd, off_t offset, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int CloseFile(int fd) {
  if (close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}
