#include "map/TrackSimplify.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

double SquaredDistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  double t = 0;
  if (length2 > 0) t = std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0);
  const double ex = px - (ax + t * dx), ey = py - (ay + t * dy);
  return ex * ex + ey * ey;
}

}  // namespace

double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  return std::sqrt(SquaredDistanceToSegment(px, py, ax, ay, bx, by));
}

void SimplifyRun(const int64_t* xs, const int32_t* ys, uint32_t first, uint32_t last, double tolerance,
                 std::vector<uint32_t>& out) {
  out.push_back(first);
  if (last <= first) return;
  // Coordinates relative to the run's first point keep the arithmetic exact
  // in doubles however far east the unwrapped track has gone.
  const int64_t x0 = xs[first];
  auto X = [&](uint32_t i) { return static_cast<double>(xs[i] - x0); };
  auto Y = [&](uint32_t i) { return static_cast<double>(ys[i]); };
  // Kept points come out in order because the right half of a split waits
  // on the stack below its left half.
  // Squared distances: the farthest point is the same, without a root per point.
  const double limit = tolerance * tolerance;
  std::vector<std::pair<uint32_t, uint32_t>> stack;
  stack.emplace_back(first, last);
  while (!stack.empty()) {
    const auto [a, b] = stack.back();
    stack.pop_back();
    double farthest = -1;
    uint32_t at = a;
    const double ax = X(a), ay = Y(a);
    const double dx = X(b) - ax, dy = Y(b) - ay;
    const double length2 = dx * dx + dy * dy;
    const double inverse = length2 > 0 ? 1 / length2 : 0;
    for (uint32_t i = a + 1; i < b; ++i) {
      // The squared distance to the segment, with what depends on the segment alone taken out of the loop.
      const double px = X(i) - ax, py = Y(i) - ay;
      const double t = std::min(std::max((px * dx + py * dy) * inverse, 0.0), 1.0);
      const double ex = px - t * dx, ey = py - t * dy;
      const double d = ex * ex + ey * ey;
      if (d > farthest) {
        farthest = d;
        at = i;
      }
    }
    if (farthest > limit) {
      stack.emplace_back(at, b);
      // A left half without a point inside keeps its end at once, off the stack.
      if (at - a == 1) {
        out.push_back(at);
      } else {
        stack.emplace_back(a, at);
      }
    } else {
      out.push_back(b);
    }
  }
}
