#include "map/TileFetch.h"

#include "map/MapBuild.h"
#include "map/MapSink.h"
#include "map/TileDecoder.h"
#include "map/TileRequest.h"
#include "map/TileStore.h"

// Failures that will recur on every tile of the source until the user changes
// the line, the file or the server: worth the message line.
bool IsSourceFault(TileFailure failure) {
  return failure == TileFailure::kUnusableSource || failure == TileFailure::kFileUnusable ||
         failure == TileFailure::kNotAPicture || failure == TileFailure::kRedirect;
}

namespace {

constexpr int kCellSide = 256;

// The original forms' failures are no source's fault: the window counts
// those in its own words at the end of the build.
bool IsSourceFault(const TileReply& reply) { return !reply.originalReason && IsSourceFault(reply.failure); }

// A source of 512-pixel tiles covers a cell with each: the whole picture
// goes into the cell, not a quarter of it.
QImage ForCell(const QImage& picture) {
  if (picture.width() <= kCellSide && picture.height() <= kCellSide) return picture;
  return picture.scaled(kCellSide, kCellSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
      build.Placeholders().Failed(cell, reply.why);
  }
}

// What the cell adds to the build's note: a source that gives nothing, a
// tile the cache could not keep, an old copy standing in for a new one.
void NoteFindings(const MapBuild& build, const TileOutcome& outcome, const TileReply& reply) {
  MapBuildNote& note = build.Note();
  if (IsSourceFault(reply)) note.NoteSourceFault(reply.why);
  if (!outcome.shown) return;
  if (reply.uncached) note.NoteUncached(reply.reason);
  if (reply.origin == TileOrigin::kStaleCache) note.NoteStale(reply.cachedAt, reply.why);
}

}  // namespace

// The result refers into settings, so it must not outlive that object; FetchTile keeps its copy
// for the whole call.
const std::string& ShownSourceLine(const TileSettings& settings) {
  return settings.satellite ? settings.satelliteServer : settings.mapServer;
}

bool DecodeTileFile(const TileSettings& settings, const std::string& path, QImage& out) {
  // Tested before the layer, because the placeholder is a JPEG and the street map's PNG decoder
  // would refuse it.
  if (path == kPlaceholderTilePath) return DecodeJpegFile(path, out);
  // True does not prove that the tile itself was read: with no cached file, the placeholder is
  // what gets decoded.
  if (settings.satellite) return DecodeJpegFile(CachedTileExists(path) ? path : kPlaceholderTilePath, out);
  return DecodePngFile(path, out);
}

PendingTile StartTile(const MapBuild& build, MapJobs& jobs, int32_t TileX, int32_t TileY, AfterStop afterStop) {
  TileSettings settings;
  if (!build.Sink().ReadTileSettings(settings)) return {};
  TileSource* source = build.SourceFor(ShownSourceLine(settings), settings);
  if (!source) return {};
  TileFetchHooks hooks;
  hooks.progress = build.TransferProgress();
  hooks.stopRequested = &build.StopRequested();
  hooks.beforeRequest = [&build, afterStop] {
    return afterStop == AfterStop::kAsk ? build.Current() : !build.Stopped();
  };
  hooks.superseded = [&build] { return !build.Current(); };
  const int32_t level = build.Level();
  return jobs.Start<FetchedTile>([source, hooks = std::move(hooks), settings, TileX, TileY, level] {
    FetchedTile tile;
    tile.settings = settings;
    tile.reply = FetchPicture(*source, TileX, TileY, level, hooks, tile.picture);
    tile.picture = ForCell(tile.picture);
    return tile;
  });
}

void CountFetchedTile(const MapBuild& build, const FetchedTile& tile) {
  if (tile.reply.trafficBytes > 0) build.Sink().AddTraffic(tile.reply.trafficBytes);
}

TileOutcome ShowFetchedTile(const MapBuild& build, const FetchedTile& tile, int cell) {
  MapSink& sink = build.Sink();
  const TileReply& reply = tile.reply;
  TileOutcome outcome;
  outcome.failure = reply.failure;
  outcome.reason = reply.originalReason ? *reply.originalReason : reply.reason;
  if (IsSourceFault(reply)) outcome.note = reply.reason;
  // The transfer as the window's bar shows it: from nothing to full once the body is taken.
  if (reply.asked && !sink.ClearTransferProgress()) {
    CountFetchedTile(build, tile);
    outcome.failure = TileFailure::kStopped;
    return outcome;
  }
  CountFetchedTile(build, tile);
  if (!reply.Ok()) {
    build.ShowPlaceholder(tile.settings, cell);
  } else {
    if (reply.uncached) outcome.note = reply.reason;
    if (reply.origin == TileOrigin::kNetwork) sink.FillTransferProgress();
    if (reply.leaveCell) {
      // A cached file of the original forms that does not decode leaves the
      // cell as it was, and counts as shown, as it always has.
      outcome.shown = true;
    } else {
      outcome.shown = cell >= 1 && cell <= 9 && sink.ShowTile(cell, tile.picture);
    }
  }
  NotePlaceholder(build, cell, outcome, reply);
  NoteFindings(build, outcome, reply);
  return outcome;
}
