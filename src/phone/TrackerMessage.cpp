/*
 * Picks one parser per message: a layout mark in the first line settles the choice, and otherwise
 * the whole body goes to the further forms if the caller allows them and it carries their mark.
 */
#include "phone/TrackerMessage.h"

#include "common/Text.h"
#include "phone/ReportForms.h"
#include "phone/TrackerReport.h"

bool HasLayoutMark(const std::string& firstLine) {
  return Contains(firstLine, "TR101") || Contains(firstLine, "TR102") || Contains(firstLine, "Longitude =") ||
         Contains(firstLine, "Device Over ");
}

TrackerPosition ReadTrackerPosition(const std::string& firstLine, const std::string& body, bool furtherFormsAllowed) {
  TrackerPosition out;
  if (HasLayoutMark(firstLine)) {
    const TrackerReport report = ParseTrackerReport(firstLine);
    out.kind = ReportKind::kLayout;
    // Texts are copied even when ok is false: a readable latitude before an unreadable longitude
    // leaves lat filled.
    out.ok = report.ok;
    out.lat = report.lat;
    out.lon = report.lon;
    out.extra = report.extra;
    out.hemispheres = LayoutHemispheres(firstLine);
    return out;
  }
  if (!furtherFormsAllowed || !HasFurtherFormMark(body)) return out;
  const FurtherReport report = ParseFurtherReport(body);
  out.kind = ReportKind::kFurther;
  out.ok = report.ok;
  // kind is already set, so callers can tell an unreadable report from an unrelated message.
  if (!report.ok) return out;
  out.lat = report.lat;
  out.lon = report.lon;
  out.extra = report.extra;
  out.hemispheres = report.hemispheres;
  out.currentFix = report.currentFix;
  return out;
}
