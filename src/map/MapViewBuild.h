#pragma once
// The 3 x 3 map view around the position the window holds: background,
// address, centre tile with a first marker, the nine cells, the final marker on
// the overlay. Every setting is read and every change made through the sink.
#include <atomic>
#include <chrono>

class HttpClient;
class MapSink;

// One build, run on the calling worker thread; returns when the build has
// finished, was stopped (stopRequested, which it clears first) or was
// superseded by a newer build. Not for the GUI thread: the window's sink waits
// on it. markerPause goes before the final marker.
void BuildMapView(MapSink& sink, HttpClient& http, std::atomic<bool>& stopRequested,
                  std::chrono::milliseconds markerPause);
