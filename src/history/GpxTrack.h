#pragma once
// GPX 1.1 tracks as Plover writes them. Every track point takes one line of
// its own, so a track log grows by inserting a line before the closing tags
// and is read back a line at a time:
//
//   <trkpt lat="52.276246" lon="104.281969"><time>2026-12-16T11:05:09Z</time>
//   <desc>012.5 km/h</desc><fix>none</fix><extensions><gpxtpx:TrackPointExtension>
//   <gpxtpx:speed>3.472222</gpxtpx:speed></gpxtpx:TrackPointExtension>
//   <plover:received>2026-12-16T11:05:40Z</plover:received></extensions></trkpt>
//
// (shown wrapped). Standard elements wherever GPX has one: <fix>none</fix>
// marks a report without a fix, the speed goes in Garmin's track point
// extension (metres per second), which most programs read; only the time the
// report reached Plover has an element of Plover's own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TrackPoint {
  double lat = 0, lon = 0;          // decimal degrees, north and east positive
  std::optional<int64_t> time;      // when the position was reported, UTC seconds since 1970
  std::optional<int64_t> received;  // when the report reached Plover
  std::optional<double> speedKmh;
  bool valid = true;  // false: the tracker had no fix
  std::string note;   // code page 1251, the report's extra text
};

// The XML declaration and the opening tags up to <trkseg>, each on a line.
std::string GpxHead();
// The line that closes the segment starts with this text.
inline constexpr std::string_view kGpxSegmentEnd = "</trkseg>";
// "</trkseg>", "</trk>" and "</gpx>", each on a line.
std::string GpxTail();

// One point as one line, line end included.
std::string GpxPointLine(const TrackPoint& point);
// A line that GpxPointLine wrote, back into a point (the line end may be
// missing); false for any other line and for a position off the globe.
bool ParseGpxPointLine(std::string_view line, TrackPoint& point);

// A whole document with the points in order.
std::string EncodeGpx(const std::vector<TrackPoint>& points);

// Degrees with up to seven decimals (about a centimetre), no exponent, no
// trailing zeros: "52.276246", "-0.5", "180".
std::string GpxDegrees(double value);
