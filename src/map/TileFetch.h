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

class MapBuild;

// Decodes a picture file by the layer's rules: the placeholder always as JPEG;
// in the satellite layer a missing file gives the placeholder, as JPEG; in any
// other layer the file as PNG. False when nothing could be decoded.
bool DecodeTileFile(const TileSettings& settings, const std::string& path, QImage& out);

// Decodes the file into the cell (1..9); a failure leaves the cell as it was.
void LoadTileImage(const MapBuild& build, const TileSettings& settings, const std::string& path, int cell);

// Requests one tile and writes it to the cache. True only when the cache file
// was written; then picture holds the tile, decoded. Otherwise why, when
// given, says what went wrong, unless the build was stopped.
bool DownloadTile(const MapBuild& build, const TileSettings& settings, const std::string& key, int32_t TileX,
                  int32_t TileY, int32_t L, QImage& picture, CellFailure* why = nullptr);

// Cache or download, then into the cell; a tile that cannot be had shows the
// placeholder, and the build notes why.
void FetchTile(const MapBuild& build, int32_t TileX, int32_t TileY, int cell);
