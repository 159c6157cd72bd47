#pragma once
// Spherical Mercator tile arithmetic. Zoom level L runs 1..20 and the world is 2^(L-1) tiles of
// 256 x 256 pixels wide, so L is one more than the usual level number of such tilings.
#include <cstdint>
#include <string>

// World pixel of the top-left corner of the 3 x 3 view and its zoom level.
// MapOriginX == 0 means no view has been shown yet.
struct MapOrigin {
  int32_t MapOriginX = 0;
  int32_t MapOriginY = 0;
  int32_t MapZoom = 0;
};

struct TilePosition {
  int32_t PixelX, PixelY;    // world pixel of the point
  int32_t OffsetX, OffsetY;  // the point inside its tile, 0..255
  int32_t TileX, TileY;      // the tile that holds the point
};

// Projects lat/lon (degrees, north and east positive) at level L and records the origin of the 3 x 3
// view around the point's tile in origin; this is the only writer of the origin.
TilePosition LatLonToTile(int32_t L, double lat, double lon, MapOrigin& origin);

// "map/<L>_<column>_<row>" for the street map (a path relative to the tile cache, never wrapped);
// otherwise the quadtree key "t" + L-1 letters of q r s t, with the column wrapped into the world.
std::string TileKey(int32_t TileX, int32_t TileY, int32_t L, bool streetMapSelected);

// Latitude and longitude of the north-west corner of a world pixel at level L; the longitude is
// folded once into -180..180.
void PixelToLatLon(int32_t L, int32_t PixelX, int32_t PixelY, double& lat, double& lon);
