#include "history/HistoryLoad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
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

struct HistoryLoad::Task {
  std::atomic<bool> stopped{false};
};

QString HistoryOpenFailureText(const QString& path) {
  QString text = QStringLiteral("Cannot open file ") + path;
  if (!text.endsWith(u'.')) text += u'.';
  return text;
}

HistoryLoad::HistoryLoad(QThreadPool* pool, QObject* parent)
    : QObject(parent), pool_(pool ? pool : QThreadPool::globalInstance()) {
  qRegisterMetaType<std::shared_ptr<HistoryLines>>();
}

HistoryLoad::~HistoryLoad() {
  Stop();
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return onThreads_ == 0; });
}

void HistoryLoad::Stop() {
  if (running_) running_->stopped = true;
  running_.reset();
}

void HistoryLoad::Start(const QString& path, const QLocale& locale, const GpxReadLimits& limits) {
  Stop();
  auto task = std::make_shared<Task>();
  running_ = task;
  const QString absolute = QFileInfo(path).absoluteFilePath();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++onThreads_;
  }
  pool_->start([this, task, absolute, locale, limits] {
    int err = 0;
    bool gpx = false;
    QString text;
    auto lines = std::make_shared<HistoryLines>();
    const int fd = open(QFile::encodeName(absolute).constData(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      err = fd < 0 ? errno : EINVAL;
    } else {
      const int64_t size = info.st_size;
      auto reported = std::chrono::steady_clock::now();
      auto keepGoing = [&](int64_t bytesRead) {
        if (task->stopped) return false;
        const auto now = std::chrono::steady_clock::now();
        if (size > 0 && now - reported >= kProgressInterval) {
          reported = now;
          const int percent = static_cast<int>(std::min<int64_t>(100, bytesRead * 100 / size));
          QMetaObject::invokeMethod(
              this,
              [this, task, percent] {
                if (task == running_) emit Progress(percent);
              },
              Qt::QueuedConnection);
        }
        return true;
      };
      std::string head(kSniffBytes, '\0');
      size_t got = 0;
      err = ReadSome(fd, head.data(), head.size(), &got);
      if (err == 0 && lseek(fd, 0, SEEK_SET) != 0) err = errno;
      try {
        if (err == 0 && LooksLikeXml(std::string_view(head.data(), got))) {
          gpx = true;
          const GpxReadResult result = ReadGpxHistory(fd, *lines, locale, keepGoing, limits);
          err = result.err;
          if (err && err != ECANCELED) text = FromCp1251(GpxLoadFailureText(result, ToCp1251(absolute)));
        } else if (err == 0) {
          lines->ReserveBytes(static_cast<size_t>(size));
          err = ReadHistoryFile(fd, *lines, keepGoing);
        }
      } catch (const std::bad_alloc&) {
        err = ENOMEM;
      } catch (const std::length_error&) {
        err = ENOMEM;
      }
    }
    if (fd >= 0) CloseFile(fd);
    if (err && text.isEmpty()) text = HistoryOpenFailureText(absolute);
    if (err) lines.reset();
    if (err != ECANCELED) {
      QMetaObject::invokeMethod(
          this, [this, task, err, lines, gpx, text] { Finish(task, err, lines, gpx, text); }, Qt::QueuedConnection);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    --onThreads_;
    idle_.notify_all();
  });
}

void HistoryLoad::Finish(const std::shared_ptr<Task>& task, int err, std::shared_ptr<HistoryLines> lines, bool gpx,
                         const QString& text) {
  // A load that was stopped or replaced meanwhile says nothing.
  if (task != running_) return;
  running_.reset();
  if (err) {
    emit Failed(text);
  } else {
    emit Loaded(std::move(lines), gpx);
  }
}
