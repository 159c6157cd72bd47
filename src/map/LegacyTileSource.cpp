#include "map/LegacyTileSource.h"

#include "common/Cp1251.h"
#include "common/Tr.h"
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
  // The failures of these forms name no source on the status line, as they never have.
  auto fail = [&](TileFailure failure, CellFailure why) {
    TileReply reply = FailedReply(failure, DisplayName(), std::move(why));
    reply.why.source.clear();
    return reply;
  };
  if (hooks.beforeRequest && !hooks.beforeRequest())
    return fail(TileFailure::kStopped, PlainFailure(TrCp("TileSource", "остановлено")));
  // Switched for the rest of the run, as every tile download of these forms has always done.
  http_.SetUserAgent(kTileUserAgent);
  const HttpResult result = http_.Get(Url(x, y, level), proxyHost_, proxyPort_, hooks.progress);
  if (!result.ok) {
    TileReply reply = fail(HttpFailureOf(result), CellFailureOf(result, !proxyHost_.empty()));
    reply.asked = true;
    // What the user did is no fault to count.
    if (!hooks.Stopped()) reply.originalReason = result.reason;
    return reply;
  }
  if (hooks.Stopped() || hooks.Superseded()) {
    TileReply stopped = fail(TileFailure::kStopped, PlainFailure(TrCp("TileSource", "остановлено")));
    stopped.asked = true;
    stopped.trafficBytes = static_cast<int64_t>(result.body.size());
    return stopped;
  }
  TileReply reply;
  reply.asked = true;
  reply.trafficBytes = static_cast<int64_t>(result.body.size());
  // A body that is not a picture of the layer's kind (an error page sent with
  // a success status, a cut-off picture) never goes into the cache, where it
  // would be taken for the tile on every later build.
  if (!Decode(result.body, reply.decoded)) {
    TileReply refused =
        fail(TileFailure::kNotAPicture, CellFailure{CellFailureKind::kNotAPicture, result.status, {}, {}});
    refused.reason = SourceReason(DisplayName(), TrCp("TileSource", "снимок не читается"));
    refused.asked = true;
    refused.trafficBytes = reply.trafficBytes;
    refused.originalReason = TrCp("TileSource", "снимок не читается");
    return refused;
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
