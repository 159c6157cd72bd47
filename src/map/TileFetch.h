#pragma once
// Getting one tile into one cell of the view from the source the layer's list
// line names (TileSourceFactory.h): a line in the original form, a URL
// template or an MBTiles file. These run on a map build's worker thread; they
// read the settings and change the window only through the build's sink.
#include <QImage>
#include <cstdint>
#include <string>

#include "map/MapInputs.h"
#include "map/TileCellFailure.h"
#include "map/TileSource.h"

class MapBuild;

// What became of one cell, for the window to tell the user.
struct TileOutcome {
  bool shown = false;  // the tile itself is in the cell (else the placeholder, or the cell as it was)
  TileFailure failure = TileFailure::kNone;
  // cp1251: the transfer's reason (HttpResult::reason) for a line in the
  // original form, the source's reason (TileReply::reason) for the others; also
  // set on a shown tile that came from a stale cache or could not be cached.
  std::string reason;
  // cp1251, for the message line: why the source gives no tiles at all (a bad
  // line or file, a server that sends no pictures) or a full disk; empty when
  // the tile says nothing the user must act on.
  std::string note;
};

// The list line of the layer the view shows.
const std::string& ShownSourceLine(const TileSettings& settings);
// True when the line is in the original form, the one the cache option and the layer's decoding apply to.
bool IsOriginalFormLine(const std::string& line);

// Decodes a picture file by the layer's rules: the placeholder always as JPEG;
// in the satellite layer a missing file gives the placeholder, as JPEG; in any
// other layer the file as PNG. False when nothing could be decoded.
bool DecodeTileFile(const TileSettings& settings, const std::string& path, QImage& out);

// From the source, then into the cell; a tile that cannot be had shows the
// placeholder, and the build notes why.
TileOutcome FetchTile(const MapBuild& build, int32_t TileX, int32_t TileY, int cell);
