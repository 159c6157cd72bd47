/*
 * Runs map builds on worker threads and tells them by number which one still counts. A number from
 * Begin stays current until the next Begin or EndAll moves the generation on. Stop and EndAll set
 * a flag first and then disconnect the shared HTTP client, so a build whose transfer breaks off
 * finds the flag already set.
 */
#include "app/MapBuilds.h"

#include "map/HttpClient.h"
#include "map/MapSink.h"
#include "map/MapViewBuild.h"
#include "map/NominatimGeocoder.h"

MapBuilds::MapBuilds(std::shared_ptr<HttpClient> http, std::shared_ptr<AddressService> geocoder)
    : http_(std::move(http)), geocoder_(std::move(geocoder)) {}

MapBuilds::~MapBuilds() {
  EndAll();
  Join();
}

// fetch_add gives the value before the addition, so the first build gets 0 + 1 = 1.
uint64_t MapBuilds::Begin() { return generation_.fetch_add(1) + 1; }

bool MapBuilds::IsCurrent(uint64_t number) const { return !ended_.load() && generation_.load() == number; }

void MapBuilds::Run(std::unique_ptr<MapSink> sink) {
  if (ended_) return;
  // Counted before the thread starts, so Idle cannot report true while a build is about to run; a
  // failed start takes the count back.
  ++inFlight_;
  const std::chrono::milliseconds pause = markerPause_;
  const bool started = threads_.Start([this, sink = std::shared_ptr<MapSink>(std::move(sink)), pause,
                                       geocoder = geocoder_] {
    if (!ended_) BuildMapView(*sink, *http_, stopRequested_, pause, geocoder.get());
    --inFlight_;
  });
  // No thread to be had: the click does nothing, as a busy system would.
  if (!started) --inFlight_;
}

void MapBuilds::Stop() {
  stopRequested_ = true;
  http_->Disconnect();
}

void MapBuilds::EndAll() {
  ended_ = true;
  generation_.fetch_add(1);
  http_->Disconnect();
}

bool MapBuilds::Join(std::chrono::milliseconds limit) { return threads_.Join(limit); }
