#pragma once
// Tile paths of URL templates, as Plover asks them of template sources:
//
//   .../<z>/<x>/<y>.png      rows counted from the north ({z}/{x}/{y})
//   .../tms/<z>/<x>/<-y>.png rows counted from the south ({z}/{x}/{-y})
//   .../q/<digits>.png       quadtree key of digits 0..3 ({q})
//
// with .jpg for a JPEG instead of a PNG. z runs 0..19, Plover's levels 1..20.
#include <optional>
#include <string>

#include "TileArt.h"

struct TemplateTileRequest {
  TileId tile;        // Plover's level, column and row from the north
  bool jpeg = false;  // the dark satellite style, as JPEG; else the light street style, as PNG
};

// Nothing for any other path, or for a tile outside the world.
std::optional<TemplateTileRequest> TileFromTemplatePath(const std::string& path);
