#include "map/MapBuild.h"

#include "map/AddressService.h"
#include "map/MapSink.h"
#include "map/TileFetch.h"
#include "map/TilePolicy.h"
#include "map/TileRequest.h"
#include "map/TileSourceFactory.h"

MapBuild::MapBuild(MapSink& sink, HttpClient& http, const std::atomic<bool>& stopRequested)
    : sink_(sink), http_(http), stopRequested_(stopRequested), addressDeadline_(kAddressDeadline) {
  sink_.Begin();
  // The superseded build may be waiting on a slow server; it must not hold
  // this one up. Between its transfers this breaks nothing.
  http_.Disconnect();
}

bool MapBuild::Current() const { return sink_.Current(); }

bool MapBuild::Stopped() const { return stopRequested_.load() || !Current(); }

HttpClient::Progress MapBuild::TransferProgress() const {
  MapSink* sink = &sink_;
  return [sink](int64_t bytes) { sink->PostTransferProgress(bytes); };
}

TileSource* MapBuild::SourceFor(const std::string& line, const TileSettings& settings) const {
  const std::string key = line + '\n' + settings.proxyHost + ':' + std::to_string(settings.proxyPort) + '\n' +
                          settings.tileContact + '\n' + (settings.satellite ? 's' : '-') +
                          (settings.streetMapKey ? 'm' : '-') + (settings.useCache ? 'c' : '-') +
                          std::to_string(settings.satelliteVersion) + '\n' + settings.mapVersion;
  std::unique_ptr<TileSource>& source = sources_[key];
  if (!source) {
    TileSourceContext context;
    context.connection =
        TileConnection{&http_, settings.proxyHost, settings.proxyPort, TileUserAgent(settings.tileContact)};
    context.legacyForm = LegacyRequestForm{settings.satellite, settings.satelliteVersion, settings.mapVersion,
                                           settings.streetMapKey, settings.useCache};
    source = MakeTileSource(line, context);
  }
  return source.get();
}

void MapBuild::ShowPlaceholder(const TileSettings& settings, int cell) const {
  if (cell < 1 || cell > 9) return;
  if (!placeholder_) {
    QImage picture;
    placeholder_ = DecodeTileFile(settings, kPlaceholderTilePath, picture) ? picture : QImage();
  }
  if (!placeholder_->isNull()) sink_.ShowTile(cell, *placeholder_);
}
