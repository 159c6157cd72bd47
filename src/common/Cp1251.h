#pragma once
// Text inside Plover is code page 1251 bytes; QString appears only at widgets,
// Qt APIs and file names.
#include <QString>
#include <optional>
#include <string>
#include <string_view>

QString FromCp1251(const std::string& bytes);
// Characters that code page 1251 cannot hold become '?'.
std::string ToCp1251(const QString& text);
// A text written in the source as UTF-8 (messages, captions), as the program holds it.
std::string Ru(const char* utf8);

// The first character of text that code page 1251 cannot hold; none when it holds them all.
std::optional<QChar> FirstCharOutsideCp1251(const QString& text);

// A text file line that another program saved as UTF-8: it is valid UTF-8,
// it holds at least one letter beyond ASCII when read so, and read as code
// page 1251 it is not plausible (it would hold bytes that Russian text in
// code page 1251 does not use: "РЎРїСѓС‚РЅРёРє" for "Спутник"). The line
// converted to code page 1251 then; none for any other line.
std::optional<std::string> Utf8LineAsCp1251(std::string_view line);
