#include "map/TileFetch.h"

#include "map/MapBuild.h"
#include "map/MapSink.h"
#include "map/TileDecoder.h"
#include "map/TileGeometry.h"
#include "map/TileRequest.h"
#include "map/TileSourceLine.h"
#include "map/TileStore.h"

namespace {

constexpr int kCellSide = 256;

bool DecodeBody(const TileSettings& settings, const std::string& body, QImage& out) {
  return settings.satellite ? DecodeJpeg(body, out) : DecodePng(body, out);
}

void ShowPlaceholder(const MapBuild& build, const TileSettings& settings, int cell) {
  LoadTileImage(build, settings, kPlaceholderTilePath, cell);
}

TileOutcome FetchFromSource(const MapBuild& build, const TileSettings& settings, TileSource& source, int32_t TileX,
                            int32_t TileY, int cell) {
  MapSink& sink = build.Sink();
  TileOutcome outcome;
  if (!sink.ClearTransferProgress()) {
    outcome.failure = TileFailure::kStopped;
    return outcome;
  }
  const TileFetchHooks hooks{build.TransferProgress(), &build.StopRequested()};
  QImage picture;
  const TileReply reply = FetchPicture(source, TileX, TileY, build.Level(), hooks, picture);
  if (reply.trafficBytes > 0) sink.AddTraffic(reply.trafficBytes);
  outcome.failure = reply.failure;
  outcome.reason = reply.reason;
  if (IsSourceFault(reply.failure)) outcome.note = reply.reason;
  if (!reply.Ok()) {
    ShowPlaceholder(build, settings, cell);
    return outcome;
  }
  if (reply.uncached) outcome.note = reply.reason;
  if (reply.origin == TileOrigin::kNetwork) sink.FillTransferProgress();
  // A source of 512-pixel tiles covers a cell with each: the whole picture goes into the cell, not a quarter of it.
  if (picture.width() > kCellSide || picture.height() > kCellSide) {
    picture = picture.scaled(kCellSide, kCellSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  outcome.shown = cell >= 1 && cell <= 9 && sink.ShowTile(cell, picture);
  return outcome;
}

// A template or MBTiles cell left with the placeholder, in its source's own
// words. A level or row the source does not cover is no failure of it.
void NotePlaceholder(const MapBuild& build, int cell, const TileOutcome& outcome) {
  switch (outcome.failure) {
    case TileFailure::kNone:
      if (outcome.shown) build.Placeholders().Shown(cell);
      return;
    case TileFailure::kZoomOutOfRange:
    case TileFailure::kOutsideWorld:
    case TileFailure::kStopped:
      return;
    default:
      build.Placeholders().Failed(cell, CellFailure{CellFailureKind::kTransfer, 0, outcome.reason});
  }
}

}  // namespace

bool IsSourceFault(TileFailure failure) {
  return failure == TileFailure::kUnusableSource || failure == TileFailure::kFileUnusable ||
         failure == TileFailure::kNotAPicture || failure == TileFailure::kRedirect;
}

const std::string& ShownSourceLine(const TileSettings& settings) {
  return settings.satellite ? settings.satelliteServer : settings.mapServer;
}

bool IsOriginalFormLine(const std::string& line) {
  return ParseTileSourceLine(line).kind == TileSourceKind::kLegacyPrefix;
}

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

TileOutcome DownloadTile(const MapBuild& build, const TileSettings& settings, const std::string& key, int32_t TileX,
                         int32_t TileY, int32_t L, QImage& picture, CellFailure* why) {
  MapSink& sink = build.Sink();
  TileDownload request;
  request.url = settings.satellite ? SatelliteTileUrl(settings.satelliteServer, settings.satelliteVersion, key)
                                   : StreetMapTileUrl(settings.mapServer, settings.mapVersion, TileX, TileY, L);
  request.cachePath = TileCachePath(key, TileExtension(settings.satellite));
  request.proxyHost = settings.proxyHost;
  request.proxyPort = settings.proxyPort;
  TileOutcome outcome;
  if (!sink.ClearTransferProgress()) {
    outcome.failure = TileFailure::kStopped;
    return outcome;
  }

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
  const TileDownloadOutcome download = DownloadTileOutcome(build.Http(), request, build.StopRequested(), hooks);
  // A tile that arrived whole is shown even when the cache cannot keep it:
  // a full disk must not hide the map.
  outcome.shown = download.accepted;
  outcome.failure = download.failure;
  outcome.reason = download.reason;
  if (download.accepted && !download.stored) outcome.note = download.reason;
  return outcome;
}

TileOutcome FetchTile(const MapBuild& build, int32_t TileX, int32_t TileY, int cell) {
  TileSettings settings;
  if (!build.Sink().ReadTileSettings(settings)) return TileOutcome{false, TileFailure::kStopped, {}, {}};
  const std::string& line = ShownSourceLine(settings);
  if (!IsOriginalFormLine(line)) {
    TileOutcome outcome = FetchFromSource(build, settings, build.SourceFor(line, settings), TileX, TileY, cell);
    NotePlaceholder(build, cell, outcome);
    return outcome;
  }

  const int32_t L = build.Level();
  const std::string key = TileKey(TileX, TileY, L, settings.streetMapKey);
  const std::string path = TileCachePath(key, TileExtension(settings.satellite));

  if (settings.useCache && CachedTileExists(path)) {
    LoadTileImage(build, settings, path, cell);
    build.Placeholders().Shown(cell);
    return TileOutcome{true, TileFailure::kNone, {}, {}};
  }
  QImage picture;
  CellFailure why;
  TileOutcome outcome = DownloadTile(build, settings, key, TileX, TileY, L, picture, &why);
  if (outcome.shown) {
    if (cell >= 1 && cell <= 9) build.Sink().ShowTile(cell, picture);
    build.Placeholders().Shown(cell);
  } else {
    ShowPlaceholder(build, settings, cell);
    if (outcome.failure != TileFailure::kStopped) build.Placeholders().Failed(cell, why);
  }
  return outcome;
}
