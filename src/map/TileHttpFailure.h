#pragma once
// What a failed tile request means for the user, for every source that asks over HTTP.
#include <string>

#include "map/HttpClient.h"
#include "map/TileSource.h"

// kUnreachable without a status or a whole body, kRedirect for 3xx but 304, kHttpStatus for the rest.
TileFailure HttpFailureOf(const HttpResult& result);

// The why of the reason, cp1251: "сервер не ответил", "сервер ответил 404", ...
std::string HttpFailureText(const HttpResult& result);
