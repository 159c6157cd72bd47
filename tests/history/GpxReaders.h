#pragma once
// Independent readers of GPX files for tests: Debian's gpsbabel and xmllint.
#include <string>
#include <vector>

struct BabelPoint {
  double lat = 0, lon = 0;
  std::string date, time;  // "2026/12/16", "11:05:09" in UTC; empty when the point has none
  std::string fix;         // "none" for a point without a fix
  std::string notes;       // the point's description
};

// Every track point of the file as gpsbabel reads it (its unicsv output);
// false with the reason in error when gpsbabel cannot be run or refuses.
bool ReadWithGpsbabel(const std::string& path, std::vector<BabelPoint>& points, std::string& error);

// Whether xmllint finds the file well-formed XML.
bool XmllintAccepts(const std::string& path, std::string& error);
