#pragma once
// Position reports of the simulated tracker along a small closed route, in
// the three text layouts of the first trackers and the forms of today's
// cheap trackers.
#include <string>

namespace modem_sim {

struct RoutePoint {
  double lat;
  double lon;
};

// What a report says besides the position.
struct ReportDetails {
  bool fix = true;                         // false: the last known position, no current fix
  std::string time = "24/05/17,14:22:33";  // the message's time stamp, yy/MM/dd,hh:mm:ss
};

inline constexpr int kReportLayouts = 8;

// Layout 1: "TR101 GPS fix 55.753428,37.612686 ok"
// Layout 2: "Latitude = 55 45 12.34 N Longitude = 037 36 45.67 E Speed = 012.5 km/h"
// Layout 3: "Device Over !/55 45 12.34N,037 36 45.67E,Speed:10km Last:"
// Layout 4: "http://maps.google.com/maps?q=55.753428,37.612686"          (no fix: "q=V55.753428,...")
// Layout 5: "http://maps.google.com/maps?q=N55.75343%2cE037.61269 ID:123456 ACC:OFF GPS:A Speed:12.50KM/H
//            24-05-17 14:22:33"                                           (no fix: "GPS:V")
// Layout 6: "Lat:N55.753428,Lon:E37.612686,Course:42.20,Speed:12.5000,DateTime:24-05-17 14:22"
//                                                                         (no fix: ",F0" at the end)
// Layout 7: "Lat: +55.75343" CR LF "Long: +37.61269" CR LF "Speed: 12" CR LF "Fix: A"   (no fix: "Fix: V")
// Layout 8: "lat:55.753428 long:37.612686 speed:12.50 T:24/05/17 14:22"  (no fix: "Last: " before it)
// Layouts 2 and 3 write S and W for southern and western points; the further
// forms use their letters or signs.
std::string FormatReport(int layout, RoutePoint point, const ReportDetails& details = {});

class TrackerRoute {
 public:
  // layout 1..kReportLayouts fixes the layout; 0 rotates through the first
  // three.
  explicit TrackerRoute(int layout = 0) : layout_(layout) {}
  RoutePoint PointAt(int step) const;
  std::string NextReport();

  void SetLayout(int layout) { layout_ = layout; }
  void SetFix(bool fix) { fix_ = fix; }
  void SetCentre(RoutePoint centre) { centre_ = centre; }

 private:
  int layout_;
  bool fix_ = true;
  RoutePoint centre_{55.753428, 37.612686};
  int step_ = 0;
};

// Time stamp of a message received now: yy/MM/dd,hh:mm:ss+zz (quarter hours).
std::string CurrentSmsTime();

}  // namespace modem_sim
