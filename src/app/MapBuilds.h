#pragma once
// The map builds of the run: each on a thread of its own, the newest one
// current. A build started later supersedes the earlier ones, which then
// change nothing and stop at their next check; «Стоп» ends the current one;
// at the end of the run every build is stopped and joined.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/Workers.h"

class AddressService;
class HttpClient;
class MapSink;

class MapBuilds {
 public:
  MapBuilds(std::shared_ptr<HttpClient> http, std::shared_ptr<AddressService> geocoder);
  // Stops and joins every build.
  ~MapBuilds();
  MapBuilds(const MapBuilds&) = delete;
  MapBuilds& operator=(const MapBuilds&) = delete;

  // The next build's number: from now on every older build is superseded.
  uint64_t Begin();
  // Any thread: true while no newer build has begun and the builds were not ended.
  bool IsCurrent(uint64_t number) const;
  // Runs a build against sink on a thread of its own. The sink's Begin must not take a
  // number of its own: it was taken by Begin() above.
  void Run(std::unique_ptr<MapSink> sink);
  // «Стоп»: the current build ends at its next check and its transfer is broken off.
  void Stop();
  // Supersedes every build, breaks off their transfers, and starts none any more.
  void EndAll();
  // Waits until every build has ended; false when the limit passed first.
  bool Join(std::chrono::milliseconds limit = std::chrono::milliseconds(-1));
  // True when no build runs.
  bool Idle() const { return inFlight_.load() == 0; }

  HttpClient& Http() const { return *http_; }
  // GUI thread: the address service of the builds started from now on; a
  // build already running keeps the one it began with.
  void SetGeocoder(std::shared_ptr<AddressService> geocoder) { geocoder_ = std::move(geocoder); }
  // Pause before a build draws its final marker; benchmarks set it to zero.
  void SetMarkerPause(std::chrono::milliseconds pause) { markerPause_ = pause; }

 private:
  std::shared_ptr<HttpClient> http_;
  std::shared_ptr<AddressService> geocoder_;
  std::atomic<uint64_t> generation_{0};
  std::atomic<bool> ended_{false};
  std::atomic<bool> stopRequested_{false};
  std::atomic<int> inFlight_{0};
  std::chrono::milliseconds markerPause_{50};
  Workers threads_;
};
