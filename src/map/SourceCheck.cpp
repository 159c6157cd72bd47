#include "map/SourceCheck.h"

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "map/HttpClient.h"
#include "map/TileDecoder.h"
#include "map/TileGeometry.h"
#include "map/TilePicture.h"
#include "map/TilePolicy.h"
#include "map/TileSourceFactory.h"
#include "map/TileSourceLine.h"

namespace {

std::string OriginText(TileOrigin origin) {
  switch (origin) {
    case TileOrigin::kNetwork:
      return TrCp("SourceCheck", "с сервера");
    case TileOrigin::kFreshCache:
      return TrCp("SourceCheck", "из кэша: снимок ещё свежий, сервер не спрашивался");
    case TileOrigin::kStaleCache:
      return TrCp("SourceCheck", "из кэша");
    case TileOrigin::kFile:
      return TrCp("SourceCheck", "из файла");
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
    result.text = TrCp("SourceCheck", "Проверка невозможна: нет HTTP-клиента.");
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
    const std::string why = !originalForm ? TrCp("SourceCheck", "снимок не читается как JPEG или PNG до 4096 x 4096")
                            : in.satelliteLayer ? TrCp("SourceCheck", "снимок не читается как JPEG")
                                                : TrCp("SourceCheck", "снимок не читается как PNG");
    result.failure = TileFailure::kNotAPicture;
    result.origin = TileOrigin::kNone;
    result.text = SourceReason(source->DisplayName(), why) + ".";
    return result;
  }
  result.ok = reply.origin != TileOrigin::kStaleCache;
  if (!result.ok) {
    result.text = reply.reason + ".";
    return result;
  }
  //: zoom level %1, cell %2, %3; %4 where the tile came from
  result.text =
      WithArgs(TrCp("SourceCheck", "Снимок получен (масштаб %1, клетка %2, %3), %4."),
               {std::to_string(in.level), std::to_string(in.x), std::to_string(in.y), OriginText(reply.origin)});
  if (reply.uncached) result.text += " " + reply.reason + ".";
  return result;
}
