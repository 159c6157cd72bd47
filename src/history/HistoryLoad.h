#pragma once
// A history file loaded on a thread of its own, so that a big or slow file
// never holds the window: a list of history lines, or a GPX file of any
// producer, told apart by its first bytes. The lines arrive all at once when
// the whole file is read, so a failed or stopped load leaves the caller's list
// as it was. Signals reach the thread this object lives on (the GUI thread).
//
// Every load's thread is joined: by the next Start once it has ended, and by
// the destructor, which stops the load first. A load reads regular files
// only, which never block a read for long, so that wait is short.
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
  static void Read(HistoryLoad* self, const std::shared_ptr<Job>& job);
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
  // How a load tells this object's thread that it has something to say.
  Mailbox mailbox_{this};
  Workers threads_;
};

// The text history's failure, as it has always read: "Cannot open file <path>."
QString HistoryOpenFailureText(const QString& path);
