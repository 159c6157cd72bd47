#include "map/TileSource.h"

#include "common/Cp1251.h"
#include "map/TilePicture.h"

std::string SourceReason(const std::string& sourceName, const std::string& why) {
  return Ru("Источник «") + sourceName + Ru("»: ") + why;
}

TileReply FetchPicture(TileSource& source, int32_t x, int32_t y, int32_t level, const TileFetchHooks& hooks,
                       QImage& picture) {
  TileReply reply = source.Fetch(x, y, level, hooks);
  if (!reply.Ok() || reply.leaveCell) return reply;
  QImage decoded = reply.decoded;
  if (decoded.isNull() && !DecodePicture(reply.bytes, decoded)) {
    reply.failure = TileFailure::kNotAPicture;
    reply.reason = SourceReason(source.DisplayName(), Ru("снимок не читается как JPEG или PNG до 4096 x 4096"));
    return reply;
  }
  picture = std::move(decoded);
  return reply;
}
