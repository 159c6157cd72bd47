#pragma once
// The track point of a tracker's report as it arrives.
#include <cstdint>
#include <optional>
#include <string>

#include "history/GpxTrack.h"

// lat and lon in signed decimal degrees; extra is the report's extra text
// (code page 1251); smsTimeStamp the SMS header's time stamp, possibly empty.
// The point's time is the time stamp's, which the network sets, or the
// receive time when the stamp is missing or unreadable.
TrackPoint ReportTrackPoint(double lat, double lon, const std::string& extra, bool valid,
                            const std::string& smsTimeStamp, int64_t receivedUtc);

// The speed an extra text gives, "012.5 km/h" or "000.0 km/h,Last": the number
// before the first "km/h". nullopt when the text gives none.
std::optional<double> SpeedKmhOfExtra(const std::string& extra);
