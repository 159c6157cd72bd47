#pragma once
// Sending a text command to the tracker: the checks made before anything goes
// to the phone, and the date and time a sent command is logged with.
#include <QDateTime>
#include <QLocale>
#include <string>

// True when the text holds a letter of the Russian alphabet (code page 1251);
// other Cyrillic letters such as і, ї, є and ґ pass.
bool HasRefusedLetter(const std::string& text);

// The locale's short date, then a blank and its long time without a time
// zone; the blank and the time are left out at 00:00:00.
std::string SentDateTimeText(const QLocale& locale, const QDateTime& when);
