/*
 * Turns a step counter into the tracker's report texts. NextReport picks a layout, PointAt turns
 * the step into a place on the loop, and FormatReport writes that place in the chosen wording,
 * after which the step moves on. Time stamps come from CurrentSmsTime in the SMS form and are
 * rearranged by When for the layouts that show one. Layout, fix and centre may change between
 * reports without restarting the loop, and nothing here locks.
 */
#include "TrackerRoute.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace modem_sim {

namespace {

constexpr int kStepsPerLap = 36;

// Whole degrees, minutes and seconds with two decimals, computed from one
// rounded count so that 59.999 seconds never shows as 60.00.
std::string Dms(double value, int degreeWidth) {
  // Working in hundredths of a second lets a carry reach minutes and degrees. 55.753428 gives
  // 20071234: 55 degrees, 45 minutes and a rest of 1234, printed as 12.34. The sign is dropped
  // here, so callers add the letter.
  long long hundredths = std::llround(std::fabs(value) * 360000.0);
  long long degrees = hundredths / 360000;
  long long minutes = hundredths / 6000 % 60;
  long long rest = hundredths % 6000;
  char text[32];
  std::snprintf(text, sizeof text, "%0*lld %02lld %02lld.%02lld", degreeWidth, degrees, minutes, rest / 100,
                rest % 100);
  return text;
}

char LatLetter(double lat) { return lat < 0 ? 'S' : 'N'; }
char LonLetter(double lon) { return lon < 0 ? 'W' : 'E'; }

template <typename... Values>
std::string Printed(const char* format, Values... values) {
  char text[128];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// A letter before the value without sign, the longitude with three integer
// digits: "N55.75343", "E037.61269".
std::string LetteredLink(RoutePoint p) {
  // The "%2c" is an encoded comma and must stay outside Printed, where it would be read as a
  // conversion.
  return LatLetter(p.lat) + Printed("%.5f", std::fabs(p.lat)) + "%2c" + LonLetter(p.lon) +
         Printed("%09.5f", std::fabs(p.lon));
}

// "yy/MM/dd,hh:mm:ss" as "yy<sep>MM<sep>dd hh:mm[:ss]".
std::string When(const std::string& stamp, char separator, bool seconds) {
  // The stamp needs at least 9 characters, since substr throws when it starts beyond the end.
  std::string date = stamp.substr(0, 8);
  for (char& c : date) {
    if (c == '/') c = separator;
  }
  return date + " " + stamp.substr(9, seconds ? 8 : 5);
}

const char kLink[] = "http://maps.google.com/maps?q=";

}  // namespace

std::string FormatReport(int layout, RoutePoint p, const ReportDetails& d) {
  const std::string lat = std::string(1, LatLetter(p.lat));
  const std::string lon = std::string(1, LonLetter(p.lon));
  switch (layout) {
    case 2:
      return "Latitude = " + Dms(p.lat, 2) + " " + lat + " Longitude = " + Dms(p.lon, 3) + " " + lon +
             " Speed = 012.5 km/h";
    case 3:
      return "Device Over !/" + Dms(p.lat, 2) + lat + "," + Dms(p.lon, 3) + lon + ",Speed:10km Last:";
    case 4:
      return kLink + std::string(d.fix ? "" : "V") + Printed("%.6f,%.6f", p.lat, p.lon);
    case 5:
      return kLink + LetteredLink(p) + " ID:123456 ACC:OFF GPS:" + (d.fix ? "A" : "V") + " Speed:12.50KM/H " +
             When(d.time, '-', true);
    case 6:
      return "Lat:" + lat + Printed("%.6f,Lon:", std::fabs(p.lat)) + lon +
             Printed("%.6f,Course:42.20,Speed:12.5000,DateTime:", std::fabs(p.lon)) + When(d.time, '-', false) +
             (d.fix ? "" : ",F0");
    case 7:
      return Printed("Lat: %+.5f\r\nLong: %+.5f\r\nSpeed: 12\r\nFix: ", p.lat, p.lon) + (d.fix ? "A" : "V");
    case 8:
      return (d.fix ? "" : "Last: ") + Printed("lat:%.6f long:%.6f speed:12.50 T:", p.lat, p.lon) +
             When(d.time, '/', false);
    // Layout 1 lands here together with numbers outside the list.
    default:
      return Printed("TR101 GPS fix %.6f,%.6f ok", p.lat, p.lon);
  }
}

RoutePoint TrackerRoute::PointAt(int step) const {
  // Step 0 is centre_ itself, the eastern end of the loop. Step 9 lies 0.01 degrees north and
  // 0.018 west, step 18 lies 0.036 west, and step 36 is back at the start.
  double angle = 2.0 * M_PI * (step % kStepsPerLap) / kStepsPerLap;
  return {centre_.lat + 0.01 * std::sin(angle), centre_.lon + 0.018 * (std::cos(angle) - 1.0)};
}

std::string TrackerRoute::NextReport() {
  int layout = layout_ >= 1 && layout_ <= kReportLayouts ? layout_ : step_ % 3 + 1;
  // The first 17 characters leave out the zone, which no layout prints.
  std::string report = FormatReport(layout, PointAt(step_), {fix_, CurrentSmsTime().substr(0, 17)});
  ++step_;
  return report;
}

std::string CurrentSmsTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%y/%m/%d,%H:%M:%S", &local);
  // Offsets count in quarter hours: 7200 seconds east gives +08, 12600 west gives -14.
  long quarters = local.tm_gmtoff / 900;
  char zone[24];
  std::snprintf(zone, sizeof zone, "%c%02ld", quarters < 0 ? '-' : '+', quarters < 0 ? -quarters : quarters);
  return std::string(stamp) + zone;
}

}  // namespace modem_sim
