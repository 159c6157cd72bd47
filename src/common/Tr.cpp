/*
 * Translates texts into code page 1251 and fills their numbered places in one left-to-right scan.
 */
#include "common/Tr.h"

#include <QCoreApplication>
#include <vector>

#include "common/Cp1251.h"

std::string TrCp(const char* context, const char* utf8) { return ToCp1251(QCoreApplication::translate(context, utf8)); }

std::string WithArgs(const std::string& sentence, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(sentence.size());
  for (size_t i = 0; i < sentence.size(); ++i) {
    if (sentence[i] == '%' && i + 1 < sentence.size() && sentence[i + 1] >= '1' && sentence[i + 1] <= '9') {
      const size_t index = static_cast<size_t>(sentence[i + 1] - '1');
      // A place without a piece is copied as it stands: with two args, "%3" stays "%3" in the
      // result.
      if (index < args.size()) {
        out += args[index];
        ++i;
        continue;
      }
    }
    out += sentence[i];
  }
  return out;
}
