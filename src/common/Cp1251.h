#pragma once
// Text inside Plover is code page 1251 bytes; QString appears only at widgets,
// Qt APIs and file names.
#include <QString>
#include <string>

QString FromCp1251(const std::string& bytes);
// Characters that code page 1251 cannot hold become '?'.
std::string ToCp1251(const QString& text);
// A text written in the source as UTF-8 (messages, captions), as the program holds it.
std::string Ru(const char* utf8);
