/*
 * Maps a request path to a tile by looking only at its last segments, so whatever prefix a
 * template has is ignored. The file name gives the image format and the last coordinate or the
 * quadtree digits. A segment "q" just before the name selects FromQuadKey, otherwise FromZxy reads
 * three numbers. Both return levels one above z and rows counted from the north.
 */
#include "TemplatePath.h"

#include <charconv>
#include <vector>

namespace {

constexpr int kMaxZoom = 19;

std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  // The rest is added even when empty, so the result has at least one element and the caller may
  // read the last.
  parts.push_back(path.substr(start));
  return parts;
}

// The whole text must be a number that fits 64 bits. A minus sign parses, so callers check the
// range.
bool Number(const std::string& text, int64_t& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "43131.png" gives "43131" and false, "x.jpg" gives "x" and true.
bool SplitName(const std::string& name, std::string& stem, bool& jpeg) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = name.substr(dot);
  if (ext != ".png" && ext != ".jpg") return false;
  stem = name.substr(0, dot);
  jpeg = ext == ".jpg";
  return true;
}

std::optional<TileId> FromQuadKey(const std::string& digits) {
  if (static_cast<int>(digits.size()) > kMaxZoom) return std::nullopt;
  // No digits give level 1, the whole world. "213" gives level 4, with x bits 011 = 3 and y bits
  // 101 = 5.
  TileId tile{static_cast<int>(digits.size()) + 1, 0, 0};
  for (char c : digits) {
    if (c < '0' || c > '3') return std::nullopt;
    tile.x = 2 * tile.x + ((c - '0') & 1);
    tile.y = 2 * tile.y + ((c - '0') >> 1);
  }
  return tile;
}

std::optional<TileId> FromZxy(const std::string& zText, const std::string& xText, const std::string& yText,
                              bool fromSouth) {
  int64_t z = 0, x = 0, y = 0;
  if (!Number(zText, z) || !Number(xText, x) || !Number(yText, y)) return std::nullopt;
  if (z < 0 || z > kMaxZoom) return std::nullopt;
  const int64_t n = int64_t{1} << z;
  if (x < 0 || x >= n || y < 0 || y >= n) return std::nullopt;
  // With z = 3 there are 8 rows, so row 1 from the south is row 6 from the north.
  return TileId{static_cast<int>(z) + 1, x, fromSouth ? n - 1 - y : y};
}

}  // namespace

std::optional<TemplateTileRequest> TileFromTemplatePath(const std::string& path) {
  const std::vector<std::string> parts = Segments(path);
  const size_t n = parts.size();
  TemplateTileRequest request;
  std::string stem;
  if (!SplitName(parts[n - 1], stem, request.jpeg)) return std::nullopt;
  std::optional<TileId> tile;
  if (n >= 2 && parts[n - 2] == "q") {
    tile = FromQuadKey(stem);
  } else if (n >= 3) {
    // The size is tested before n - 4 is used, as n is unsigned and would wrap.
    tile = FromZxy(parts[n - 3], parts[n - 2], stem, n >= 4 && parts[n - 4] == "tms");
  }
  if (!tile) return std::nullopt;
  request.tile = *tile;
  return request;
}
