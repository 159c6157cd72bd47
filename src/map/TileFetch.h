#pragma once
// Getting one tile into one cell of the view: from the tile cache when the
// user allows it and the file is there, otherwise over HTTP into the cache.
// These run on a map build's worker thread; they read the settings and change
// controls only through the build (and so through the window's bridge).
#include <QImage>
#include <cstdint>
#include <string>

class MapBuild;
class TForm1;

// The settings a tile request uses, read afresh for every tile.
struct TileSettings {
  bool satellite = false;        // RadioButton4: satellite requests, JPEG, ".jpg"
  bool streetMapKey = false;     // RadioButton5: "map/L_x_y" names instead of quadtree keys
  bool useCache = true;          // CheckBox3
  std::string satelliteServer;   // ComboBox2
  int32_t satelliteVersion = 0;  // SpinEdit2
  std::string mapServer;         // ComboBox5
  std::string mapVersion;        // Edit2
  std::string proxyHost;         // Edit1; empty: direct connection
  int proxyPort = 0;             // SpinEdit1
};

// GUI thread.
TileSettings ReadTileSettings(const TForm1& form);
// ".jpg" when the satellite layer is selected, ".png" otherwise. GUI thread.
std::string TileExtension(const TForm1& form);
// Adds to the traffic counter of status panel 1. GUI thread.
void AddTraffic(TForm1& form, int64_t bytes);

// Decodes a picture file by the layer's rules: the placeholder always as JPEG;
// in the satellite layer a missing file gives the placeholder, as JPEG; in any
// other layer the file as PNG. False when nothing could be decoded.
bool DecodeTileFile(const TileSettings& settings, const std::string& path, QImage& out);

// Decodes the file into the cell (1..9); a failure leaves the cell as it was.
void LoadTileImage(const MapBuild& build, const TileSettings& settings, const std::string& path, int cell);

// Requests one tile and writes it to the cache. True only when the cache file
// was written; then picture holds the tile, decoded.
bool DownloadTile(const MapBuild& build, const TileSettings& settings, const std::string& key, int32_t TileX,
                  int32_t TileY, int32_t L, QImage& picture);

// Cache or download, then into the cell; a tile that cannot be had shows the placeholder.
void FetchTile(const MapBuild& build, int32_t TileX, int32_t TileY, int cell);
