/*
 * Maps the lines of the position file to the members of PositionLines and back. Reading and
 * writing both walk the pointers from Fields, so the order is kept in one place, and changing it
 * changes the file format.
 */
#include "shell/PositionFile.h"

#include <array>
#include <vector>

#include "shell/FileError.h"
#include "shell/ListFile.h"

namespace {

constexpr std::size_t kLineCount = 6;

// The lines in file order; P is PositionLines or const PositionLines.
template <typename P>
auto Fields(P& p) {
  return std::array{&p.LatitudeText,  &p.LongitudeText,      &p.LatitudeMask,
                    &p.LongitudeMask, &p.LatitudeHemisphere, &p.LongitudeHemisphere};
}

}  // namespace

PositionLines ReadPositionFile(const std::string& path) {
  std::vector<std::string> lines = ReadTextLines(path, kLineCount);
  PositionLines result;
  auto fields = Fields(result);
  static_assert(std::tuple_size_v<decltype(fields)> == kLineCount);
  for (std::size_t i = 0; i < lines.size() && i < kLineCount; ++i) *fields[i] = std::move(lines[i]);
  return result;
}

void WritePositionFile(const std::string& path, const PositionLines& lines) {
  std::string bytes;
  // A CR or LF inside a text would shift the fields after it on reading.
  for (const std::string* field : Fields(lines)) bytes += *field + "\r\n";
  ReplaceFile(path, bytes);
}
