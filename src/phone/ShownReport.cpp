#include "phone/ShownReport.h"

#include "common/Cp1251.h"
#include "history/HistoryFile.h"

std::string NoFixNote() { return Ru("нет GPS-фикса"); }

ShownReport ShowingOf(const TrackerPosition& report, const std::string& text) {
  ShownReport shown;
  shown.lat = report.lat;
  shown.lon = report.lon;
  shown.hemispheres = report.hemispheres;
  shown.currentFix = report.currentFix;
  shown.historyLat = HistoryCoordText(report.lat, report.hemispheres.lat == 'S');
  shown.historyLon = HistoryCoordText(report.lon, report.hemispheres.lon == 'W');
  shown.historyExtra = report.extra;
  shown.status = text;
  if (!report.currentFix) {
    shown.historyExtra += (report.extra.empty() ? "" : ", ") + NoFixNote();
    shown.status += " (" + NoFixNote() + ")";
  }
  return shown;
}
