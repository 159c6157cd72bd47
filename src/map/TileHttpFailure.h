#pragma once
// What a failed tile request means for the build, for every source that asks
// over HTTP; its words for the user come from CellFailureOf (TileCellFailure.h).
#include "map/HttpClient.h"
#include "map/TileSource.h"

// kUnreachable without a status or a whole body, kRedirect for 3xx but 304, kHttpStatus for the rest.
TileFailure HttpFailureOf(const HttpResult& result);
