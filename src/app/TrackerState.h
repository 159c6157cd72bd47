#pragma once
// The trackers as the program follows them: the list the user keeps, and for
// each tracker its history of the run, its track log, the age of its last
// report and its silence alarm. A report is logged on the phone service's
// thread, as part of its pass; the rest of it happens on the GUI thread,
// where the windows watch it through the list, the histories and signals.
//
// The first tracker (id "main") is always there: it is the one of the
// settings' number field, and what this class offers without an id is its.
#include <QDateTime>
#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/ReportWatch.h"
#include "common/TrackerAddress.h"
#include "common/Workers.h"
#include "phone/ShownReport.h"

class HistoryModel;
class Mailbox;
class TrackerListModel;

class TrackerState : public QObject {
  Q_OBJECT

 public:
  // historyRoot: the folder of the first tracker's day files, below which
  // each further tracker has a folder of its own; fixed for the run (a file
  // dialog may move the working directory while a report is logged).
  TrackerState(std::string historyRoot, int silenceMinutes, QObject* parent = nullptr);
  // Stops the reading back of tracks and waits for it.
  ~TrackerState() override;

  // The first tracker's day files; the root of the others' folders.
  const std::string& TrackLogFolder() const { return root_; }
  // Any thread. The folder of a tracker's day files; empty for an id that
  // cannot name one.
  std::string TrackLogFolderOf(const std::string& id) const;
  // The time now, UTC. Tests set it before the first report; the silence
  // counts from the new clock's now.
  void SetClock(std::function<QDateTime()> clock);
  QDateTime Now() const { return clock_(); }
  // The silence alarm's length from now on (0: never), for every tracker's
  // watch and the ones trackers added later get, for the options changed in the run.
  void SetSilenceMinutes(int minutes);

  // --- The GUI thread. ---
  TrackerListModel& List() { return *list_; }
  // The list file at path, the first tracker's number as the settings have
  // it; "" or a sentence about the file (code page 1251).
  std::string LoadList(const std::string& path, const std::string& firstNumber);
  // "" or the sentence that says why the list file was not written.
  std::string SaveList(const std::string& path) const;

  // The first tracker's.
  ReportWatch& Watch() { return *WatchOf(kMainTrackerId); }
  HistoryModel& History() { return *HistoryOf(kMainTrackerId); }
  // A listed tracker's; nullptr for any other id. An empty id is the first tracker's.
  ReportWatch* WatchOf(const std::string& id) const;
  HistoryModel* HistoryOf(const std::string& id) const;
  bool IsListed(const std::string& id) const { return HistoryOf(id) != nullptr; }
  // What the tracker's age was told last; empty before its first report.
  std::string AgeOf(const std::string& id) const;

  // Reads each listed tracker's day files of the last days (plover.ini's
  // TrackDays) before the run began, on a thread of its own, and puts their
  // points before the rows of its history, so that its track is drawn as
  // before the restart. A
  // damaged day file is said as a status sentence; what could be read of it
  // is kept.
  void ReadBackTracks(int days);
  // No reading back runs.
  bool Idle() const { return readBack_.Running() == 0; }
  // At the end of the run: the reading back stops and is waited for, and
  // nothing more of it arrives.
  void Stop();

  // --- The phone service's thread. ---
  // Appends the report's point to its tracker's day log, unless the tracker
  // has left the list. What it returns runs on the GUI thread after the
  // report is shown: the history line with both times of the report as its
  // tool tip, the failure of the log (the report counts all the same), the
  // age of the last report and the notification of the new position.
  std::function<void()> LogReport(const ShownReport& report);

 signals:
  void StatusShown(const std::string& text);
  // Summary and body in code page 1251.
  void Notification(const std::string& summary, const std::string& body);
  // A tracker's last report is this old (code page 1251).
  void AgeTold(const std::string& id, const std::string& text);

 private:
  struct Run {
    HistoryModel* history = nullptr;
    ReportWatch* watch = nullptr;
    std::string age;
  };
  // Every listed tracker has its run, and no other: after each change of the list.
  void SyncRuns();
  // Under listedMutex_, for the phone service's thread.
  bool ListedNow(const std::string& id) const;
  // The summary of a notification, with the tracker's name once there are several.
  std::string Named(const std::string& summary, const std::string& id) const;

  std::string root_;
  std::function<QDateTime()> clock_;
  int silenceMinutes_;
  TrackerListModel* list_;
  std::map<std::string, Run> runs_;
  // The ids of the listed trackers, as the phone service's thread reads them.
  mutable std::mutex listedMutex_;
  std::vector<std::string> listed_;

  std::unique_ptr<Mailbox> mailbox_;
  // When the run began, by the clock: the track read back ends there.
  int64_t startUtc_;
  std::atomic<bool> stopping_{false};
  Workers readBack_;
};

// The message line's text for a track log that could not be written.
std::string TrackLogFailureText(int error, const std::string& path);

// The id a report names its tracker by: an empty one is the first tracker's.
std::string ReportTrackerId(const ShownReport& report);
