#pragma once
// Watches the tracker's reports over time: the age of the last one, told
// again every minute, and a notification once no report has come for as long
// as plover.ini says.
#include <QDateTime>
#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QTimer;

class ReportWatch : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 60 * 1000;

  // The silence counts from now until the first report. clock gives the
  // time; silenceMinutes is plover.ini's ReportSilenceMinutes (0: never).
  ReportWatch(std::function<QDateTime()> clock, int silenceMinutes, QObject* parent = nullptr);

  // A report arrived: reported at positionUtc, which the age is told from, and
  // received at arrivalUtc, which the silence counts from.
  void Arrived(int64_t positionUtc, int64_t arrivalUtc);
  // The silence counts from now again, as at the start; for a clock that changed.
  void CountSilenceFromNow();
  // A new length for the silence notification (0: never), from the next tick
  // on; the silence so far counts towards it.
  void SetSilenceMinutes(int minutes) { silenceMinutes_ = minutes; }
  // What the minute timer does: the age again, and the silence notification
  // once the silence is long enough (once per silence).
  void Tick();

  QTimer* Timer() const { return timer_; }

 signals:
  // The last report's age in words (code page 1251).
  void AgeTold(const std::string& text);
  // Summary and body in code page 1251.
  void Notification(const std::string& summary, const std::string& body);

 private:
  void TellAge();
  void CheckSilence();

  std::function<QDateTime()> clock_;
  int silenceMinutes_;
  QTimer* timer_;
  std::optional<int64_t> lastPosition_;
  int64_t silentSince_;
  bool silenceTold_ = false;
};
