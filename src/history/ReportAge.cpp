#include "history/ReportAge.h"

#include <algorithm>
#include <cstdlib>

#include "common/Cp1251.h"

namespace {

constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

std::string DurationText(qint64 seconds) {
  if (seconds < kHour) return std::to_string(seconds / kMinute) + Ru(" мин");
  if (seconds < kDay) {
    return std::to_string(seconds / kHour) + Ru(" ч ") + std::to_string(seconds % kHour / kMinute) + Ru(" мин");
  }
  return std::to_string(seconds / kDay) + Ru(" дн ") + std::to_string(seconds % kDay / kHour) + Ru(" ч");
}

std::string AgeText(qint64 seconds) { return DurationText(seconds) + Ru(" назад"); }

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

ReportTimes ReportTimesOf(std::optional<int64_t> stampUtc, int64_t receivedUtc, int64_t toleranceSeconds) {
  ReportTimes times;
  times.stampUtc = stampUtc;
  times.receivedUtc = receivedUtc;
  times.stampBelieved = stampUtc && std::abs(*stampUtc - receivedUtc) <= toleranceSeconds;
  times.ageFromUtc = times.stampBelieved ? *stampUtc : receivedUtc;
  return times;
}

std::string ReportTimesTooltip(const ReportTimes& times) {
  auto local = [](int64_t utc) {
    return ToCp1251(QDateTime::fromSecsSinceEpoch(utc).toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
  };
  std::string text = Ru("Время сети: ") + (times.stampUtc ? local(*times.stampUtc) : Ru("нет")) + "\n" +
                     Ru("Получено: ") + local(times.receivedUtc);
  if (times.stampUtc && !times.stampBelieved) {
    const int64_t behind = times.receivedUtc - *times.stampUtc;
    text += "\n" +
            Ru(behind > 0 ? "Время сети отстаёт от часов компьютера на " : "Время сети опережает часы компьютера на ") +
            DurationText(std::abs(behind)) + Ru(": возраст отчёта считается от получения.");
  }
  return text;
}
