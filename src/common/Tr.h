#pragma once
// A text of the program in the user's language, for the engines, which carry
// their texts as code page 1251: TrCp("Context", "русский текст") is what
// QCoreApplication::translate gives, converted. The translation tools find
// these calls as they find translate(). A text that goes into a file (SMS.txt,
// history lines, options.dat) or to a tracker is never translated: it uses Ru().
#include <string>
#include <vector>

std::string TrCp(const char* context, const char* utf8);

// The sentence with %1 … %9 replaced by the pieces in their order, in one
// pass: a piece that itself holds "%1" (a file name, a sender's text) is
// never read as a place of its own. A translator thus sees the whole
// sentence and may move the pieces; "%" before anything else stays.
std::string WithArgs(const std::string& sentence, const std::vector<std::string>& pieces);
