#include "map/TileFetch.h"

#include "map/MapBuild.h"
#include "map/MapSink.h"
#include "map/TileDecoder.h"
#include "map/TileRequest.h"
#include "map/TileSourceLine.h"
#include "map/TileStore.h"

namespace {

// Failures that will recur on every tile of the source until the user changes
// the line, the file or the server: worth the message line. The original
// forms' failures are not among them: the window counts those in its own
// words at the end of the build.
bool IsSourceFault(const TileReply& reply) {
  if (reply.original) return false;
  const TileFailure failure = reply.failure;
  return failure == TileFailure::kUnusableSource || failure == TileFailure::kFileUnusable ||
         failure == TileFailure::kNotAPicture || failure == TileFailure::kRedirect;
}

void ShowPlaceholder(const MapBuild& build, const TileSettings& settings, int cell) {
  if (cell < 1 || cell > 9) return;
  QImage picture;
  if (DecodeTileFile(settings, kPlaceholderTilePath, picture)) build.Sink().ShowTile(cell, picture);
}

TileOutcome FetchFromSource(const MapBuild& build, const TileSettings& settings, TileSource& source, int32_t TileX,
                            int32_t TileY, int cell, TileReply& reply) {
  MapSink& sink = build.Sink();
  TileOutcome outcome;
  TileFetchHooks hooks;
  hooks.progress = build.TransferProgress();
  hooks.stopRequested = &build.StopRequested();
  hooks.beforeRequest = [&sink] { return sink.ClearTransferProgress(); };
  hooks.superseded = [&build] { return !build.Current(); };
  QImage picture;
  reply = FetchPicture(source, TileX, TileY, build.Level(), hooks, picture);
  if (reply.trafficBytes > 0) sink.AddTraffic(reply.trafficBytes);
  outcome.failure = reply.failure;
  outcome.reason = reply.original ? reply.original->reason : reply.reason;
  if (IsSourceFault(reply)) outcome.note = reply.reason;
  if (!reply.Ok()) {
    ShowPlaceholder(build, settings, cell);
    return outcome;
  }
  if (reply.uncached) outcome.note = reply.reason;
  if (reply.origin == TileOrigin::kNetwork) sink.FillTransferProgress();
  // A cached file of the original forms that does not decode leaves the cell
  // as it was, and counts as shown, as it always has.
  if (reply.leaveCell) {
    outcome.shown = true;
    return outcome;
  }
  outcome.shown = cell >= 1 && cell <= 9 && sink.ShowTile(cell, picture);
  return outcome;
}

// A cell left with the placeholder, in its source's words. A level or row the
// source does not cover is no failure of it, and a stop is the user's own doing.
void NotePlaceholder(const MapBuild& build, int cell, const TileOutcome& outcome, const TileReply& reply) {
  switch (outcome.failure) {
    case TileFailure::kNone:
      if (outcome.shown) build.Placeholders().Shown(cell);
      return;
    case TileFailure::kZoomOutOfRange:
    case TileFailure::kOutsideWorld:
    case TileFailure::kStopped:
      return;
    default:
      build.Placeholders().Failed(
          cell, reply.original ? reply.original->cell : CellFailure{CellFailureKind::kTransfer, 0, outcome.reason});
  }
}

}  // namespace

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

TileOutcome FetchTile(const MapBuild& build, int32_t TileX, int32_t TileY, int cell) {
  TileSettings settings;
  if (!build.Sink().ReadTileSettings(settings)) return TileOutcome{false, TileFailure::kStopped, {}, {}};
  TileSource* source = build.SourceFor(ShownSourceLine(settings), settings);
  if (!source) return TileOutcome{false, TileFailure::kStopped, {}, {}};
  TileReply reply;
  TileOutcome outcome = FetchFromSource(build, settings, *source, TileX, TileY, cell, reply);
  NotePlaceholder(build, cell, outcome, reply);
  return outcome;
}
