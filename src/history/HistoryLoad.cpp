#include "history/HistoryLoad.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <new>
#include <stdexcept>
#include <string_view>

#include "common/Cp1251.h"
#include "common/FileIo.h"
#include "common/Mailbox.h"
#include "common/Tr.h"
#include "history/HistoryFile.h"

namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(100);
// Enough to see past a byte order mark and blanks to the first "<".
constexpr size_t kSniffBytes = 512;

}  // namespace

struct HistoryLoad::Job {
  uint64_t generation = 0;
  QString path;  // absolute
  QLocale locale;
  GpxReadLimits limits;
  std::atomic<bool> stopped{false};
  std::atomic<bool> ended{false};
  // Handed over under HistoryLoad::mutex_.
  std::optional<int> progress;
  std::optional<Outcome> outcome;
};

QString HistoryOpenFailureText(const QString& path) {
  QString text = QStringLiteral("Cannot open file ") + path;
  if (!text.endsWith(u'.')) text += u'.';
  return text;
}

HistoryLoad::HistoryLoad(QObject* parent) : QObject(parent) {}

HistoryLoad::~HistoryLoad() {
  Stop();
  threads_.Join();
}

void HistoryLoad::Stop() {
  for (const auto& job : jobs_) job->stopped = true;
  running_ = 0;
}

int HistoryLoad::ThreadsRunning() const { return threads_.Running(); }

void HistoryLoad::JoinEnded() {
  // The threads themselves are joined by threads_ as they end.
  jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(), [](const auto& job) { return job->ended.load(); }),
              jobs_.end());
}

void HistoryLoad::Start(const QString& path, const QLocale& locale, const GpxReadLimits& limits) {
  Stop();
  JoinEnded();
  auto job = std::make_shared<Job>();
  job->generation = ++lastGeneration_;
  job->path = QFileInfo(path).absoluteFilePath();
  job->locale = locale;
  job->limits = limits;
  running_ = job->generation;
  jobs_.push_back(job);
  threads_.Start([this, job, outlet = mailbox_.outlet()] { Read(this, job, outlet); });
}

namespace {

// Whether the first bytes are enough to tell XML from history lines: the
// byte order mark and blanks say nothing yet.
bool HeadTells(std::string_view head) {
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return true;
  const std::string_view bom = "\xEF\xBB\xBF";
  if (head.size() < bom.size() && bom.starts_with(head)) return false;
  if (head.starts_with(bom)) head.remove_prefix(bom.size());
  return head.find_first_not_of(" \t\r\n") != std::string_view::npos;
}

// The file's first bytes, up to kSniffBytes: one read for a file, and for a
// pipe as many as it takes to tell what comes. 0 or the errno; ECANCELED
// when wait said no.
int ReadHead(int fd, bool regular, std::string& head, const std::function<bool()>& wait) {
  head.assign(kSniffBytes, '\0');
  size_t have = 0;
  while (have < head.size()) {
    // A pipe nobody has opened for writing yet reads as ended; waited for, it
    // is readable only once a writer has come (and gone, at its end).
    if (!regular && !wait()) return ECANCELED;
    size_t got = 0;
    if (int err = ReadSome(fd, head.data() + have, head.size() - have, &got)) {
      if (regular || (err != EAGAIN && err != EWOULDBLOCK)) return err;
      if (!wait()) return ECANCELED;
      continue;
    }
    have += got;
    if (regular || got == 0 || HeadTells(std::string_view(head.data(), have))) break;
  }
  head.resize(have);
  return 0;
}

// A file named so is meant as GPX: bytes of another kind are refused rather
// than taken as history lines.
bool NamedGpx(const QString& path) { return path.endsWith(QStringLiteral(".gpx"), Qt::CaseInsensitive); }

}  // namespace

void HistoryLoad::Read(HistoryLoad* self, const std::shared_ptr<Job>& job, const Mailbox::Outlet& outlet) {
  Outcome outcome;
  outcome.lines = std::make_shared<HistoryLines>();
  const std::string path = QFile::encodeName(job->path).toStdString();
  // Opened without blocking: a pipe with no writer must not hold the load
  // beyond a stop. A file is then read as usual.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  int& err = outcome.err;
  if (fd < 0 || fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    err = fd < 0 ? errno : EISDIR;
  } else {
    const bool regular = S_ISREG(info.st_mode);
    if (regular) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const int64_t size = regular ? static_cast<int64_t>(info.st_size) : 0;
    auto reported = std::chrono::steady_clock::now();
    auto keepGoing = [&](int64_t bytesRead) {
      if (job->stopped) return false;
      const auto now = std::chrono::steady_clock::now();
      if (size > 0 && now - reported >= kProgressInterval) {
        reported = now;
        {
          std::lock_guard<std::mutex> lock(self->mutex_);
          job->progress = static_cast<int>(std::min<int64_t>(100, bytesRead * 100 / size));
        }
        outlet.Post([self] { self->Deliver(); });
      }
      return true;
    };
    // A pipe is waited for a while at a time, for as long as the load is wanted.
    auto waitReadable = [&] {
      while (!job->stopped) {
        pollfd wanted{fd, POLLIN, 0};
        if (poll(&wanted, 1, 100) != 0) return true;
      }
      return false;
    };
    std::string head;
    err = ReadHead(fd, regular, head, waitReadable);
    if (err == 0 && regular && lseek(fd, 0, SEEK_SET) != 0) err = errno;
    try {
      if (err == 0 && (LooksLikeXml(head) || NamedGpx(job->path))) {
        outcome.gpx = true;
        GpxReadResult result;
        if (!LooksLikeXml(head)) {
          result.err = EBADMSG;
          result.reason = head.empty() ? TrCp("GpxRead", "файл пуст") : TrCp("GpxRead", "это не документ XML");
        } else if (!regular) {
          result.err = EINVAL;
          result.reason = TrCp("GpxRead", "это не обычный файл");
        } else {
          result = ReadGpxHistory(fd, *outcome.lines, job->locale, keepGoing, job->limits);
        }
        err = result.err;
        if (err && err != ECANCELED) outcome.text = FromCp1251(GpxLoadFailureText(result, ToCp1251(job->path)));
      } else if (err == 0) {
        outcome.lines->ReserveBytes(static_cast<size_t>(size));
        err = regular ? ReadHistoryFile(fd, *outcome.lines, keepGoing)
                      : ReadHistoryFile(fd, *outcome.lines, keepGoing, size_t{1} << 20, waitReadable, head);
      }
    } catch (const std::bad_alloc&) {
      err = ENOMEM;
    } catch (const std::length_error&) {
      err = ENOMEM;
    }
  }
  if (fd >= 0) CloseFile(fd);
  if (err) outcome.lines.reset();
  if (err && outcome.text.isEmpty()) outcome.text = HistoryOpenFailureText(job->path);
  if (!job->stopped && err != ECANCELED) {
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      job->progress.reset();
      job->outcome = std::move(outcome);
    }
    outlet.Post([self] { self->Deliver(); });
  }
  job->ended = true;
}

void HistoryLoad::Deliver() {
  // Only the load that runs is heard; what a stopped or replaced one left
  // goes with its job.
  const auto running =
      std::find_if(jobs_.begin(), jobs_.end(), [this](const auto& job) { return job->generation == running_; });
  if (running_ == 0 || running == jobs_.end()) return;
  Job& job = **running;
  std::optional<int> progress;
  std::optional<Outcome> outcome;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    progress.swap(job.progress);
    outcome.swap(job.outcome);
  }
  if (progress) emit Progress(*progress);
  if (!outcome) return;
  running_ = 0;
  if (outcome->err) {
    emit Failed(outcome->text);
  } else {
    emit Loaded(std::move(outcome->lines), outcome->gpx);
  }
}
