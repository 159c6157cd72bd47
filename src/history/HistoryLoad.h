#pragma once
// A history file loaded on a thread of a pool, so that a big or slow file
// never holds the window: a list of history lines, or a GPX file of any
// producer, told apart by its first bytes. The lines arrive all at once when
// the whole file is read, so a failed or stopped load leaves the caller's list
// as it was. Signals reach the thread this object lives on (the GUI thread).
//
// The owner stops a load with Stop() or by destroying the object, which waits
// for its task: a load reads regular files only, which never block a read
// for long.
#include <QLocale>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "history/GpxRead.h"
#include "history/HistoryLines.h"

class QThreadPool;

class HistoryLoad : public QObject {
  Q_OBJECT

 public:
  // pool runs the loads; the global pool when none is given.
  explicit HistoryLoad(QThreadPool* pool = nullptr, QObject* parent = nullptr);
  ~HistoryLoad() override;

  // Loads path, replacing a load that runs (whose results never arrive).
  // locale writes the time of day of GPX points.
  void Start(const QString& path, const QLocale& locale, const GpxReadLimits& limits = {});
  // Breaks off the load that runs; nothing of it arrives.
  void Stop();
  bool Running() const { return running_ != nullptr; }

 signals:
  // Of the file's bytes, when its size is known; at most every 100 ms.
  void Progress(int percent);
  // Every line of the file, in order.
  void Loaded(std::shared_ptr<HistoryLines> lines, bool gpx);
  // Why nothing was loaded, as the user reads it.
  void Failed(const QString& text);

 private:
  struct Task;
  void Finish(const std::shared_ptr<Task>& task, int err, std::shared_ptr<HistoryLines> lines, bool gpx,
              const QString& text);

  QThreadPool* pool_;
  std::shared_ptr<Task> running_;
  // Tasks still on a pool thread, stopped or not: the destructor waits for them.
  std::mutex mutex_;
  std::condition_variable idle_;
  int onThreads_ = 0;
};

// The text history's failure, as it has always read: "Cannot open file <path>."
QString HistoryOpenFailureText(const QString& path);
