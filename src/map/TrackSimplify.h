#pragma once
// Thinning a run of track points to what a screen can show: Douglas-Peucker
// with the distance of a point to the segment (not to its line), so a track
// that runs out and comes back the same way keeps the point where it turned.
#include <cstdint>
#include <vector>

// Keeps first, last and every point of xs/ys[first..last] that lies farther
// than tolerance from the line through the points kept around it; their
// indices go to out in order. Works with a stack of its own: a run of any
// length costs no recursion.
void SimplifyRun(const int64_t* xs, const int32_t* ys, uint32_t first, uint32_t last, double tolerance,
                 std::vector<uint32_t>& out);

// The distance from (px, py) to the segment (ax, ay)-(bx, by); to the point when the segment has no length.
double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by);
