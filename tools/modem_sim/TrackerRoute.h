#pragma once
// Position reports of the simulated tracker along a small closed route, in
// the three text layouts the tracker uses.
#include <string>

namespace modem_sim {

struct RoutePoint {
  double lat;
  double lon;
};

// Layout 1: "TR101 GPS fix 55.753428,37.612686 ok"
// Layout 2: "Latitude = 55 45 12.34 N Longitude = 037 36 45.67 E Speed = 012.5 km/h"
// Layout 3: "Device Over !/55 45 12.34N,037 36 45.67E,Speed:10km Last:"
std::string FormatReport(int layout, RoutePoint point);

class TrackerRoute {
 public:
  // layout 1..3 fixes the layout; 0 rotates through them.
  explicit TrackerRoute(int layout = 0) : layout_(layout) {}
  RoutePoint PointAt(int step) const;
  std::string NextReport();

 private:
  int layout_;
  int step_ = 0;
};

// Time stamp of a message received now: yy/MM/dd,hh:mm:ss+zz (quarter hours).
std::string CurrentSmsTime();

}  // namespace modem_sim
