#include "app/ReportWatch.h"

#include <QTimer>

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "history/ReportAge.h"

namespace {
constexpr int64_t kSecondsPerMinute = 60;
}  // namespace

ReportWatch::ReportWatch(std::function<QDateTime()> clock, int silenceMinutes, QObject* parent)
    : QObject(parent),
      clock_(std::move(clock)),
      silenceMinutes_(silenceMinutes),
      timer_(new QTimer(this)),
      silentSince_(clock_().toSecsSinceEpoch()) {
  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, &ReportWatch::Tick);
  timer_->start();
}

void ReportWatch::Arrived(int64_t positionUtc, int64_t arrivalUtc) {
  lastPosition_ = positionUtc;
  silentSince_ = arrivalUtc;
  silenceTold_ = false;
  TellAge();
}

void ReportWatch::CountSilenceFromNow() {
  silentSince_ = clock_().toSecsSinceEpoch();
  silenceTold_ = false;
}

void ReportWatch::Tick() {
  TellAge();
  CheckSilence();
}

void ReportWatch::TellAge() {
  if (!lastPosition_) return;
  emit AgeTold(LastReportText(QDateTime::fromSecsSinceEpoch(*lastPosition_), clock_()));
}

void ReportWatch::CheckSilence() {
  if (silenceMinutes_ <= 0 || silenceTold_) return;
  const int64_t now = clock_().toSecsSinceEpoch();
  if (now - silentSince_ < silenceMinutes_ * kSecondsPerMinute) return;
  silenceTold_ = true;
  const std::string body = lastPosition_ ? LastReportText(QDateTime::fromSecsSinceEpoch(*lastPosition_), clock_())
                                         : WithArgs(TrCp("ReportWatch", "ни одного отчёта за %1 мин"),
                                                    {std::to_string((now - silentSince_) / 60)});
  emit Notification(TrCp("ReportWatch", "Нет отчётов трекера"), body);
}
