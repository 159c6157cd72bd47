#pragma once
// A source whose tiles are addressed by a URL template, kept to the tile policy
// of public services (TilePolicy.h): its own cache folder with validators and
// freshness, conditional requests for stale tiles, and a stale tile rather than
// none while its server cannot give a new one. Fresh tiles are never asked for
// again, so the cache is always used, whatever the setting for the original forms.
//
// Safe to use from several threads: the cache files are replaced whole and the
// HTTP client serialises requests.
#include <cstdint>
#include <functional>
#include <string>

#include "map/TemplateTileCache.h"
#include "map/TilePolicy.h"
#include "map/TileSource.h"
#include "map/TileSourceLine.h"

struct TemplateSourceSettings {
  TileConnection connection;
  std::string cacheRoot = "sat";  // the cache folder; the source's folder goes below its "src"
  std::function<int64_t()> now;   // Unix seconds; the system clock when empty
};

class TemplateTileSource : public TileSource {
 public:
  TemplateTileSource(TileSourceEntry entry, TemplateSourceSettings settings);

  TileReply Fetch(int32_t x, int32_t y, int32_t level, const TileFetchHooks& hooks) override;
  std::string DisplayName() const override { return SourceDisplayName(entry_); }
  std::string Attribution() const override { return entry_.attribution; }

  const TemplateTileCache& Cache() const { return cache_; }

 private:
  int64_t Now() const;
  TileReply Failed(TileFailure failure, CellFailure why) const;
  TileReply Failed(TileFailure failure, const std::string& reason) const;
  HttpRequest RequestFor(const TemplateTile& tile, const CachedTile& cached) const;
  TileReply Revalidated(const TemplateTile& tile, CachedTile cached, const HttpResult& result) const;
  TileReply Downloaded(const TemplateTile& tile, const HttpResult& result) const;
  // What the server's reply makes of the tile.
  TileReply Answered(const TemplateTile& tile, const CachedTile& cached, const HttpResult& result,
                     const TileFetchHooks& hooks) const;
  // The stale tile instead of a failure, when there is one.
  TileReply StaleOr(const TemplateTile& tile, const CachedTile& cached, TileReply failure) const;

  TileSourceEntry entry_;
  TemplateSourceSettings settings_;
  TemplateTileCache cache_;
};
