#pragma once
// What the window shows of a tracker's position report: the fields, the hemisphere letters, the
// history line, the message line and the marker.
#include <string>

#include "phone/ReportHemispheres.h"
#include "phone/TrackerMessage.h"

struct ShownReport {
  // Decimal degrees without sign, as the report gives them; the coordinate fields take them.
  std::string lat, lon;
  // The letters the fields' С/Ю and В/З take before the map is built; 0 leaves a letter as it is.
  Hemispheres hemispheres;
  // False: the tracker gave its last known position, and the marker must show that.
  bool currentFix = true;
  // The history line's texts: "-" before a southern latitude or western longitude, so that the
  // line can show the point again; the extra text carries the note of a position without a fix.
  std::string historyLat, historyLon, historyExtra;
  // The message line: the message text, with the same note.
  std::string status;
  // The network's time stamp of the message, as the modem gives it; may be empty.
  std::string smsTimeStamp;
  // The number the message came from, as the modem gives it.
  std::string sender;
  // The tracker it came from (TrackerAddress::id).
  std::string trackerId;
};

// "нет GPS-фикса"
std::string NoFixNote();

// A report read with ok set; text is the message text the message line shows.
ShownReport ShowingOf(const TrackerPosition& report, const std::string& text);
