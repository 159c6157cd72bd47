#include "common/Tr.h"

#include <QCoreApplication>

#include "common/Cp1251.h"

std::string TrCp(const char* context, const char* utf8) { return ToCp1251(QCoreApplication::translate(context, utf8)); }
