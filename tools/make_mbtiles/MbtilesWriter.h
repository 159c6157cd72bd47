#pragma once
// Writes MBTiles files: an SQLite database with the tables metadata (name,
// value) and tiles (zoom_level, tile_column, tile_row, tile_data), rows
// numbered from the south as in TMS. The file is written under a temporary name
// and renamed when complete, so a reader never opens half of one.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct MbtilesTile {
  int z = 0;          // the file's zoom, Plover's level - 1
  int64_t x = 0;      // column from the west
  int64_t y = 0;      // row from the north, as tile URLs count it; flipped when written
  std::string bytes;  // the picture
};

struct MbtilesContent {
  std::vector<std::pair<std::string, std::string>> metadata;  // UTF-8: name, format, attribution, ...
  std::vector<MbtilesTile> tiles;
};

// Replaces path; false with why when anything fails, and then path is as it was.
bool WriteMbtiles(const std::string& path, const MbtilesContent& content, std::string& why);
