/*
 * Joins the time of the last report and its age into one line of text. Both moments are turned
 * into local time for the date, while the age is the plain difference in seconds.
 */
#include "history/ReportAge.h"

#include <algorithm>

#include "common/Cp1251.h"

namespace {

constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

// Units are cut off, not rounded: 3599 seconds give 59 minutes, 7500 give 2 hours 5 minutes, 93600
// give 1 day 2 hours.
std::string AgeText(qint64 seconds) {
  if (seconds < kHour) return std::to_string(seconds / kMinute) + Ru(" мин назад");
  if (seconds < kDay) {
    return std::to_string(seconds / kHour) + Ru(" ч ") + std::to_string(seconds % kHour / kMinute) + Ru(" мин назад");
  }
  return std::to_string(seconds / kDay) + Ru(" дн ") + std::to_string(seconds % kDay / kHour) + Ru(" ч назад");
}

// Calendar days decide, not hours passed: at 00:05 a report from 23:58 already shows its date.
QString WhenText(const QDateTime& report, const QDateTime& now) {
  const QDate day = report.date();
  if (day == now.date()) return report.toString(QStringLiteral("HH:mm"));
  if (day.year() == now.date().year()) return report.toString(QStringLiteral("dd.MM HH:mm"));
  return report.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

}  // namespace

std::string LastReportText(const QDateTime& report, const QDateTime& now) {
  const qint64 seconds = std::max<qint64>(0, report.secsTo(now));
  return Ru("последний отчёт ") + ToCp1251(WhenText(report.toLocalTime(), now.toLocalTime())) + ", " + AgeText(seconds);
}
