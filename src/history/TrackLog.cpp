/*
 * Keeps track points in one GPX file per local day and reads them back. Append picks the day file
 * from the point's time, then creates it or has InsertLine rebuild it with the new line just
 * before the segment's closing line, which SegmentEnd looks for near the end of the file. For
 * reading, ForEachPoint takes the sorted names from DayFiles and ReadGpxPoints splits each file
 * into lines for the visitor.
 */
#include "history/TrackLog.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <algorithm>
#include <cerrno>
#include <regex>
#include <vector>

#include "common/AtomicFile.h"
#include "common/FileIo.h"

namespace {

constexpr size_t kChunk = 64 * 1024;
// A point's line is well under a kilobyte; the closing tags follow the last one.
constexpr size_t kTailWindow = 4096;
// Longer lines are no point of ours; they are skipped without being held.
constexpr size_t kMaxLine = 64 * 1024;

// Owns an open file and closes it on every return path; the negative result of a failed open is
// held but not closed. Copying is deleted because two owners would close the same number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) CloseFile(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Fills out with exactly count bytes or returns an errno. It moves the descriptor's position, so a
// caller that reads on must seek first.
int ReadAt(int fd, off_t offset, size_t count, std::string& out) {
  if (lseek(fd, offset, SEEK_SET) < 0) return errno;
  out.assign(count, '\0');
  size_t done = 0;
  while (done < count) {
    size_t got = 0;
    if (int err = ReadSome(fd, out.data() + done, count - done, &got)) return err;
    if (got == 0) return EIO;  // the file shrank under us
    done += got;
  }
  return 0;
}

// Copies count bytes from in's current position to out.
int Copy(int in, int out, off_t count) {
  std::string buffer(kChunk, '\0');
  while (count > 0) {
    size_t got = 0;
    if (int err = ReadSome(in, buffer.data(), std::min<off_t>(count, kChunk), &got)) return err;
    if (got == 0) return EIO;
    if (int err = WriteAll(out, std::string_view(buffer.data(), got))) return err;
    count -= static_cast<off_t>(got);
  }
  return 0;
}

// Where the line that closes the segment starts, or -1.
off_t SegmentEnd(int fd, off_t size, int& err) {
  const off_t from = size > static_cast<off_t>(kTailWindow) ? size - static_cast<off_t>(kTailWindow) : 0;
  std::string tail;
  if ((err = ReadAt(fd, from, static_cast<size_t>(size - from), tail)) != 0) return -1;
  size_t at = std::string::npos;
  while ((at = tail.rfind(kGpxSegmentEnd, at)) != std::string::npos) {
    // At index 0 the byte before the match lies outside the window, so the match counts only when
    // the window begins at the start of the file.
    const bool startsLine = at == 0 ? from == 0 : tail[at - 1] == '\n';
    if (startsLine) return from + static_cast<off_t>(at);
    if (at == 0) break;
    // From the same position rfind would return this match again.
    --at;
  }
  return -1;
}

int CreateDayFile(const std::string& path, const std::string& line) {
  return WriteFileAtomically(path, GpxHead() + line + GpxTail());
}

int InsertLine(const std::string& path, int fd, const std::string& line) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return errno;
  int err = 0;
  const off_t cut = SegmentEnd(fd, st.st_size, err);
  if (err) return err;
  if (cut < 0) return EBADMSG;
  if (lseek(fd, 0, SEEK_SET) < 0) return errno;
  // With a size of 10000 and cut at 9980, the new file gets the first 9980 bytes, the line, then
  // the last 20 bytes. The second Copy relies on the first having left fd exactly at cut.
  return WriteFileAtomically(path, [&](int out) {
    if (int e = Copy(fd, out, cut)) return e;
    if (int e = WriteAll(out, line)) return e;
    return Copy(fd, out, st.st_size - cut);
  });
}

bool IsDayFileName(const std::string& name) {
  static const std::regex kName(R"(track-\d{4}-\d{2}-\d{2}\.gpx)");
  return std::regex_match(name, kName);
}

std::vector<std::string> DayFiles(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    if (IsDayFileName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  closedir(dir);
  // The date in the name sorts as text.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string TrackLog::PathFor(int64_t utc) const {
  const QString day = QDateTime::fromSecsSinceEpoch(utc).date().toString(QStringLiteral("yyyy-MM-dd"));
  return folder_ + "/track-" + day.toStdString() + ".gpx";
}

int TrackLog::Append(const TrackPoint& point) const {
  if (!point.time && !point.received) return EINVAL;
  if (mkdir(folder_.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  const std::string path = PathFor(point.time ? *point.time : *point.received);
  const std::string line = GpxPointLine(point);
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // Only a missing file is created; any other failure to open is returned, so an existing file is
  // not overwritten with a fresh one.
  if (file.get() < 0) return errno == ENOENT ? CreateDayFile(path, line) : errno;
  // The rename would replace even a write-protected file.
  if (access(path.c_str(), W_OK) != 0) return errno;
  return InsertLine(path, file.get(), line);
}

void TrackLog::ForEachPoint(const std::function<void(const TrackPoint&)>& visit) const {
  for (const std::string& name : DayFiles(folder_)) ReadGpxPoints(folder_ + "/" + name, visit);
}

int ReadGpxPoints(const std::string& path, const std::function<void(const TrackPoint&)>& visit) {
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return errno;
  std::string buffer(kChunk, '\0');
  std::string line;
  bool overlong = false;
  auto endLine = [&] {
    TrackPoint point;
    if (!overlong && ParseGpxPointLine(line, point)) visit(point);
    line.clear();
    overlong = false;
  };
  for (;;) {
    size_t got = 0;
    if (int err = ReadSome(file.get(), buffer.data(), buffer.size(), &got)) return err;
    if (got == 0) break;
    for (size_t i = 0; i < got; ++i) {
      if (buffer[i] == '\n') {
        endLine();
      } else if (line.size() < kMaxLine) {
        line += buffer[i];
      } else {
        // The rest of the line is dropped, and the flag keeps endLine from parsing the part
        // already held.
        overlong = true;
      }
    }
  }
  // The last line may end without a line break.
  endLine();
  return 0;
}
