/*
 * Words a tile source's failures for the user and turns its replies into pictures. FetchPicture
 * asks the source, decodes what came and, when that fails, swaps the reply for one from
 * FailedReply, whose reason SourceReason words.
 */
#include "map/TileSource.h"

#include "common/Cp1251.h"
#include "common/Text.h"
#include "common/Tr.h"
#include "map/TilePicture.h"

std::string SourceReason(const std::string& sourceName, const std::string& why) {
  //: %1 is the tile source's name, %2 what went wrong, in lower case
  return WithArgs(TrCp("TileSource", "Источник «%1»: %2"), {sourceName, ContinuedSentence(why)});
}

std::string PictureRuleText() { return TrCp("TileSource", "нужен JPEG или PNG до 4096 x 4096"); }

CellFailure PlainFailure(const std::string& reason) { return CellFailure{CellFailureKind::kTransfer, 0, reason, {}}; }

TileReply FailedReply(TileFailure failure, const std::string& sourceName, CellFailure why) {
  TileReply reply;
  reply.failure = failure;
  // Reads why, so it must stay ahead of the move below.
  reply.reason = SourceReason(sourceName, FailureWhy(why));
  why.source = sourceName;
  reply.why = std::move(why);
  return reply;
}

TileReply FetchPicture(TileSource& source, int32_t x, int32_t y, int32_t level, const TileFetchHooks& hooks,
                       QImage& picture) {
  TileReply reply = source.Fetch(x, y, level, hooks);
  // picture stays untouched on this return and on a failed decode.
  if (!reply.Ok() || reply.leaveCell) return reply;
  QImage decoded = reply.decoded;
  // Bytes are decoded only when the source brought no decoded picture.
  if (decoded.isNull() && !DecodePicture(reply.bytes, decoded)) {
    TileReply failed = FailedReply(TileFailure::kNotAPicture, source.DisplayName(),
                                   CellFailure{CellFailureKind::kNotAPicture, 0, PictureRuleText(), {}});
    // Carried over because an undecodable body still counts as traffic.
    failed.trafficBytes = reply.trafficBytes;
    failed.asked = reply.asked;
    return failed;
  }
  picture = std::move(decoded);
  return reply;
}
