#pragma once
// How old the last report is, as the user reads it.
#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>

// "последний отчёт 14:05, 3 мин назад" in code page 1251: the report's time
// of day (with the day, "15.12 14:05", when it is not today's, and the year
// when it is not this year's) and its age in whole minutes, hours or days.
// A report from the future, as a wrong clock may make it, is 0 minutes old.
std::string LastReportText(const QDateTime& report, const QDateTime& now);

// How far the network's time stamp of a report may lie from this computer's
// clock at its arrival and still be believed: an SMS waits some seconds at the
// service centre and up to a polling period in the phone.
inline constexpr int64_t kStampToleranceSeconds = 5 * 60;

// The two times of a report and the one its age is told from.
struct ReportTimes {
  std::optional<int64_t> stampUtc;  // the network's, when the SMS had a readable one
  int64_t receivedUtc = 0;          // when Plover read it from the phone
  // The stamp, when it agrees with the arrival within the tolerance; else the
  // arrival: a network whose clock is wrong (a stamp years old, or ahead)
  // must not make a report read "748 дн назад" as it arrives.
  int64_t ageFromUtc = 0;
  bool stampBelieved = false;
};

ReportTimes ReportTimesOf(std::optional<int64_t> stampUtc, int64_t receivedUtc,
                          int64_t toleranceSeconds = kStampToleranceSeconds);

// Both times for the tooltip of the report's history line, one a line, in
// local time (code page 1251): "Время сети: 15.12.2024 14:05:09" and
// "Получено: 16.12.2026 11:05:40", then, when the stamp is not believed, a
// line that says so. Without a stamp, "Время сети: нет".
std::string ReportTimesTooltip(const ReportTimes& times);
