#pragma once
// What a history line says about a position, read back for the map, the GPX
// export and other programs.
#include <QLocale>
#include <QTime>
#include <optional>
#include <string>

// The line's first two blank-separated fields as decimal degrees (a "." or the
// user's decimal separator). False when they are not numbers or lie outside
// -90..90 and -180..180.
bool HistoryLinePosition(const std::string& line, double& lat, double& lon);

// The time of day that ends a line, "lat lon (extra) time", read in the
// locale that wrote it; nullopt when the end is no time.
std::optional<QTime> HistoryLineTime(const std::string& line, const QLocale& locale);

// "geo:52.276246,104.281969": the position as other programs take it.
std::string GeoUri(double lat, double lon);
