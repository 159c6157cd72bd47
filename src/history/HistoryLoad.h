#pragma once
// A history file loaded on a thread of its own, so that a big or slow file
// never holds the window: a list of history lines, or a GPX file of any
// producer, told apart by its first bytes; a file named *.gpx must be GPX,
// and bytes of another kind in it are refused rather than taken as lines.
// The lines arrive all at once when the whole file is read, so a failed or
// stopped load leaves the caller's list as it was. Signals reach the thread
// this object lives on (the GUI thread).
//
// Every load's thread is joined: by the next Start once it has ended, and by
// the destructor, which stops the load first. A regular file never blocks a
// read for long, and anything else (a pipe) is read without blocking and
// waited for a tenth of a second at a time, so that wait is short.
#include <QLocale>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "common/Mailbox.h"
#include "common/Workers.h"
#include "history/GpxRead.h"
#include "history/HistoryLines.h"

class HistoryLoad : public QObject {
  Q_OBJECT

 public:
  explicit HistoryLoad(QObject* parent = nullptr);
  ~HistoryLoad() override;

  // Loads path, replacing a load that runs (whose results never arrive).
  // locale writes the time of day of GPX points.
  void Start(const QString& path, const QLocale& locale, const GpxReadLimits& limits = {});
  // Breaks off the load that runs; nothing of it arrives.
  void Stop();
  bool Running() const { return running_ != 0; }
  // Threads of loads, stopped or not, that have not ended yet.
  int ThreadsRunning() const;

 signals:
  // Of the file's bytes; at most every 100 ms.
  void Progress(int percent);
  // Every line of the file, in order.
  void Loaded(std::shared_ptr<HistoryLines> lines, bool gpx);
  // Why nothing was loaded, as the user reads it.
  void Failed(const QString& text);

 private:
  struct Outcome {
    int err = 0;
    std::shared_ptr<HistoryLines> lines;
    bool gpx = false;
    QString text;
  };
  struct Job;
  // On the load's thread; what it has to say reaches this object's thread through outlet.
  static void Read(HistoryLoad* self, const std::shared_ptr<Job>& job, const Mailbox::Outlet& outlet);
  // On this object's thread: what the load that runs has to say.
  void Deliver();
  void JoinEnded();

  // The generation of the load that runs; 0 for none. Read and written on
  // this object's thread only.
  uint64_t running_ = 0;
  uint64_t lastGeneration_ = 0;
  // The loads not known to have ended, the one that runs among them.
  std::vector<std::shared_ptr<Job>> jobs_;
  // Guards what each job hands over (Job::progress, Job::outcome).
  std::mutex mutex_;
  // The one way from the loads' threads to this object's: a hand-over the
  // race checker sees, and closed as this object goes.
  Mailbox mailbox_{this};
  // Joined before the mailbox closes.
  Workers threads_;
};

// The text history's failure, as it has always read: "Cannot open file <path>."
QString HistoryOpenFailureText(const QString& path);
