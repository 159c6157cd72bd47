#pragma once
// A tracker's history as a long life of reports would leave it: trips between
// a few places of a city, a report a minute, parked for hours at a time with
// the fix wandering by a few metres. Deterministic for a given seed.
#include <string>
#include <vector>

struct SyntheticPoint {
  double lat, lon;
};

std::vector<SyntheticPoint> SyntheticTrack(size_t count, unsigned seed = 24);
// The history line the window would hold for a point.
std::string SyntheticLine(const SyntheticPoint& p);
