#pragma once
// koord.dat: the last coordinates as six text lines, each ended by CR LF:
// latitude text, longitude text, latitude mask, longitude mask, latitude
// hemisphere letter, longitude hemisphere letter. The caller normalises the
// coordinate texts under their masks before writing.
#include <string>

struct PositionLines {
  std::string LatitudeText;
  std::string LongitudeText;
  std::string LatitudeMask;
  std::string LongitudeMask;
  std::string LatitudeHemisphere;
  std::string LongitudeHemisphere;

  bool operator==(const PositionLines&) const = default;
};

// Lines missing at the end read as empty texts; a line may also end at a lone
// CR or LF. Throws FileError.
PositionLines ReadPositionFile(const std::string& path);

// Replaces the file atomically; throws FileError.
void WritePositionFile(const std::string& path, const PositionLines& lines);
