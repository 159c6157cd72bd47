#include "history/HistoryLoad.h"

#include <fcntl.h>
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

#include "common/Cp1251.h"
#include "common/FileIo.h"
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
  threads_.Start([this, job] { Read(this, job); });
}

void HistoryLoad::Read(HistoryLoad* self, const std::shared_ptr<Job>& job) {
  Outcome outcome;
  outcome.lines = std::make_shared<HistoryLines>();
  const int fd = open(QFile::encodeName(job->path).constData(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  int& err = outcome.err;
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    err = fd < 0 ? errno : EINVAL;
  } else {
    const int64_t size = info.st_size;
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
        self->mailbox_.Post([self] { self->Deliver(); });
      }
      return true;
    };
    std::string head(kSniffBytes, '\0');
    size_t got = 0;
    err = ReadSome(fd, head.data(), head.size(), &got);
    if (err == 0 && lseek(fd, 0, SEEK_SET) != 0) err = errno;
    try {
      if (err == 0 && LooksLikeXml(std::string_view(head.data(), got))) {
        outcome.gpx = true;
        const GpxReadResult result = ReadGpxHistory(fd, *outcome.lines, job->locale, keepGoing, job->limits);
        err = result.err;
        if (err && err != ECANCELED) outcome.text = FromCp1251(GpxLoadFailureText(result, ToCp1251(job->path)));
      } else if (err == 0) {
        outcome.lines->ReserveBytes(static_cast<size_t>(size));
        err = ReadHistoryFile(fd, *outcome.lines, keepGoing);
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
    self->mailbox_.Post([self] { self->Deliver(); });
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
