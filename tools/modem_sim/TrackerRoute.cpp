#include "TrackerRoute.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace modem_sim {

namespace {

constexpr int kStepsPerLap = 36;
constexpr double kCentreLat = 55.753428;
constexpr double kCentreLon = 37.612686;

// Whole degrees, minutes and seconds with two decimals, computed from one
// rounded count so that 59.999 seconds never shows as 60.00.
std::string Dms(double value, int degreeWidth) {
  long long hundredths = std::llround(std::fabs(value) * 360000.0);
  long long degrees = hundredths / 360000;
  long long minutes = hundredths / 6000 % 60;
  long long rest = hundredths % 6000;
  char text[32];
  std::snprintf(text, sizeof text, "%0*lld %02lld %02lld.%02lld", degreeWidth, degrees, minutes, rest / 100,
                rest % 100);
  return text;
}

}  // namespace

std::string FormatReport(int layout, RoutePoint p) {
  char text[128];
  switch (layout) {
    case 2:
      return "Latitude = " + Dms(p.lat, 2) + " N Longitude = " + Dms(p.lon, 3) + " E Speed = 012.5 km/h";
    case 3:
      return "Device Over !/" + Dms(p.lat, 2) + "N," + Dms(p.lon, 3) + "E,Speed:10km Last:";
    default:
      std::snprintf(text, sizeof text, "TR101 GPS fix %.6f,%.6f ok", p.lat, p.lon);
      return text;
  }
}

RoutePoint TrackerRoute::PointAt(int step) const {
  double angle = 2.0 * M_PI * (step % kStepsPerLap) / kStepsPerLap;
  return {kCentreLat + 0.01 * std::sin(angle), kCentreLon + 0.018 * (std::cos(angle) - 1.0)};
}

std::string TrackerRoute::NextReport() {
  int layout = layout_ >= 1 && layout_ <= 3 ? layout_ : step_ % 3 + 1;
  std::string report = FormatReport(layout, PointAt(step_));
  ++step_;
  return report;
}

std::string CurrentSmsTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%y/%m/%d,%H:%M:%S", &local);
  long quarters = local.tm_gmtoff / 900;
  char zone[24];
  std::snprintf(zone, sizeof zone, "%c%02ld", quarters < 0 ? '-' : '+', quarters < 0 ? -quarters : quarters);
  return std::string(stamp) + zone;
}

}  // namespace modem_sim
