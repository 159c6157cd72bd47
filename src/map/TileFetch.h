#pragma once
// Getting one tile into one cell of the view: from the tile cache when the
// user allows it and the file is there, otherwise over HTTP into the cache.
// These run on a map build's worker thread; they read the settings and change
// the window only through the build's sink.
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

// Failures that will recur on every tile of the source until the user changes
// the line, the file or the server: worth the message line.
bool IsSourceFault(TileFailure failure);

// The list line of the layer the view shows.
const std::string& ShownSourceLine(const TileSettings& settings);
// True when the line is in the original form, the one the cache option and the layer's decoding apply to.
bool IsOriginalFormLine(const std::string& line);

// Decodes a picture file by the layer's rules: the placeholder always as JPEG;
// in the satellite layer a missing file gives the placeholder, as JPEG; in any
// other layer the file as PNG. False when nothing could be decoded.
bool DecodeTileFile(const TileSettings& settings, const std::string& path, QImage& out);

// Decodes the file into the cell (1..9); a failure leaves the cell as it was.
void LoadTileImage(const MapBuild& build, const TileSettings& settings, const std::string& path, int cell);

// Requests one tile in the original form and writes it to the cache. The
// outcome is shown when picture holds the tile, decoded, whether or not the
// cache file could be written.
TileOutcome DownloadTile(const MapBuild& build, const TileSettings& settings, const std::string& key, int32_t TileX,
                         int32_t TileY, int32_t L, QImage& picture, CellFailure* why = nullptr);

// Cache or download, then into the cell; a tile that cannot be had shows the
// placeholder, and the build notes why.
TileOutcome FetchTile(const MapBuild& build, int32_t TileX, int32_t TileY, int cell);
