#pragma once
// Trying one list line before it is kept: one tile of the view asked for
// through the very source a map build would make of the line, under the same
// tile policy (user agent, cache, validators) and the same decoding. Runs on
// the calling thread and blocks for the request: call it from a worker.
#include <QImage>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "map/TileSource.h"

class HttpClient;

struct SourceCheckInputs {
  std::string line;  // the list line, cp1251
  // The list the line is of: a line in the original form asks in that
  // layer's form and its picture is decoded as that layer's (JPEG, PNG).
  bool satelliteLayer = false;
  int32_t satelliteVersion = 0;
  std::string mapVersion;
  std::shared_ptr<HttpClient> http;  // the program's client; kept for the length of the check
  std::string proxyHost;             // empty: direct connection
  int proxyPort = 0;
  std::string tileContact;        // for the user agent of template sources
  std::string cacheRoot = "sat";  // template sources keep their tiles below it, as in a build
  // The tile asked for, in Plover's numbers (level 1..20).
  int32_t x = 0;
  int32_t y = 0;
  int32_t level = 18;
};

struct SourceCheckResult {
  bool ok = false;  // the source gave the picture itself (not a stale stand-in)
  QImage picture;   // what came, also a stale cached tile shown instead
  TileFailure failure = TileFailure::kNone;
  TileOrigin origin = TileOrigin::kNone;
  int64_t trafficBytes = 0;  // for the traffic counter
  std::string text;          // cp1251: what the user reads, one or two sentences
};

// The tile at the centre of the view of (latitude, longitude) at level: the
// one a build shows in cell 5.
void CentreTileOf(double latitude, double longitude, int32_t level, int32_t& x, int32_t& y);

// stop, when given and set, drops a reply that arrives after it.
SourceCheckResult CheckTileSource(const SourceCheckInputs& inputs, const std::atomic<bool>* stop = nullptr);
