#include "shell/FileError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/AtomicFile.h"
#include "common/Cp1251.h"
#include "common/FileIo.h"
#include "common/Tr.h"

namespace {

std::string Describe(FileErrorKind kind, int code) {
  switch (kind) {
    case FileErrorKind::NotFound:
      return TrCp("FileError", "Файл не найден");
    case FileErrorKind::AccessDenied:
      return TrCp("FileError", "Доступ запрещён");
    case FileErrorKind::ReadBeyondEnd:
      return TrCp("FileError", "Чтение за концом файла");
    case FileErrorKind::DiskFull:
      return TrCp("FileError", "Диск переполнен");
    case FileErrorKind::NotAPlainFile:
      return TrCp("FileError", "Это не обычный файл (канал или устройство)");
    case FileErrorKind::Io:
      break;
  }
  return WithArgs(TrCp("FileError", "Ошибка ввода-вывода %1"), {std::to_string(code)});
}

std::string Message(FileErrorKind kind, const std::string& path, int code) {
  std::string text = Describe(kind, code);
  if (!path.empty()) text += ": " + path;
  return text;
}

}  // namespace

// The base class is built before the members, so the message is made from the parameters and not
// from kind_, code_ and path_.
FileError::FileError(FileErrorKind kind, const std::string& path, int code)
    : std::runtime_error(Message(kind, path, code)), kind_(kind), code_(code), path_(path) {}

FileError FileError::FromErrno(int err, const std::string& path) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return FileError(FileErrorKind::NotFound, path, err);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:  // a folder where a file should be; Windows reports it the same way
    case ETXTBSY:
      return FileError(FileErrorKind::AccessDenied, path, err);
    case ENOSPC:
    case EDQUOT:
      return FileError(FileErrorKind::DiskFull, path, err);
    case ENXIO:  // what the file engines answer for a pipe or a device, rather than wait on it
      return FileError(FileErrorKind::NotAPlainFile, path, err);
    default:
      return FileError(FileErrorKind::Io, path, err);
  }
}

std::string ErrorBoxText(const FileError& error) {
  std::string text = error.what();
  if (text.empty() || text.back() != '.') text += '.';
  return text;
}

std::string ReadFilePrefix(const std::string& path, std::size_t count) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FileError::FromErrno(errno, path);
  std::string bytes(count, '\0');
  std::size_t done = 0;
  // ReadSome may deliver fewer bytes than asked for, so the loop goes on until count is reached or
  // a read of zero bytes marks the end of the file.
  while (done < count) {
    std::size_t got = 0;
    if (int err = ReadSome(fd, bytes.data() + done, count - done, &got)) {
      CloseFile(fd);
      throw FileError::FromErrno(err, path);
    }
    if (got == 0) break;
    done += got;
  }
  if (int err = CloseFile(fd)) throw FileError::FromErrno(err, path);
  // Thrown after the close, so the descriptor does not leak; no system call failed, hence the code
  // stays 0.
  if (done < count) throw FileError(FileErrorKind::ReadBeyondEnd, path);
  return bytes;
}

void ReplaceFile(const std::string& path, const std::string& bytes, FileAccess fileAccess) {
  // The rename below would replace even a write-protected file.
  if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0) throw FileError::FromErrno(errno, path);
  if (int err = WriteFileAtomically(path, bytes, fileAccess)) throw FileError::FromErrno(err, path);
}
