/*
 * Serves a map cell from the cache or the server, stopping at the first step that settles the
 * reply. Fetch turns the cell into a template address, looks it up in the cache and, unless a
 * fresh picture can be read, sends one GET. Answered then sorts the result into a renewed cached
 * copy, a new picture or a failure. The CachedTile from that single lookup travels through these
 * steps, because its state decides both whether the request is conditional and whether an old
 * picture may stand in.
 */
#include "map/TemplateTileSource.h"

#include <chrono>

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "map/TileFreshness.h"
#include "map/TileHttpFailure.h"
#include "map/TileStore.h"

namespace {
constexpr long kNotModified = 304;
}  // namespace

// The cache is built from entry_ and settings_, not from the moved-from parameters, so both
// members must stay declared before cache_.
TemplateTileSource::TemplateTileSource(TileSourceEntry entry, TemplateSourceSettings settings)
    : entry_(std::move(entry)),
      settings_(std::move(settings)),
      cache_(settings_.cacheRoot, TemplateCacheName(entry_.address), OldTemplateCacheName(entry_.address)) {}

int64_t TemplateTileSource::Now() const {
  if (settings_.now) return settings_.now();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

TileReply TemplateTileSource::Failed(TileFailure failure, CellFailure why) const {
  return FailedReply(failure, DisplayName(), std::move(why));
}

TileReply TemplateTileSource::Failed(TileFailure failure, const std::string& reason) const {
  return Failed(failure, PlainFailure(reason));
}

HttpRequest TemplateTileSource::RequestFor(const TemplateTile& tile, const CachedTile& cached) const {
  const TileConnection& c = settings_.connection;
  HttpRequest request{ExpandTileTemplate(entry_.address, tile), c.proxyHost, c.proxyPort, c.userAgent, {}};
  // Without a stale copy the request stays unconditional, as a 304 would leave nothing to show.
  if (cached.state == TileState::kStale) request.headers = ConditionalHeaders(cached.validators);
  return request;
}

TileReply TemplateTileSource::StaleOr(const TemplateTile& tile, const CachedTile& cached, TileReply failure) const {
  if (cached.state != TileState::kStale) return failure;
  TileReply reply;
  reply.bytes = cache_.ReadPicture(tile, cached);
  // An old copy that cannot be read leaves the original failure standing.
  if (reply.bytes.empty()) return failure;
  reply.origin = TileOrigin::kStaleCache;
  // A rejected body was still transferred: if 5000 bytes turn out to be no picture, 5000 are
  // counted although the cache supplies the tile.
  reply.trafficBytes = failure.trafficBytes;
  reply.cachedAt = cached.validators.received;
  //: %1 is why the server gave no tile; %2 the date of the cached copy
  const std::string shown = reply.cachedAt > 0
                                ? WithArgs(TrCp("TileSource", "%1; показан снимок из кэша от %2"),
                                           {FailureWhy(failure.why), LocalDateTimeText(reply.cachedAt)})
                                : WithArgs(TrCp("TileSource", "%1; показан снимок из кэша"), {FailureWhy(failure.why)});
  reply.reason = SourceReason(DisplayName(), shown);
  // Moved only here, since the text above is still built from it.
  reply.why = std::move(failure.why);
  return reply;
}

TileReply TemplateTileSource::Revalidated(const TemplateTile& tile, CachedTile cached, const HttpResult& result) const {
  // A 304 may bring new validators; those it leaves out stay as they were.
  const std::string etag = result.Header("etag");
  const std::string lastModified = result.Header("last-modified");
  if (!etag.empty()) cached.validators.etag = etag;
  if (!lastModified.empty()) cached.validators.lastModified = lastModified;
  cached.validators.freshUntil = FreshUntil(result.headers, Now());
  cached.validators.received = Now();
  TileReply reply;
  // Read before Renew, so that an unreadable file is not marked fresh for later lookups.
  reply.bytes = cache_.ReadPicture(tile, cached);
  if (reply.bytes.empty()) return Failed(TileFailure::kUnreachable, TrCp("TileSource", "снимок из кэша не читается"));
  cache_.Renew(tile, cached);
  reply.origin = TileOrigin::kFreshCache;
  return reply;
}

TileReply TemplateTileSource::Downloaded(const TemplateTile& tile, const HttpResult& result) const {
  TileReply reply;
  reply.trafficBytes = static_cast<int64_t>(result.body.size());
  // Only a whole picture goes into the cache, where every later build would take it for the tile.
  if (!DecodePicture(result.body, reply.decoded)) {
    TileReply failed = Failed(TileFailure::kNotAPicture,
                              CellFailure{CellFailureKind::kNotAPicture, result.status, PictureRuleText(), {}});
    // Failed builds a new reply, which knows nothing of the bytes received.
    failed.trafficBytes = reply.trafficBytes;
    return failed;
  }
  const TileValidators validators{result.Header("etag"), result.Header("last-modified"),
                                  FreshUntil(result.headers, Now()), Now()};
  int error = 0;
  if (!cache_.Store(tile, result.body, DetectPictureFormat(result.body), validators, &error)) {
    // Shown all the same: a full disk must not hide the map.
    reply.uncached = true;
    reply.reason = SourceReason(DisplayName(), CacheWriteFailureText(error));
  }
  reply.bytes = result.body;
  reply.origin = TileOrigin::kNetwork;
  return reply;
}

TileReply TemplateTileSource::Fetch(int32_t x, int32_t y, int32_t level, const TileFetchHooks& hooks) {
  if (!entry_.Usable()) return Failed(TileFailure::kUnusableSource, entry_.reason);
  TemplateTile tile;
  // Both refusals come before cache and network are touched, and NotePlaceholder does not count
  // them as failed cells.
  switch (ToTemplateTile(x, y, level, entry_.zoom, tile)) {
    case TileAddressFailure::kNone:
      break;
    case TileAddressFailure::kZoomOutOfRange:
      return Failed(TileFailure::kZoomOutOfRange,
                    WithArgs(TrCp("TileSource", "нет снимков масштаба %1"), {std::to_string(level)}));
    case TileAddressFailure::kOutsideWorld:
      return Failed(TileFailure::kOutsideWorld, TrCp("TileSource", "клетка за краем карты"));
  }
  CachedTile cached = cache_.Look(tile, Now());
  if (cached.state == TileState::kFresh) {
    TileReply reply;
    reply.bytes = cache_.ReadPicture(tile, cached);
    reply.origin = TileOrigin::kFreshCache;
    if (!reply.bytes.empty()) return reply;
    // Drops the validators too: a 304 would only confirm the picture that has just proved
    // unreadable.
    cached = CachedTile{};
  }
  // Checked after the lookup, so fresh tiles are served even with no client.
  if (!settings_.connection.http) return Failed(TileFailure::kUnreachable, TrCp("TileSource", "нет HTTP-клиента"));
  if (hooks.beforeRequest && !hooks.beforeRequest())
    return Failed(TileFailure::kStopped, TrCp("TileSource", "остановлено"));
  const HttpResult result = settings_.connection.http->Get(RequestFor(tile, cached), hooks.progress);
  TileReply reply = Answered(tile, cached, result, hooks);
  // Set for failures as well; ShowFetchedTile clears the transfer progress on the strength of it.
  reply.asked = true;
  return reply;
}

TileReply TemplateTileSource::Answered(const TemplateTile& tile, const CachedTile& cached, const HttpResult& result,
                                       const TileFetchHooks& hooks) const {
  // Tested before the status, so a stopped transfer is neither blamed on the server nor covered by
  // a stale copy. Even a complete body is dropped, but its bytes count.
  if (hooks.stopRequested && hooks.stopRequested->load()) {
    TileReply stopped = Failed(TileFailure::kStopped, TrCp("TileSource", "остановлено"));
    stopped.trafficBytes = static_cast<int64_t>(result.body.size());
    return stopped;
  }
  // Needs no StaleOr: it fails when the very copy StaleOr would read is unreadable.
  if (result.status == kNotModified && cached.state == TileState::kStale) return Revalidated(tile, cached, result);
  if (result.ok) {
    TileReply reply = Downloaded(tile, result);
    // A successful status with a body that is no picture, such as an HTML page, also falls back on
    // the stale copy.
    return reply.Ok() ? reply : StaleOr(tile, cached, reply);
  }
  // Changes the kind of failure: a refused connection becomes kProxyRefused with a proxy host set,
  // kNoConnection without one.
  const bool viaProxy = !settings_.connection.proxyHost.empty();
  return StaleOr(tile, cached, Failed(HttpFailureOf(result), CellFailureOf(result, viaProxy)));
}
