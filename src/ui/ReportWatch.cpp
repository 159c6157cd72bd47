/*
 * The timer and each arriving report work on the same state: the last position time, the start of
 * the current silence and whether it was announced. An arrival resets all three and redraws the
 * age; a tick redraws the age and then tests the silence.
 */
#include "ui/ReportWatch.h"

#include <QTimer>

#include "common/Cp1251.h"
#include "history/ReportAge.h"
#include "ui/Form1.h"
#include "ui/Form2.h"

namespace {
constexpr int64_t kSecondsPerMinute = 60;
}  // namespace

// clock_ is declared before silentSince_, so it is already set when the starting time is read from
// it.
ReportWatch::ReportWatch(TForm1& form, std::function<QDateTime()> clock)
    : form_(form), clock_(std::move(clock)), timer_(new QTimer(this)), silentSince_(clock_().toSecsSinceEpoch()) {
  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, &ReportWatch::Tick);
  timer_->start();
}

void ReportWatch::Arrived(int64_t positionUtc, int64_t arrivalUtc) {
  lastPosition_ = positionUtc;
  silentSince_ = arrivalUtc;
  silenceTold_ = false;
  ShowAge();
}

void ReportWatch::Tick() {
  ShowAge();
  CheckSilence();
}

void ReportWatch::ShowAge() {
  if (!lastPosition_ || !form_.Form2) return;
  form_.Form2->ShowReportAge(LastReportText(QDateTime::fromSecsSinceEpoch(*lastPosition_), clock_()));
}

void ReportWatch::CheckSilence() {
  // Read at each check, so a changed setting counts from the next tick; zero or less turns the
  // notification off.
  const int minutes = form_.appConfig.ReportSilenceMinutes;
  if (minutes <= 0 || silenceTold_) return;
  const int64_t now = clock_().toSecsSinceEpoch();
  // With 30 minutes set, 1799 seconds of silence pass quietly and 1800 notify.
  if (now - silentSince_ < minutes * kSecondsPerMinute) return;
  silenceTold_ = true;
  const std::string body = lastPosition_
                               ? LastReportText(QDateTime::fromSecsSinceEpoch(*lastPosition_), clock_())
                               : Ru("ни одного отчёта за ") + std::to_string((now - silentSince_) / 60) + Ru(" мин");
  if (form_.notify) form_.notify(Ru("Нет отчётов трекера"), body);
}
