#include "forward/ForwardReport.h"

#include <QByteArray>
#include <QUuid>
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "coords/CoordText.h"
#include "history/ReportPoint.h"
#include "history/TrackTime.h"
#include "phone/ShownReport.h"

namespace {

// Names of Plover's report ids; any fixed UUID will do, but it must never change.
const QUuid kReportNamespace("{4f1c2b7e-9a53-4c0e-8d61-2b7f0e5a9c13}");

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

double KnotsOfKmh(double kmh) { return kmh / 1.852; }

std::string ForwardReportId(const ForwardReport& report) {
  // Six decimals are what every report form gives; printing more would make
  // the id depend on how a double rounds.
  char position[96];
  std::snprintf(position, sizeof position, "%.6f %.6f", report.lat, report.lon);
  QByteArray name;
  name += QByteArray::fromStdString(report.tracker);
  name += '\n';
  name += QByteArray::number(static_cast<qlonglong>(report.time));
  name += '\n';
  name += position;
  name += '\n';
  name += report.currentFix ? "fix" : "last";
  name += '\n';
  name += QByteArray::fromStdString(report.extra);
  return QUuid::createUuidV5(kReportNamespace, name).toString(QUuid::WithoutBraces).toStdString();
}

ForwardReport MakeForwardReport(const std::string& tracker, double lat, double lon, const std::string& extra,
                                bool currentFix, const std::string& smsTimeStamp, int64_t receivedUtc) {
  ForwardReport report;
  report.tracker = tracker;
  report.lat = lat;
  report.lon = lon;
  report.time = SmsTimeStampUtc(smsTimeStamp).value_or(receivedUtc);
  // Trackers write the unit as "km/h" or "KM/H".
  report.speedKmh = SpeedKmhOfExtra(Lower(extra));
  report.currentFix = currentFix;
  report.extra = extra;
  report.id = ForwardReportId(report);
  return report;
}

std::optional<ForwardReport> ForwardReportOf(const std::string& tracker, const ShownReport& shown, int64_t receivedUtc) {
  double lat = 0;
  double lon = 0;
  if (!TryParseFloat(shown.historyLat, lat) || !TryParseFloat(shown.historyLon, lon)) return std::nullopt;
  return MakeForwardReport(tracker, lat, lon, shown.historyExtra, shown.currentFix, shown.smsTimeStamp, receivedUtc);
}
