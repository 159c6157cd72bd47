#pragma once
// A received message read as a tracker's position, whichever layout or form it has. The three
// layouts of TrackerReport keep their dispatch and their results exactly; the further forms are
// tried only when the text holds no mark of those layouts, and only when the caller allows them (the
// message comes from the tracker's number, which the user has entered): a foreign message holding a
// maps link must never move the map.
#include <string>

#include "phone/ReportHemispheres.h"

enum class ReportKind {
  kNone,     // not meant as a position: some other message
  kLayout,   // one of the three layouts of TrackerReport
  kFurther,  // one of the further forms
};

struct TrackerPosition {
  ReportKind kind = ReportKind::kNone;
  // Meaningful only when ok; a report of some kind that is not ok is one that could not be read.
  bool ok = false;
  std::string lat, lon, extra;
  Hemispheres hemispheres;
  bool currentFix = true;  // the three layouts always report a current fix; their ",Last" says the rest
};

// "TR101", "TR102", "Longitude =" or "Device Over ": a text that the three layouts take.
bool HasLayoutMark(const std::string& firstLine);

// firstLine is what the three layouts have always read (the body's first line); body is the whole
// body, which the further forms read.
TrackerPosition ReadTrackerPosition(const std::string& firstLine, const std::string& body, bool furtherFormsAllowed);
