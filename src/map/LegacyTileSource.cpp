#include "map/LegacyTileSource.h"

#include "common/Cp1251.h"
#include "map/TileDecoder.h"
#include "map/TileGeometry.h"
#include "map/TileHttpFailure.h"
#include "map/TileRequest.h"
#include "map/TileStore.h"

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

std::string LegacyTileSource::CachePath(int32_t x, int32_t y, int32_t level) const {
  return TileCachePath(TileKey(x, y, level, form_.streetMapKey), TileExtension(form_.satellite));
}

bool LegacyTileSource::Decode(const std::string& body, QImage& out) const {
  return form_.satellite ? DecodeJpeg(body, out) : DecodePng(body, out);
}

TileReply LegacyTileSource::Fetch(int32_t x, int32_t y, int32_t level, const TileFetchHooks& hooks) {
  const std::string path = CachePath(x, y, level);
  if (!form_.useCache || !CachedTileExists(path)) return Download(x, y, level, hooks);
  // The cache is consulted by existence alone; a file that does not decode
  // leaves the cell as it was.
  TileReply reply;
  reply.origin = TileOrigin::kFreshCache;
  const bool decoded = form_.satellite ? DecodeJpegFile(path, reply.decoded) : DecodePngFile(path, reply.decoded);
  reply.leaveCell = !decoded;
  return reply;
}

TileReply LegacyTileSource::Download(int32_t x, int32_t y, int32_t level, const TileFetchHooks& hooks) const {
  TileReply reply;
  auto fail = [&](TileFailure failure, const std::string& why) {
    reply.failure = failure;
    reply.reason = SourceReason(DisplayName(), why);
    return reply;
  };
  if (hooks.beforeRequest && !hooks.beforeRequest()) return fail(TileFailure::kStopped, Ru("остановлено"));
  // Switched for the rest of the run, as every tile download of these forms has always done.
  http_.SetUserAgent(kTileUserAgent);
  const HttpResult result = http_.Get(Url(x, y, level), proxyHost_, proxyPort_, hooks.progress);
  reply.asked = true;
  if (!result.ok) {
    fail(HttpFailureOf(result), HttpFailureText(result));
    // What the user did is no fault to count.
    if (!hooks.Stopped())
      reply.original = OriginalFormFailure{CellFailureOf(result, !proxyHost_.empty()), result.reason};
    return reply;
  }
  reply.trafficBytes = static_cast<int64_t>(result.body.size());
  if (hooks.Stopped() || hooks.Superseded()) return fail(TileFailure::kStopped, Ru("остановлено"));
  // A body that is not a picture of the layer's kind (an error page sent with
  // a success status, a cut-off picture) never goes into the cache, where it
  // would be taken for the tile on every later build.
  if (!Decode(result.body, reply.decoded)) {
    fail(TileFailure::kNotAPicture, Ru("снимок не читается"));
    reply.original =
        OriginalFormFailure{CellFailure{CellFailureKind::kNotAPicture, result.status, {}}, Ru("снимок не читается")};
    return reply;
  }
  reply.origin = TileOrigin::kNetwork;
  // A tile that arrived whole is shown even when the cache cannot keep it: a
  // full disk must not hide the map. The window has always said so in these words.
  if (const int error = StoreTile(CachePath(x, y, level), result.body); error != 0) {
    reply.uncached = true;
    reply.reason = CacheWriteFailureText(error);
  }
  reply.bytes = result.body;
  return reply;
}
