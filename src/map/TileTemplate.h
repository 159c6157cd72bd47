#pragma once
// Tile addresses of URL templates such as https://tile.example/{z}/{x}/{y}.png.
//
// Plover's level L has 2^(L-1) tiles across the world, the tiling that web map
// services number from zoom 0, so a template's {z} is L - 1. {x} and {y} are
// the column and row of the tile at that zoom, counted from the north-west
// corner; {-y} is the row counted from the south (TMS), 2^z - 1 - y; {q} is the
// quadtree key of digits 0..3, one per zoom step (empty at zoom 0). {r} is the
// suffix of a service's sharper tiles: "@2x" on a screen that shows two device
// pixels to a pixel (ResolveScalePlaceholder), empty otherwise, so a window
// of plain pixels and the 3 x 3 view ask for the plain tiles.
#include <cstdint>
#include <string>

// Zooms a source offers, in its own numbers (the values of {z}).
struct ZoomRange {
  int32_t min = 0;
  int32_t max = 30;  // the deepest zoom whose tile numbers fit in 32 bits
  bool Holds(int32_t zoom) const { return zoom >= min && zoom <= max; }
};
inline constexpr int32_t kDeepestTemplateZoom = 30;

// {z} for Plover's level L.
inline int32_t TemplateZoomOfLevel(int32_t level) { return level - 1; }

// A tile as a template names it: the column wrapped into the world, the row inside it.
struct TemplateTile {
  int32_t z = 0;
  int64_t x = 0;
  int64_t y = 0;
};

enum class TileAddressFailure { kNone, kZoomOutOfRange, kOutsideWorld };

// Plover's tile (x, y) at level L as the template's tile. A column beyond the
// world's edge wraps round, as the view does across the 180th meridian; a row
// above the north or below the south edge names no tile.
TileAddressFailure ToTemplateTile(int32_t x, int32_t y, int32_t level, const ZoomRange& range, TemplateTile& out);

// Digits 0..3 (0 north-west, 1 north-east, 2 south-west, 3 south-east), the
// same quadrants as the letters q r t s of the original satellite key.
std::string QuadKeyDigits(const TemplateTile& tile);

// The pattern with every placeholder replaced; the pattern is one that
// CheckTileTemplate accepted.
std::string ExpandTileTemplate(const std::string& pattern, const TemplateTile& tile);

enum class TemplateProblem { kNone, kUnknownPlaceholder, kMissingPlaceholder, kNotHttp };

struct TemplateCheck {
  TemplateProblem problem = TemplateProblem::kNone;
  std::string placeholder;  // the unknown one, as written ("{s}", or "{" for one never closed)
};

// True when the text holds one of the placeholders above: such a list line is
// meant as a template, and is refused rather than taken for a prefix.
bool HasTemplatePlaceholder(const std::string& text);

// An http or https address with {q}, or with {z}, {x} and {y} or {-y}, and no
// other placeholder than those and {r}.
TemplateCheck CheckTileTemplate(const std::string& pattern);

// The suffix {r} stands for at a device pixel ratio: "@2x" from 2 on, else empty.
const char* ScaleSuffix(double devicePixelRatio);
// True when the text holds {r}.
bool HasScalePlaceholder(const std::string& text);
// The text with every {r} replaced by the suffix for the ratio. At a ratio
// below 2 the text is returned as it stands, so the source it names is the
// very source of the 3 x 3 view, cache included.
std::string ResolveScalePlaceholder(const std::string& text, double devicePixelRatio);
