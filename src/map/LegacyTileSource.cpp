/*
 * Builds a tile's request address in the satellite or the street-map form, downloads it through an
 * HTTP client owned elsewhere, and turns the result into either the tile's bytes or a failure with
 * its reason.
 */
#include "map/LegacyTileSource.h"

#include "common/Cp1251.h"
#include "map/TileGeometry.h"
#include "map/TileHttpFailure.h"
#include "map/TileRequest.h"

LegacyTileSource::LegacyTileSource(std::string prefix, LegacyRequestForm form, HttpClient& http, std::string proxyHost,
                                   int proxyPort)
    : prefix_(std::move(prefix)),
      form_(std::move(form)),
      http_(http),
      proxyHost_(std::move(proxyHost)),
      proxyPort_(proxyPort) {}

std::string LegacyTileSource::Url(int32_t x, int32_t y, int32_t level) const {
  if (form_.satellite) return SatelliteTileUrl(prefix_, form_.satelliteVersion, TileKey(x, y, level, false));
  return StreetMapTileUrl(prefix_, form_.mapVersion, x, y, level);
}

TileReply LegacyTileSource::Fetch(int32_t x, int32_t y, int32_t level, const TileFetchHooks& hooks) {
  // Switched for the rest of the run, as every tile download of these forms has always done.
  http_.SetUserAgent(kTileUserAgent);
  const HttpResult result = http_.Get(Url(x, y, level), proxyHost_, proxyPort_, hooks.progress);
  TileReply reply;
  // Counted before the outcome is looked at, so a failed or stopped transfer still reports what
  // arrived.
  reply.trafficBytes = static_cast<int64_t>(result.body.size());
  // A failed transfer keeps its own reason even when a stop was requested; after a good one, a
  // stop discards the body.
  if (!result.ok) {
    reply.failure = HttpFailureOf(result);
    reply.reason = SourceReason(DisplayName(), HttpFailureText(result));
  } else if (hooks.stopRequested && hooks.stopRequested->load()) {
    reply.failure = TileFailure::kStopped;
    reply.reason = SourceReason(DisplayName(), Ru("остановлено"));
  } else {
    reply.bytes = result.body;
    reply.origin = TileOrigin::kNetwork;
  }
  return reply;
}
