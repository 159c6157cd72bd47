/*
 * Words a report's time and age for the user, and decides which of its two times the age is
 * counted from. The network's stamp is weighed against the arrival first; the tool tip then reads
 * that verdict and explains a stamp that was turned down. Translated patterns are filled with code
 * page 1251 text, so Qt strings are converted before they go in.
 */
#include "history/ReportAge.h"

#include <algorithm>
#include <cstdlib>

#include "common/Cp1251.h"
#include "common/Tr.h"

namespace {

constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

// Whole units, rounded down, with the remainder in the next smaller unit: 3599 s gives 59 minutes,
// 7500 s gives 2 hours 5 minutes, 90000 s gives 1 day 1 hour.
std::string DurationText(qint64 seconds) {
  //: minutes
  if (seconds < kHour) return WithArgs(TrCp("ReportAge", "%1 мин"), {std::to_string(seconds / kMinute)});
  if (seconds < kDay) {
    //: hours and minutes
    return WithArgs(TrCp("ReportAge", "%1 ч %2 мин"),
                    {std::to_string(seconds / kHour), std::to_string(seconds % kHour / kMinute)});
  }
  //: days and hours
  return WithArgs(TrCp("ReportAge", "%1 дн %2 ч"),
                  {std::to_string(seconds / kDay), std::to_string(seconds % kDay / kHour)});
}

std::string AgeText(qint64 seconds) { return WithArgs(TrCp("ReportAge", "%1 назад"), {DurationText(seconds)}); }

// Both times must be in the same zone, since calendar dates are compared and not the age: a report
// from 23:59 shows its day two minutes later.
QString WhenText(const QDateTime& report, const QDateTime& now) {
  const QDate day = report.date();
  if (day == now.date()) return report.toString(QStringLiteral("HH:mm"));
  if (day.year() == now.date().year()) return report.toString(QStringLiteral("dd.MM HH:mm"));
  return report.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

}  // namespace

std::string LastReportText(const QDateTime& report, const QDateTime& now) {
  const qint64 seconds = std::max<qint64>(0, report.secsTo(now));
  //: %1 is the report's time, %2 its age ("5 min ago")
  return WithArgs(TrCp("ReportAge", "последний отчёт %1, %2"),
                  {ToCp1251(WhenText(report.toLocalTime(), now.toLocalTime())), AgeText(seconds)});
}

ReportTimes ReportTimesOf(std::optional<int64_t> stampUtc, int64_t receivedUtc, int64_t toleranceSeconds) {
  ReportTimes times;
  times.stampUtc = stampUtc;
  times.receivedUtc = receivedUtc;
  // The limit is inclusive and holds both ways: with a tolerance of 300, a stamp 300 s early or
  // late is believed, one 301 s off is not.
  times.stampBelieved = stampUtc && std::abs(*stampUtc - receivedUtc) <= toleranceSeconds;
  times.ageFromUtc = times.stampBelieved ? *stampUtc : receivedUtc;
  return times;
}

std::string ReportTimesTooltip(const ReportTimes& times) {
  auto local = [](int64_t utc) {
    return ToCp1251(QDateTime::fromSecsSinceEpoch(utc).toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
  };
  //: the network's time stamp of a message
  std::string text = WithArgs(TrCp("ReportAge", "Время сети: %1"),
                              {times.stampUtc ? local(*times.stampUtc) : TrCp("ReportAge", "нет")}) +
                     "\n" + WithArgs(TrCp("ReportAge", "Получено: %1"), {local(times.receivedUtc)});
  if (times.stampUtc && !times.stampBelieved) {
    // Positive when the stamp is earlier than the arrival. The sentence tells the direction, so
    // the duration is given without a sign.
    const int64_t behind = times.receivedUtc - *times.stampUtc;
    const std::string by = DurationText(std::abs(behind));
    text +=
        "\n" + WithArgs(behind > 0 ? TrCp("ReportAge",
                                          "Время сети отстаёт от часов компьютера на %1: возраст отчёта считается от "
                                          "получения.")
                                   : TrCp("ReportAge",
                                          "Время сети опережает часы компьютера на %1: возраст отчёта считается от "
                                          "получения."),
                        {by});
  }
  return text;
}
