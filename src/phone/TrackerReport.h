#pragma once
// Position reports of the GPS tracker, read from the first line of an SMS. Three layouts:
//   1  "...TR101..." or "...TR102..."  latitude and longitude around the first comma, copied as they are
//   2  "Latitude = dd mm ss.ss ... Longitude = ddd mm ss.ss ... Speed = <10 characters>"
//   3  "Device Over ...!/dd mm ss.ss,ddd mm ss.ss,<10 characters>"
// lat and lon are decimal-degree texts with "."; extra is the speed text, with ",Last" appended when
// the tracker marks the position as its last known one ("Last:").
#include <string>

struct TrackerReport {
  bool ok = false;
  std::string lat, lon, extra;
};

// Every layout whose mark the text contains runs, in the order 1, 2, 3, writing into the same result;
// the last one decides ok. The texts are meaningful only when ok is true.
TrackerReport ParseTrackerReport(const std::string& text);

// Each sets out.ok to its result and returns it; it writes only the texts it gets to.
bool ParseTrReport(const std::string& text, TrackerReport& out);
bool ParseLatLonReport(const std::string& text, TrackerReport& out);
bool ParseDeviceOverReport(const std::string& text, TrackerReport& out);
