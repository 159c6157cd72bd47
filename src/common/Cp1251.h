#pragma once
// Text inside Plover is code page 1251 bytes; QString appears only at widgets,
// Qt APIs and file names.
#include <QString>
#include <string>

QString FromCp1251(const std::string& bytes);
// Characters that code page 1251 cannot hold become '?'.
std::string ToCp1251(const QString& text);
