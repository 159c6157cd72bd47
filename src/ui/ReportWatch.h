#pragma once
// Watches the tracker's reports over time: the age of the last one after the
// history window's caption, refreshed every minute, and a desktop
// notification when no report has come for as long as plover.ini says.
#include <QDateTime>
#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>

class QTimer;
class TForm1;

class ReportWatch : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 60 * 1000;

  // The silence counts from now until the first report. clock gives the time.
  ReportWatch(TForm1& form, std::function<QDateTime()> clock);

  // A report reached the window: reported at positionUtc, which the age is
  // told from, and received at arrivalUtc, which the silence counts from.
  void Arrived(int64_t positionUtc, int64_t arrivalUtc);
  // What the minute timer does: the caption's age again, and the silence
  // notification once the silence is long enough (once per silence).
  void Tick();

  QTimer* Timer() const { return timer_; }

 private:
  void ShowAge();
  void CheckSilence();

  TForm1& form_;
  std::function<QDateTime()> clock_;
  QTimer* timer_;
  std::optional<int64_t> lastPosition_;
  int64_t silentSince_;
  bool silenceTold_ = false;
};
