/*
 * Builds a made-up vehicle track that alternates long parked stretches with wandering trips
 * between fixed places, and formats a point as a report line. One generator seeded by the caller
 * feeds every draw in sequence, so adding or reordering a draw changes the rest of the track for a
 * given seed.
 */
#include "SyntheticTrack.h"

#include <charconv>
#include <cmath>
#include <random>

namespace {

// Places around the worked example's point (52.276 N, 104.282 E), within about 25 km.
constexpr SyntheticPoint kPlaces[] = {{52.2762, 104.2820}, {52.3020, 104.2400}, {52.2480, 104.3500},
                                      {52.3400, 104.1600}, {52.2100, 104.2200}, {52.2900, 104.4300},
                                      {52.1900, 104.0900}, {52.3650, 104.3000}};
constexpr double kMetresPerDegreeLat = 111320;

std::string Degrees(double value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6).ptr;
  return std::string(buffer, end);
}

}  // namespace

std::vector<SyntheticPoint> SyntheticTrack(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  std::normal_distribution<double> jitter(0, 6);  // metres
  std::vector<SyntheticPoint> points;
  points.reserve(count);
  SyntheticPoint at = kPlaces[0];
  // One scale taken at the first place, about 68.1 km per degree, serves the whole track, as the
  // places lie close in latitude.
  const double metresPerDegreeLon = kMetresPerDegreeLat * std::cos(at.lat * M_PI / 180);
  while (points.size() < count) {
    // Parked: an hour to a night, a report a minute.
    const size_t parked = 60 + static_cast<size_t>(unit(random) * 600);
    for (size_t i = 0; i < parked && points.size() < count; ++i) {
      points.push_back({at.lat + jitter(random) / kMetresPerDegreeLat, at.lon + jitter(random) / metresPerDegreeLon});
    }
    // A trip to another place along a wandering road, 300 to 1000 m a minute.
    const SyntheticPoint to = kPlaces[static_cast<size_t>(unit(random) * std::size(kPlaces)) % std::size(kPlaces)];
    double heading = std::atan2(to.lat - at.lat, to.lon - at.lon);
    for (int guard = 0; guard < 400 && points.size() < count; ++guard) {
      const double dLat = (to.lat - at.lat) * kMetresPerDegreeLat, dLon = (to.lon - at.lon) * metresPerDegreeLon;
      const double left = std::hypot(dLat, dLon);
      const double step = 300 + unit(random) * 700;
      // Drawing the current place again gives left = 0, so the trip ends at once and another
      // parked stretch follows.
      if (left < step) break;
      const double wanted = std::atan2(dLat, dLon);
      // The remainder turns the short way round: from 3.0 to -3.0 it gives +0.28, not -6.0, and
      // 0.4 of that is applied, plus up to 0.25 rad of wander.
      heading += std::remainder(wanted - heading, 2 * M_PI) * 0.4 + (unit(random) - 0.5) * 0.5;
      at.lat += step * std::sin(heading) / kMetresPerDegreeLat;
      at.lon += step * std::cos(heading) / metresPerDegreeLon;
      points.push_back(at);
    }
    // Closes the last gap, or whatever remains after 400 steps, so parking is centred exactly on a
    // listed place.
    at = to;
  }
  return points;
}

std::string SyntheticLine(const SyntheticPoint& p) {
  return Degrees(p.lat) + " " + Degrees(p.lon) + " (012.5 km/h) 12:00:00";
}
