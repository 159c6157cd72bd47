#include "common/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "common/FileCreationMask.h"
#include "common/FileIo.h"

namespace {

// mkstemp fills the six X with letters and digits.
constexpr char kTemporarySuffix[] = ".XXXXXX";
constexpr size_t kTemporarySuffixLength = sizeof kTemporarySuffix - 1;

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

int Fail(int err, int fd, const std::string& temp) {
  if (fd >= 0) CloseFile(fd);
  unlink(temp.c_str());
  // An error that left errno at 0 becomes EIO, since 0 would read as success.
  return err ? err : EIO;
}
}  // namespace

int WriteFileAtomically(const std::string& path, const std::string& bytes, FileAccess access) {
  return WriteFileAtomically(
      path, [&bytes](int fd) { return WriteAll(fd, bytes); }, access);
}

int WriteFileAtomically(const std::string& path, const std::function<int(int fd)>& writeBody, FileAccess access) {
  std::string temp = path + kTemporarySuffix;
  errno = 0;
  int fd = mkstemp(temp.data());
  if (fd < 0) return errno ? errno : EIO;
  // mkstemp creates 0600 less the umask; a data file is as readable as any
  // other the user writes, a private one exactly 0600. Set before any byte.
  const mode_t mode = access == FileAccess::kOwnerOnly ? 0600 : 0666 & ~FileCreationMask();
  if (fchmod(fd, mode) != 0) return Fail(errno, fd, temp);
  if (int err = writeBody(fd)) return Fail(err, fd, temp);
  if (fsync(fd) != 0) return Fail(errno, fd, temp);
  if (int err = CloseFile(fd)) return Fail(err, -1, temp);
  if (rename(temp.c_str(), path.c_str()) != 0) return Fail(errno, -1, temp);
  return 0;
}

bool IsTemporaryName(const std::string& name, std::string& target) {
  if (name.size() <= kTemporarySuffixLength) return false;
  // "koord.dat.a1B2c3" has 16 characters and the suffix 7, so dot is 9 and target becomes
  // "koord.dat". On false, target is left untouched.
  const size_t dot = name.size() - kTemporarySuffixLength;
  if (name[dot] != '.') return false;
  for (size_t i = dot + 1; i < name.size(); ++i) {
    if (!IsLetterOrDigit(name[i])) return false;
  }
  target = name.substr(0, dot);
  return true;
}
