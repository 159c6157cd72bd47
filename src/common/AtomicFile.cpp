#include "common/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {
int Fail(int fd, const std::string& temp) {
  int err = errno ? errno : EIO;
  if (fd >= 0) close(fd);
  unlink(temp.c_str());
  return err;
}
}  // namespace

int WriteFileAtomically(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".XXXXXX";
  errno = 0;
  int fd = mkstemp(temp.data());
  if (fd < 0) return errno ? errno : EIO;
  // mkstemp creates 0600; a data file is as readable as any other the user writes.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(fd, temp);
    }
    done += static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) return Fail(fd, temp);
  if (close(fd) != 0) return Fail(-1, temp);
  if (rename(temp.c_str(), path.c_str()) != 0) return Fail(-1, temp);
  return 0;
}
