#include "map/TileTemplate.h"

#include <strings.h>

#include <array>
#include <cstring>
#include <string_view>

#include "map/TileGeometry.h"

namespace {

constexpr std::array<std::string_view, 5> kPlaceholders = {"{z}", "{x}", "{y}", "{-y}", "{q}"};
// Accepted in a template and expanded, but alone it makes no line a template:
// a prefix line that happened to hold it reads as it always did.
constexpr std::string_view kScalePlaceholder = "{r}";
constexpr char kSharpSuffix[] = "@2x";

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

char QuadDigit(char letter) {
  switch (letter) {
    case 'q':
      return '0';
    case 'r':
      return '1';
    case 't':
      return '2';
    default:
      return '3';  // 's'
  }
}

std::string Value(std::string_view placeholder, const TemplateTile& tile) {
  if (placeholder == "{z}") return std::to_string(tile.z);
  if (placeholder == "{x}") return std::to_string(tile.x);
  if (placeholder == "{y}") return std::to_string(tile.y);
  if (placeholder == "{-y}") return std::to_string((int64_t{1} << tile.z) - 1 - tile.y);
  if (placeholder == kScalePlaceholder) return std::string();
  return QuadKeyDigits(tile);
}

// The known placeholder at pos, or empty.
std::string_view PlaceholderAt(const std::string& text, size_t pos) {
  const std::string_view rest = std::string_view(text).substr(pos);
  for (std::string_view p : kPlaceholders) {
    if (rest.starts_with(p)) return p;
  }
  if (rest.starts_with(kScalePlaceholder)) return kScalePlaceholder;
  return {};
}

}  // namespace

TileAddressFailure ToTemplateTile(int32_t x, int32_t y, int32_t level, const ZoomRange& range, TemplateTile& out) {
  const int32_t z = TemplateZoomOfLevel(level);
  // Tested before the shift below, which would be undefined for the z of -1 that level 0 gives.
  if (z < 0 || z > kDeepestTemplateZoom || !range.Holds(z)) return TileAddressFailure::kZoomOutOfRange;
  const int64_t n = int64_t{1} << z;
  if (y < 0 || y >= n) return TileAddressFailure::kOutsideWorld;
  // The remainder keeps the sign of x, hence the correction: at z = 2, x = 5 gives column 1, and x
  // = -1 gives -1, then 3.
  int64_t column = x % n;
  if (column < 0) column += n;
  out = TemplateTile{z, column, y};
  return TileAddressFailure::kNone;
}

std::string QuadKeyDigits(const TemplateTile& tile) {
  // The original key is "t" and a letter per level below the first.
  const std::string key = TileKey(static_cast<int32_t>(tile.x), static_cast<int32_t>(tile.y), tile.z + 1, false);
  std::string digits;
  digits.reserve(key.size());
  // Starts past the leading "t", so a tile at zoom z gets z digits and zoom 0 an empty string.
  for (size_t i = 1; i < key.size(); ++i) digits += QuadDigit(key[i]);
  return digits;
}

std::string ExpandTileTemplate(const std::string& pattern, const TemplateTile& tile) {
  std::string url;
  url.reserve(pattern.size() + 24);
  for (size_t i = 0; i < pattern.size();) {
    const std::string_view p = PlaceholderAt(pattern, i);
    if (p.empty()) {
      // Text that is no known placeholder is copied as it stands, braces included.
      url += pattern[i++];
    } else {
      url += Value(p, tile);
      i += p.size();
    }
  }
  return url;
}

bool HasTemplatePlaceholder(const std::string& text) {
  for (std::string_view p : kPlaceholders) {
    if (text.find(p) != std::string::npos) return true;
  }
  return false;
}

TemplateCheck CheckTileTemplate(const std::string& pattern) {
  TemplateCheck check;
  // The scheme is judged first, so an ftp address with an unknown placeholder is reported as
  // kNotHttp.
  if (!StartsWithNoCase(pattern, "http://") && !StartsWithNoCase(pattern, "https://")) {
    check.problem = TemplateProblem::kNotHttp;
    return check;
  }
  bool seen[kPlaceholders.size()] = {};
  for (size_t i = pattern.find('{'); i != std::string::npos; i = pattern.find('{', i + 1)) {
    const std::string_view p = PlaceholderAt(pattern, i);
    if (p.empty()) {
      const size_t close = pattern.find('}', i);
      check.problem = TemplateProblem::kUnknownPlaceholder;
      // Without a closing brace there is no name to quote, so the brace stands alone.
      check.placeholder = close == std::string::npos ? "{" : pattern.substr(i, close - i + 1);
      return check;
    }
    for (size_t k = 0; k < kPlaceholders.size(); ++k) seen[k] = seen[k] || kPlaceholders[k] == p;
  }
  const bool z = seen[0], x = seen[1], y = seen[2], minusY = seen[3], q = seen[4];
  if (!q && !(z && x && (y || minusY))) check.problem = TemplateProblem::kMissingPlaceholder;
  return check;
}

const char* ScaleSuffix(double devicePixelRatio) { return devicePixelRatio >= 2 ? kSharpSuffix : ""; }

bool HasScalePlaceholder(const std::string& text) { return text.find(kScalePlaceholder) != std::string::npos; }

std::string ResolveScalePlaceholder(const std::string& text, double devicePixelRatio) {
  const std::string suffix = ScaleSuffix(devicePixelRatio);
  if (suffix.empty()) return text;
  std::string out;
  out.reserve(text.size() + suffix.size());
  for (size_t i = 0; i < text.size();) {
    if (std::string_view(text).substr(i).starts_with(kScalePlaceholder)) {
      out += suffix;
      i += kScalePlaceholder.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}
