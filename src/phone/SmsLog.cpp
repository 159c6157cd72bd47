#include "phone/SmsLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/Cp1251.h"
#include "common/FileIo.h"

namespace {
const std::string kSeparator(33, '-');
}  // namespace

std::string SmsLogEntry(const std::string& text) { return text + "\r\n" + kSeparator + "\r\n"; }

bool LogSms(const std::string& text) { return LogSmsTo(kSmsLogFile, text); }

bool LogSmsTo(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // One write per entry, so that two writers never interleave inside one.
  const std::string entry = SmsLogEntry(text);
  const bool written = WriteAll(fd, entry) == 0;
  // close() is where some file systems report a failed write-back.
  const bool closed = CloseFile(fd) == 0;
  return written && closed;
}

std::string SentCommandLine(const std::string& text, const std::string& number, const std::string& when) {
  static const std::string sentTo = ToCp1251(QString::fromUtf8(" - успешно отправлено на номер "));
  static const std::string at = ToCp1251(QString::fromUtf8(" в "));
  return text + sentTo + number + at + when + ".";
}
