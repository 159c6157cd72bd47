#pragma once
// The 3 x 3 map view around the position the window holds: background,
// address, centre tile with a first marker, the nine cells, the final marker on
// the overlay. Every setting is read and every change made through the sink.
#include <array>
#include <atomic>
#include <chrono>

#include "map/TileFetch.h"

class AddressService;
class HttpClient;
class MapSink;

// What became of each cell (index 1..9; 0 is unused) of one build: a cell
// never reached keeps an outcome that is not shown and says nothing.
struct MapViewOutcome {
  std::array<TileOutcome, 10> cells;
};

// One build, run on the calling worker thread; returns when the build has
// finished, was stopped (stopRequested, which it clears first) or was
// superseded by a newer build. Not for the GUI thread: the window's sink waits
// on it. markerPause goes before the final marker. A geocoder, when given,
// names the place instead of the original address form.
MapViewOutcome BuildMapView(MapSink& sink, HttpClient& http, std::atomic<bool>& stopRequested,
                            std::chrono::milliseconds markerPause, AddressService* geocoder = nullptr);
