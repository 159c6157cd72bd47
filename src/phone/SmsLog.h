#pragma once
// SMS.txt: the append-only log of every received message and every command
// sent to the tracker. Entries are written as they are: the phone's bytes as
// received, the program's own texts in code page 1251.
#include <string>

inline constexpr char kSmsLogFile[] = "SMS.txt";

// The entry, CR LF, a line of 33 '-' and CR LF, in the form LogSms writes.
std::string SmsLogEntry(const std::string& text);

// Appends one entry to SMS.txt in the working directory, creating the file
// when it is missing. True only when the whole entry reached the file: a
// received message may be deleted from the phone only after that.
bool LogSms(const std::string& text);
// The same on a given file.
bool LogSmsTo(const std::string& path, const std::string& text);

// text + " - успешно отправлено на номер " + number + " в " + when + ".",
// where when is the date and time of the send as the user's locale writes it.
std::string SentCommandLine(const std::string& text, const std::string& number, const std::string& when);
