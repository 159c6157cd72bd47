#pragma once
// How old the last report is, as the user reads it.
#include <QDateTime>
#include <string>

// "последний отчёт 14:05, 3 мин назад" in code page 1251: the report's time
// of day (with the day, "15.12 14:05", when it is not today's, and the year
// when it is not this year's) and its age in whole minutes, hours or days.
// A report from the future, as a wrong clock may make it, is 0 minutes old.
std::string LastReportText(const QDateTime& report, const QDateTime& now);
