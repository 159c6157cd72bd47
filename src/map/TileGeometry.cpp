#include "map/TileGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Levels outside this range are pulled into it: past 31 the world no longer has 32-bit tile numbers,
// and below 1 there is no world at all. Callers pass 1..20.
constexpr int32_t kMinLevel = 1;
constexpr int32_t kMaxLevel = 31;

int32_t SafeLevel(int32_t L) { return std::clamp(L, kMinLevel, kMaxLevel); }

struct Scale {
  double half, ppd, ppr;
};

Scale ScaleOf(int32_t L) {
  const double n = std::ldexp(1.0, SafeLevel(L) - 1);
  const double w = 256.0 * n;
  return {w / 2, w / 360, w / (2 * std::numbers::pi)};
}

// Converting a double outside int32 range is undefined, so far-away points stop at the range's edge.
int32_t ToInt32(double v) {
  if (std::isnan(v)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(v, lo, hi));
}

int32_t ToInt32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t FloorDiv256(int32_t v) { return static_cast<int32_t>(std::floor(v / 256.0)); }

}  // namespace

TilePosition LatLonToTile(int32_t L, double lat, double lon, MapOrigin& origin) {
  const Scale sc = ScaleOf(L);
  // At the poles the row is infinite; keeping the sine just inside +-1 gives the finite limit instead.
  constexpr double kMaxSine = 1.0 - std::numeric_limits<double>::epsilon() / 2;
  const double s = std::clamp(std::sin(lat * std::numbers::pi / 180), -kMaxSine, kMaxSine);

  TilePosition p{};
  p.PixelX = ToInt32(std::floor(lon * sc.ppd + sc.half));
  p.PixelY = ToInt32(std::floor(sc.half - 0.5 * std::log((1 + s) / (1 - s)) * sc.ppr));
  p.TileX = FloorDiv256(p.PixelX);
  p.TileY = FloorDiv256(p.PixelY);
  p.OffsetX = p.PixelX - 256 * p.TileX;
  p.OffsetY = p.PixelY - 256 * p.TileY;

  origin.MapOriginX = ToInt32(256 * (int64_t{p.TileX} - 1));
  origin.MapOriginY = ToInt32(256 * (int64_t{p.TileY} - 1));
  origin.MapZoom = SafeLevel(L);
  return p;
}

std::string TileKey(int32_t TileX, int32_t TileY, int32_t L, bool streetMapSelected) {
  if (streetMapSelected) {
    return "map/" + std::to_string(L) + "_" + std::to_string(TileX) + "_" + std::to_string(TileY);
  }
  const int32_t level = SafeLevel(L);
  int64_t n = int64_t{1} << (level - 1);
  int64_t x = TileX;
  int64_t y = TileY;
  if (x < 0 || x > n - 1) {
    x %= n;
    if (x < 0) x += n;
  }
  std::string key = "t";
  for (int32_t i = 1; i < level; ++i) {
    n /= 2;
    const bool south = y >= n;
    const bool east = x >= n;
    key += south ? (east ? 's' : 't') : (east ? 'r' : 'q');
    if (east) x -= n;
    if (south) y -= n;
  }
  return key;
}

void PixelToLatLon(int32_t L, int32_t PixelX, int32_t PixelY, double& lat, double& lon) {
  const Scale sc = ScaleOf(L);
  lon = (PixelX - sc.half) / sc.ppd;
  if (lon > 180) lon -= 360;
  if (lon < -180) lon += 360;
  const double m = (PixelY - sc.half) / (-sc.ppr);
  lat = (2 * std::atan(std::exp(m)) - std::numbers::pi / 2) * 180 / std::numbers::pi;
}
