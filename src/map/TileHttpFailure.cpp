#include "map/TileHttpFailure.h"

namespace {
bool IsSuccess(long status) { return status >= 200 && status <= 299; }
}  // namespace

TileFailure HttpFailureOf(const HttpResult& result) {
  // A success status whose body was broken off is as good as no answer.
  if (result.status == 0 || IsSuccess(result.status)) return TileFailure::kUnreachable;
  // 304 is no redirect: it answers a conditional request, and one that was not asked is an error.
  if (result.status >= 300 && result.status <= 399 && result.status != 304) return TileFailure::kRedirect;
  return TileFailure::kHttpStatus;
}
