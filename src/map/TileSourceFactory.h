#pragma once
// The source a list line names, ready to be asked for tiles.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "map/LegacyTileSource.h"
#include "map/TilePolicy.h"
#include "map/TileSource.h"

struct TileSourceContext {
  // Template sources use all of it; the original forms use the client and the
  // proxy with their own user agent.
  TileConnection connection;
  LegacyRequestForm legacyForm;   // the layer's options and versions, for a prefix line
  std::string cacheRoot = "sat";  // template caches go below its "src"
  std::function<int64_t()> now;   // Unix seconds, for template caches; the system clock when empty
};

// A prefix line needs context.connection.http; without one it gives nullptr.
std::unique_ptr<TileSource> MakeTileSource(const std::string& line, const TileSourceContext& context);
