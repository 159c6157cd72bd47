#pragma once
// The tracker as the program follows it: its track log, the age of its last
// report and the desktop notifications of its reports. A report is logged on
// the phone service's thread, as part of its pass; what the window then shows
// of it comes as signals on the GUI thread.
#include <QDateTime>
#include <QObject>
#include <functional>
#include <string>

#include "app/ReportWatch.h"
#include "phone/ShownReport.h"

class TrackerState : public QObject {
  Q_OBJECT

 public:
  // trackLogFolder: where the track log's day files go, fixed for the run (a
  // file dialog may move the working directory while a report is logged).
  TrackerState(std::string trackLogFolder, int silenceMinutes, QObject* parent = nullptr);

  const std::string& TrackLogFolder() const { return trackLogFolder_; }
  // The time now, UTC. Tests set it before the first report; the silence
  // counts from the new clock's now.
  void SetClock(std::function<QDateTime()> clock);
  QDateTime Now() const { return clock_(); }
  ReportWatch& Watch() { return *watch_; }
  // The silence alarm's length from now on (0: never), for the options changed in the run.
  void SetSilenceMinutes(int minutes) { watch_->SetSilenceMinutes(minutes); }

  // On the phone service's thread: appends the report's point to the day's
  // track log. What it returns runs on the GUI thread after the report is
  // shown: the failure of the log (the report counts all the same), the age
  // of the last report and the notification of the new position.
  std::function<void()> LogReport(const ShownReport& report);

 signals:
  void StatusShown(const std::string& text);
  // Summary and body in code page 1251.
  void Notification(const std::string& summary, const std::string& body);

 private:
  std::string trackLogFolder_;
  std::function<QDateTime()> clock_;
  ReportWatch* watch_;
};

// The message line's text for a track log that could not be written.
std::string TrackLogFailureText(int error, const std::string& path);
