#include "map/TileSource.h"

#include "common/Cp1251.h"
#include "common/Text.h"
#include "map/TilePicture.h"

std::string SourceReason(const std::string& sourceName, const std::string& why) {
  return Ru("Источник «") + sourceName + Ru("»: ") + ContinuedSentence(why);
}

CellFailure PlainFailure(const std::string& reason) { return CellFailure{CellFailureKind::kTransfer, 0, reason, {}}; }

TileReply FailedReply(TileFailure failure, const std::string& sourceName, CellFailure why) {
  TileReply reply;
  reply.failure = failure;
  reply.reason = SourceReason(sourceName, FailureWhy(why));
  why.source = sourceName;
  reply.why = std::move(why);
  return reply;
}

TileReply FetchPicture(TileSource& source, int32_t x, int32_t y, int32_t level, const TileFetchHooks& hooks,
                       QImage& picture) {
  TileReply reply = source.Fetch(x, y, level, hooks);
  if (!reply.Ok() || reply.leaveCell) return reply;
  QImage decoded = reply.decoded;
  if (decoded.isNull() && !DecodePicture(reply.bytes, decoded)) {
    TileReply failed = FailedReply(TileFailure::kNotAPicture, source.DisplayName(),
                                   CellFailure{CellFailureKind::kNotAPicture, 0, Ru(kPictureRule), {}});
    failed.trafficBytes = reply.trafficBytes;
    failed.asked = reply.asked;
    return failed;
  }
  picture = std::move(decoded);
  return reply;
}
