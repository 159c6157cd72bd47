#include "phone/ShownReport.h"

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "history/HistoryFile.h"

namespace {

// The further forms write signed decimal degrees, or letters before them; one
// that marks a single axis writes the other's positive side unmarked
// ("q=-33.899994,151.209297" is east of Greenwich), and a letter the user left
// from elsewhere must not move it. The three layouts write a letter after
// each number or none at all: what they leave out stays unknown.
Hemispheres LettersToSet(const TrackerPosition& report) {
  Hemispheres h = report.hemispheres;
  if (report.kind != ReportKind::kFurther || (h.lat == 0 && h.lon == 0)) return h;
  if (h.lat == 0) h.lat = 'N';
  if (h.lon == 0) h.lon = 'E';
  return h;
}

}  // namespace

// The history line keeps the note in Russian; the message line says it in the user's language.
std::string NoFixNote() { return Ru("нет GPS-фикса"); }

ShownReport ShowingOf(const TrackerPosition& report, const std::string& text) {
  ShownReport shown;
  shown.lat = report.lat;
  shown.lon = report.lon;
  shown.hemispheres = LettersToSet(report);
  shown.currentFix = report.currentFix;
  shown.historyLat = HistoryCoordText(report.lat, report.hemispheres.lat == 'S');
  shown.historyLon = HistoryCoordText(report.lon, report.hemispheres.lon == 'W');
  shown.historyExtra = report.extra;
  shown.status = text;
  if (!report.currentFix) {
    shown.historyExtra += (report.extra.empty() ? "" : ", ") + NoFixNote();
    shown.status += " (" + TrCp("ShownReport", "нет GPS-фикса") + ")";
  }
  return shown;
}
