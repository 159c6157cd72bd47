#include "history/TrackLog.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <regex>
#include <thread>
#include <utility>
#include <vector>

#include "common/AtomicFile.h"
#include "common/FileIo.h"
#include "history/GpxSegmentEnd.h"

namespace {

constexpr size_t kChunk = 64 * 1024;
// Longer lines are no point of ours; they are skipped without being held.
constexpr size_t kMaxLine = 64 * 1024;

// The unit the kernel copies into a file whole, or not at all when the
// writer is killed: a page, or a larger power of two on some file systems.
constexpr off_t kBlock = 4096;
// The end of a day file is looked for in this many last bytes: a point's line
// and the closing tags after it are far shorter.
constexpr off_t kTailWindow = 16 * 1024;
// How long an append waits for another one, of a second copy of Plover
// working in the same folder, to let the file go.
constexpr std::chrono::milliseconds kLockWait{2000};
constexpr std::chrono::milliseconds kLockRetry{5};
// How often a file replaced under an append is opened again.
constexpr int kReplacedRetries = 3;

const std::string kMarkerOpen = "<?" + std::string(kGpxMarkerTarget) + " ";
const std::string kMarkerClose = "<?" + std::string(kGpxMarkerTarget) + "?>";
// Bytes kept free in a block after the closing tags for a marker.
const off_t kMarkerRoom = static_cast<off_t>(std::max(kMarkerOpen.size(), kMarkerClose.size()));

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

off_t BlockEnd(off_t at) { return (at / kBlock + 1) * kBlock; }

// Exactly count bytes from offset; a file that ends sooner shrank under us.
int ReadExactly(int fd, off_t offset, size_t count, std::string& out) {
  if (int err = ReadAt(fd, offset, count, out)) return err;
  return out.size() == count ? 0 : EIO;
}

// Copies count bytes from in, starting at offset, to out.
int CopyRange(int in, off_t offset, off_t count, int out) {
  std::string buffer;
  while (count > 0) {
    const size_t piece = static_cast<size_t>(std::min<off_t>(count, static_cast<off_t>(kChunk)));
    if (int err = ReadExactly(in, offset, piece, buffer)) return err;
    if (int err = WriteAll(out, buffer)) return err;
    offset += static_cast<off_t>(piece);
    count -= static_cast<off_t>(piece);
  }
  return 0;
}

// A day file that is no plain file is refused before anything waits on it:
// opening a pipe for reading waits for a writer.
int PlainFileError(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return 0;
  return S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
}

int Lock(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return errno;
    if (std::chrono::steady_clock::now() >= deadline) return EAGAIN;
    std::this_thread::sleep_for(kLockRetry);
  }
  return 0;
}

int CreateDayFile(const std::string& path, const std::string& line) {
  return WriteFileAtomically(path, GpxHead() + line + GpxTail());
}

// A line of blanks that fills the block up to `to`, from `from`; empty when
// there is nothing to fill.
std::string FillerLine(off_t from, off_t to) {
  if (to <= from) return {};
  return std::string(static_cast<size_t>(to - from - 1), ' ') + "\n";
}

struct Step {
  off_t at;
  std::string bytes;
};

// The writes that put line before the closing tags of a plain tail, each
// inside one block, or nothing when the tail does not allow it. tail holds the
// file's bytes from tailStart to its end (size).
std::vector<Step> InPlaceSteps(const SegmentEnd& end, const std::string& tail, off_t tailStart, off_t size,
                               const std::string& line) {
  const off_t x = end.insertAt, g = end.rootEnd, b = BlockEnd(x);
  const std::string closing = tail.substr(static_cast<size_t>(x - tailStart), static_cast<size_t>(g - x)) + "\n";
  const off_t length = static_cast<off_t>(line.size() + closing.size());
  if (size > b) return {};
  if (x + length + kMarkerRoom <= b) {
    // The point and the closing tags fit in this block, with room for a
    // marker after them for the next move; blanks cover what the old end left.
    std::string bytes = line + closing;
    if (x + static_cast<off_t>(bytes.size()) < size) bytes.append(static_cast<size_t>(size - x) - bytes.size(), ' ');
    return {{x, bytes}};
  }
  // The closing tags move on into the next block, after the point.
  if (g + static_cast<off_t>(kMarkerOpen.size()) > b) return {};
  const off_t lineEnd = x + static_cast<off_t>(line.size());
  const std::string moved = line + FillerLine(lineEnd, b) + closing;
  const off_t movedEnd = x + static_cast<off_t>(moved.size());
  if (movedEnd + kMarkerRoom > b + kBlock) return {};  // a point longer than a block
  const std::string low = moved.substr(0, static_cast<size_t>(b - x));
  const std::string high = moved.substr(static_cast<size_t>(b - x));
  return {
      {g, std::string(static_cast<size_t>(b - g), ' ')},  // blanks after the root up to the block's end
      {b, kMarkerClose},                                  // a marker of its own in the next block
      {g, kMarkerOpen},                                   // which now closes one opened after the root
      {b, high + kMarkerClose},                           // the new bytes of the next block, hidden in it
      {x, low},                                           // and the point over the old closing tags
  };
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
  for (int attempt = 0; attempt < kReplacedRetries; ++attempt) {
    struct stat named {};
    if (stat(path.c_str(), &named) != 0) return errno == ENOENT ? CreateDayFile(path, line) : errno;
    if (int err = PlainFileError(named)) return err;
    Descriptor file(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) return errno;
    struct stat opened {};
    if (fstat(file.get(), &opened) != 0) return errno;
    if (int err = PlainFileError(opened)) return err;
    if (int err = Lock(file.get())) return err;
    // Another writer may have replaced the file whole while this one waited.
    if (stat(path.c_str(), &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) continue;
    return AppendTo(path, file.get(), line);
  }
  return EAGAIN;
}

int TrackLog::AppendTo(const std::string& path, int fd, const std::string& line) const {
  struct stat st {};
  if (fstat(fd, &st) != 0) return errno;
  const off_t size = st.st_size;
  if (writing_ == Writing::kWholeFile) return Rewrite(path, fd, size, line);
  const off_t tailStart = size > kTailWindow ? size - kTailWindow : 0;
  std::string tail;
  if (int err = ReadExactly(fd, tailStart, static_cast<size_t>(size - tailStart), tail)) return err;
  SegmentEnd end;
  if (!FindSegmentEndInTail(tail, tailStart, end) || !end.plainTail) return Rewrite(path, fd, size, line);
  const std::vector<Step> steps = InPlaceSteps(end, tail, tailStart, size, line);
  if (steps.empty()) return Rewrite(path, fd, size, line);
  for (size_t i = 0; i < steps.size(); ++i) {
    if (stepHook_ && !stepHook_(static_cast<int>(i))) return EINTR;
    int err = WriteAt(fd, steps[i].at, steps[i].bytes);
    // In this order on the disk too, so that a power cut leaves one of the
    // states a kill can leave.
    if (!err && fdatasync(fd) != 0) err = errno;
    if (err) {
      // Back to the old end: its bytes over what was written, then the file
      // cut to its old length.
      const off_t from = end.insertAt;
      WriteAt(fd, from, std::string_view(tail).substr(static_cast<size_t>(from - tailStart)));
      if (ftruncate(fd, size) == 0) fdatasync(fd);
      return err;
    }
  }
  return 0;
}

// The whole file read with the XML reader and replaced with the point in it:
// for a file whose end the in-place append does not know.
int TrackLog::Rewrite(const std::string& path, int fd, off_t size, const std::string& line) const {
  SegmentEnd end;
  if (int err = FindSegmentEndInFile(fd, end)) return err;
  std::string after;
  off_t copyAfter = 0;  // bytes of the old file copied after the point, from insertAt
  if (end.plainTail) {
    // The closing tags as they were, placed so that the next point can be
    // added in place: inside one block, with room for a marker after them.
    std::string closing;
    if (int err = ReadExactly(fd, end.insertAt, static_cast<size_t>(end.rootEnd - end.insertAt), closing)) return err;
    closing += "\n";
    const off_t lineEnd = end.insertAt + static_cast<off_t>(line.size());
    const off_t blockEnd = BlockEnd(lineEnd);
    if (lineEnd + static_cast<off_t>(closing.size()) + kMarkerRoom > blockEnd) after = FillerLine(lineEnd, blockEnd);
    after += closing;
  } else {
    copyAfter = size - end.insertAt;
  }
  return WriteFileAtomically(path, [&](int out) {
    if (int err = CopyRange(fd, 0, end.insertAt, out)) return err;
    if (int err = WriteAll(out, line + after)) return err;
    return CopyRange(fd, end.insertAt, copyAfter, out);
  });
}

void TrackLog::ForEachPoint(const std::function<void(const TrackPoint&)>& visit) const {
  for (const std::string& name : DayFiles(folder_)) ReadGpxPoints(folder_ + "/" + name, visit);
}

int ReadGpxPoints(const std::string& path, const std::function<void(const TrackPoint&)>& visit) {
  Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return errno;
  struct stat st {};
  if (fstat(file.get(), &st) != 0) return errno;
  if (int err = PlainFileError(st)) return err;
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
        overlong = true;
      }
    }
  }
  endLine();
  return 0;
}
