#include "map/MapBuild.h"

#include "map/MapSink.h"

MapBuild::MapBuild(MapSink& sink, HttpClient& http, const std::atomic<bool>& stopRequested)
    : sink_(sink), http_(http), stopRequested_(stopRequested) {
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
