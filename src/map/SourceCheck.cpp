#include "map/SourceCheck.h"

#include "common/Cp1251.h"
#include "map/TileGeometry.h"
#include "map/HttpClient.h"
#include "map/TileDecoder.h"
#include "map/TileGeometry.h"
#include "map/TilePicture.h"
#include "map/TilePolicy.h"
#include "map/TileSourceFactory.h"
#include "map/TileSourceLine.h"

namespace {

std::string Where(const SourceCheckInputs& in) {
  return Ru("масштаб ") + std::to_string(in.level) + Ru(", клетка ") + std::to_string(in.x) + ", " +
         std::to_string(in.y);
}

std::string OriginText(TileOrigin origin) {
  switch (origin) {
    case TileOrigin::kNetwork:
      return Ru("с сервера");
    case TileOrigin::kFreshCache:
      return Ru("из кэша: снимок ещё свежий, сервер не спрашивался");
    case TileOrigin::kStaleCache:
      return Ru("из кэша");
    case TileOrigin::kFile:
      return Ru("из файла");
    case TileOrigin::kNone:
      break;
  }
  return {};
}

// A line in the original form is decoded as its layer is in a build: the
// satellite layer as JPEG, the street layer as PNG.
bool DecodeAsBuilt(const SourceCheckInputs& in, bool originalForm, const TileReply& reply, QImage& picture) {
  if (!originalForm) {
    if (!reply.decoded.isNull()) {
      picture = reply.decoded;
      return true;
    }
    return DecodePicture(reply.bytes, picture);
  }
  return in.satelliteLayer ? DecodeJpeg(reply.bytes, picture) : DecodePng(reply.bytes, picture);
}

}  // namespace

void CentreTileOf(double latitude, double longitude, int32_t level, int32_t& x, int32_t& y) {
  MapOrigin origin;
  const TilePosition p = LatLonToTile(level, latitude, longitude, origin);
  x = p.TileX;
  y = p.TileY;
}

SourceCheckResult CheckTileSource(const SourceCheckInputs& in, const std::atomic<bool>* stop) {
  SourceCheckResult result;
  const TileSourceEntry entry = ParseTileSourceLine(in.line);
  if (!entry.Usable()) {
    result.failure = TileFailure::kUnusableSource;
    result.text = SourceReason(SourceDisplayName(entry), entry.reason) + ".";
    return result;
  }
  TileSourceContext context;
  context.connection = {in.http.get(), in.proxyHost, in.proxyPort, TileUserAgent(in.tileContact)};
  context.legacyForm = {in.satelliteLayer, in.satelliteVersion, in.mapVersion};
  context.cacheRoot = in.cacheRoot;
  const std::unique_ptr<TileSource> source = MakeTileSource(in.line, context);
  if (!source) {
    result.failure = TileFailure::kUnreachable;
    result.text = Ru("Проверка невозможна: нет HTTP-клиента.");
    return result;
  }
  TileFetchHooks hooks;
  hooks.stopRequested = stop;
  const TileReply reply = source->Fetch(in.x, in.y, in.level, hooks);
  result.trafficBytes = reply.trafficBytes;
  result.failure = reply.failure;
  result.origin = reply.origin;
  if (!reply.Ok()) {
    result.text = reply.reason + ".";
    return result;
  }
  const bool originalForm = entry.kind == TileSourceKind::kLegacyPrefix;
  if (!DecodeAsBuilt(in, originalForm, reply, result.picture)) {
    const char* why = !originalForm        ? "снимок не читается как JPEG или PNG до 4096 x 4096"
                      : in.satelliteLayer ? "снимок не читается как JPEG"
                                          : "снимок не читается как PNG";
    result.failure = TileFailure::kNotAPicture;
    result.origin = TileOrigin::kNone;
    result.text = SourceReason(source->DisplayName(), Ru(why)) + ".";
    return result;
  }
  result.ok = reply.origin != TileOrigin::kStaleCache;
  if (!result.ok) {
    result.text = reply.reason + ".";
    return result;
  }
  result.text = Ru("Снимок получен (") + Where(in) + "), " + OriginText(reply.origin) + ".";
  if (reply.uncached) result.text += " " + reply.reason + ".";
  return result;
}
