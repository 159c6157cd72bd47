#pragma once
// A text of the program in the user's language, for the engines, which carry
// their texts as code page 1251: TrCp("Context", "русский текст") is what
// QCoreApplication::translate gives, converted. The translation tools find
// these calls as they find translate(). A text that goes into a file (SMS.txt,
// history lines, options.dat) or to a tracker is never translated: it uses Ru().
#include <string>

std::string TrCp(const char* context, const char* utf8);
