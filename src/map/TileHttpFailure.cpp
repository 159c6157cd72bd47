#include "map/TileHttpFailure.h"

#include "common/Cp1251.h"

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

std::string HttpFailureText(const HttpResult& result) {
  // Neither silent nor cut off: the reply was still on its way.
  if (result.failure == HttpFailure::kDeadline) return result.reason;
  const std::string status = std::to_string(result.status);
  switch (HttpFailureOf(result)) {
    case TileFailure::kUnreachable:
      return result.status == 0 ? Ru("сервер не ответил") : Ru("ответ сервера оборвался");
    case TileFailure::kRedirect:
      return Ru("сервер отсылает по другому адресу (ответ ") + status + Ru("), туда Plover не ходит");
    default:
      return Ru("сервер ответил ") + status;
  }
}
