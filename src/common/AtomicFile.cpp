#include "common/AtomicFile.h"

#include "common/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {
int Fail(int err, int fd, const std::string& temp) {
  if (fd >= 0) CloseFile(fd);
  unlink(temp.c_str());
  return err ? err : EIO;
}
}  // namespace

int WriteFileAtomically(const std::string& path, const std::string& bytes) {
  return WriteFileAtomically(path, [&bytes](int fd) { return WriteAll(fd, bytes); });
}

int WriteFileAtomically(const std::string& path, const std::function<int(int fd)>& writeBody) {
  std::string temp = path + ".XXXXXX";
  errno = 0;
  int fd = mkstemp(temp.data());
  if (fd < 0) return errno ? errno : EIO;
  // mkstemp creates 0600; a data file is as readable as any other the user writes.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  if (int err = writeBody(fd)) return Fail(err, fd, temp);
  if (fsync(fd) != 0) return Fail(errno, fd, temp);
  if (int err = CloseFile(fd)) return Fail(err, -1, temp);
  if (rename(temp.c_str(), path.c_str()) != 0) return Fail(errno, -1, temp);
  return 0;
}
