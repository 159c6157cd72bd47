#pragma once
// Position replies of the cheap personal and vehicle trackers, beyond the three layouts of TrackerReport:
//   maps link        "http://maps.google.com/maps?q=22.538503,114.017054"
//                    "...maps?q=N40.93956%2cW008.53900 ID:123 ACC:OFF GPS:A Speed:38.00KM/H 19-12-30 03:20:08"
//   letter labels    "Lat:N22.571285,Lon:E113.877115,Course:42.20,Speed:0.0740,DateTime:10-11-23 22:28"
//   labelled lines   "Lat: +22.50500" CR LF "Long: +114.01000" CR LF "Speed: 0" CR LF "Fix: A"
//                    "lat:22.571285 long:113.877115 speed:0.00 T:10/11/23 22:28"
// A coordinate is [A|V][hemisphere letter or sign]digits[.digits]: A or V is the tracker's fix
// validity, the letter (N/S before a latitude, E/W before a longitude) or sign its hemisphere. The
// text is the whole message body, as labelled lines span several lines.
#include <string>

#include "phone/ReportHemispheres.h"

struct FurtherReport {
  bool ok = false;
  // Signed when the text gives the hemisphere; otherwise the value as written (north and east).
  double latitude = 0, longitude = 0;
  // The values without sign, six decimals, as the coordinate fields take them.
  std::string lat, lon;
  Hemispheres hemispheres;
  // Speed, then date and time, as the text writes them, separated by a blank; either may be missing.
  std::string extra;
  // False when the tracker says the position is its last known one and not a current fix.
  bool currentFix = true;
};

// The forms are tried in order; the first that reads a position decides. Not ok for a text without a
// position, with a latitude beyond ±90 or a longitude beyond ±180, a letter inside a number, a
// position of 0,0 (what trackers send before their first fix) or a last number that looks cut.
FurtherReport ParseFurtherReport(const std::string& text);

// Whether the text is meant as a position reply: a maps link, a latitude or longitude label, or a
// tracker's words for having none ("NO DATA!", "no GPS"). Such a text that gives no position is a
// report that could not be read, not some other message.
bool HasFurtherFormMark(const std::string& text);
