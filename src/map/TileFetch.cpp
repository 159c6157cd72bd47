#include "map/TileFetch.h"

#include "map/MapBuild.h"
#include "map/MapSink.h"
#include "map/TileDecoder.h"
#include "map/TileGeometry.h"
#include "map/TileRequest.h"
#include "map/TileStore.h"

namespace {

bool DecodeBody(const TileSettings& settings, const std::string& body, QImage& out) {
  return settings.satellite ? DecodeJpeg(body, out) : DecodePng(body, out);
}

}  // namespace

bool DecodeTileFile(const TileSettings& settings, const std::string& path, QImage& out) {
  if (path == kPlaceholderTilePath) return DecodeJpegFile(path, out);
  if (settings.satellite) return DecodeJpegFile(CachedTileExists(path) ? path : kPlaceholderTilePath, out);
  return DecodePngFile(path, out);
}

void LoadTileImage(const MapBuild& build, const TileSettings& settings, const std::string& path, int cell) {
  if (cell < 1 || cell > 9) return;
  QImage picture;
  if (DecodeTileFile(settings, path, picture)) build.Sink().ShowTile(cell, picture);
}

bool DownloadTile(const MapBuild& build, const TileSettings& settings, const std::string& key, int32_t TileX,
                  int32_t TileY, int32_t L, QImage& picture, CellFailure* why) {
  MapSink& sink = build.Sink();
  TileDownload request;
  request.url = settings.satellite ? SatelliteTileUrl(settings.satelliteServer, settings.satelliteVersion, key)
                                   : StreetMapTileUrl(settings.mapServer, settings.mapVersion, TileX, TileY, L);
  request.cachePath = TileCachePath(key, TileExtension(settings.satellite));
  request.proxyHost = settings.proxyHost;
  request.proxyPort = settings.proxyPort;
  if (!sink.ClearTransferProgress()) return false;

  TileDownloadHooks hooks;
  hooks.progress = build.TransferProgress();
  hooks.addTraffic = [&sink](int64_t bytes) { sink.AddTraffic(bytes); };
  // A body that is not a picture of the layer's kind (an error page sent with
  // a success status, a cut-off picture) never goes into the cache, where it
  // would be taken for the tile on every later build.
  hooks.accept = [&](const std::string& body) { return build.Current() && DecodeBody(settings, body, picture); };
  hooks.bodyAccepted = [&sink] { sink.FillTransferProgress(); };
  hooks.failed = [why](const CellFailure& failure) {
    if (why) *why = failure;
  };
  return DownloadTileToCache(build.Http(), request, build.StopRequested(), hooks);
}

void FetchTile(const MapBuild& build, int32_t TileX, int32_t TileY, int cell) {
  TileSettings settings;
  if (!build.Sink().ReadTileSettings(settings)) return;
  const int32_t L = build.Level();
  const std::string key = TileKey(TileX, TileY, L, settings.streetMapKey);
  const std::string path = TileCachePath(key, TileExtension(settings.satellite));

  if (settings.useCache && CachedTileExists(path)) {
    LoadTileImage(build, settings, path, cell);
    return;
  }
  QImage picture;
  CellFailure why;
  if (DownloadTile(build, settings, key, TileX, TileY, L, picture, &why)) {
    // The file now holds exactly the body that was decoded.
    if (cell >= 1 && cell <= 9) build.Sink().ShowTile(cell, picture);
    build.Placeholders().Shown(cell);
  } else {
    LoadTileImage(build, settings, kPlaceholderTilePath, cell);
    build.Placeholders().Failed(cell, why);
  }
}
