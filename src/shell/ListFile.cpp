/*
 * Cuts text into lines and joins lines back into CR LF bytes for files. SplitLines and
 * ReadTextLines both feed a LineSplitter and take the result from Finish, so text in memory and
 * text from disk follow the same line rules. ReadTextLines hands over one buffer after another and
 * stops once the line limit is met. ReadListFileText adds a conversion pass over the lines, and
 * WriteListFile passes the joined bytes to ReplaceFile.
 */
#include "shell/ListFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "common/Cp1251.h"
#include "common/FileIo.h"
#include "shell/FileError.h"

namespace {

// Splits a stream given in pieces; a CR LF may be cut between two pieces.
class LineSplitter {
 public:
  explicit LineSplitter(std::size_t maxLines) : maxLines_(maxLines) {}

  bool Full() const { return lines_.size() >= maxLines_; }

  void Feed(std::string_view piece) {
    for (char c : piece) {
      if (Full()) return;
      if (c == '\n' && afterCr_) {
        afterCr_ = false;  // second half of a CR LF
        continue;
      }
      // Any other character resets this, so only an LF straight after a CR is swallowed:
      // "a\r\r\nb" gives "a", "" and "b".
      afterCr_ = (c == '\r');
      if (c == '\r' || c == '\n') {
        lines_.push_back(std::move(current_));
        current_.clear();
      } else {
        current_.push_back(c);
      }
    }
  }

  std::vector<std::string> Finish() {
    // Text left after the last line end becomes a line too, unless the limit is already met. The
    // splitter is spent afterwards, as its lines are moved out.
    if (!current_.empty() && !Full()) lines_.push_back(std::move(current_));
    return std::move(lines_);
  }

 private:
  std::size_t maxLines_;
  std::vector<std::string> lines_;
  std::string current_;
  bool afterCr_ = false;
};

}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
  LineSplitter splitter(std::numeric_limits<std::size_t>::max());
  splitter.Feed(text);
  return splitter.Finish();
}

std::vector<std::string> ReadTextLines(const std::string& path, std::size_t maxLines) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FileError::FromErrno(errno, path);
  LineSplitter splitter(maxLines);
  char buffer[16384];
  while (!splitter.Full()) {
    std::size_t got = 0;
    if (int err = ReadSome(fd, buffer, sizeof buffer, &got)) {
      // No object owns the descriptor, so it is closed by hand before the throw.
      CloseFile(fd);
      throw FileError::FromErrno(err, path);
    }
    if (got == 0) break;
    splitter.Feed(std::string_view(buffer, got));
  }
  if (int err = CloseFile(fd)) throw FileError::FromErrno(err, path);
  return splitter.Finish();
}

std::vector<std::string> ReadListFile(const std::string& path) {
  return ReadTextLines(path, std::numeric_limits<std::size_t>::max());
}

ListFileText ReadListFileText(const std::string& path) {
  ListFileText text;
  text.lines = ReadListFile(path);
  for (std::string& line : text.lines) {
    if (std::optional<std::string> converted = Utf8LineAsCp1251(line)) {
      line = std::move(*converted);
      text.readAsUtf8 = true;
    }
  }
  return text;
}

std::string ListFileBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

void WriteListFile(const std::string& path, const std::vector<std::string>& lines) {
  ReplaceFile(path, ListFileBytes(lines));
}
