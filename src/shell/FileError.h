#pragma once
// File errors of the settings, position and list files. They travel as
// exceptions up to the start and close sequences, whose caller shows the
// description in a modal error box.
#include <cstddef>
#include <stdexcept>
#include <string>

#include "common/AtomicFile.h"

// NotAPlainFile: a pipe, a socket or a device where a file belongs.
enum class FileErrorKind { NotFound, AccessDenied, ReadBeyondEnd, DiskFull, NotAPlainFile, Io };

class FileError : public std::runtime_error {
 public:
  // code is the errno behind an Io error; it is kept for the other kinds too.
  FileError(FileErrorKind kind, const std::string& path, int code = 0);

  // Maps an errno of open, read, write, fsync, close or rename.
  static FileError FromErrno(int err, const std::string& path);

  FileErrorKind kind() const { return kind_; }
  int code() const { return code_; }
  const std::string& path() const { return path_; }

  // what() is the user-facing description, code page 1251, e.g. "Файл не найден: options.dat".

 private:
  FileErrorKind kind_;
  int code_;
  std::string path_;
};

// The text of the error box: the description with a full stop added when it
// does not already end with one.
std::string ErrorBoxText(const FileError& error);

// Checked whole-file I/O; every failure raises FileError.

// The first `count` bytes of the file; a shorter file is ReadBeyondEnd.
std::string ReadFilePrefix(const std::string& path, std::size_t count);

// Replaces the file whole or not at all, so an interrupted or failed write
// never leaves a truncated file. An existing file that may not be written
// stays as it is and raises AccessDenied, as writing it in place would.
void ReplaceFile(const std::string& path, const std::string& bytes, FileAccess access = FileAccess::kUsual);
