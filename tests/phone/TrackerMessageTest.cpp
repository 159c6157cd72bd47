// Received texts read as tracker positions: the three layouts as they always were, the
// further forms of today's trackers, foreign senders, fixes that are not current and hostile texts.
#include <gtest/gtest.h>

#include <string>

#include "phone/ReportForms.h"
#include "phone/TrackerMessage.h"

namespace {

// Whether the text came from the tracker's own number; the test hands it to ReadTrackerPosition as
// a bool. It opens the further forms only: layout 1 from kOther is still read, while a maps link
// from kOther gives kNone.
enum class From { kTracker, kOther };
// kNotCurrent goes with a position that is still ok but old or without a fix, as marked by Last:,
// F0, GPS:V, Fix: V, "no GPS" or a V before the latitude.
enum class Fix { kCurrent, kNotCurrent };

// Trailing members may be left out of a row; aggregate initialisation then zeroes them. Refused
// rows stop after ok, which leaves hemispheres null, and good layout rows stop after fix, so the
// test has to skip those members instead of comparing them.
struct Case {
  const char* name;
  std::string text;
  From from;
  // Tells which reader took the message, apart from whether it gave a position: "NO DATA!" from
  // the tracker is kFurther with ok false, while "Set interval OK" is kNone.
  ReportKind kind;
  bool ok;
  // Compared only when ok.
  std::string lat, lon, extra;
  // A sign counts as a letter here: -33.899994 gives S and +22.50500 gives N, but a number with
  // neither sign nor letter gives "-", so "-33.899994,151.209297" yields "S-".
  const char* hemispheres;  // latitude then longitude letter, "-" for none
  Fix fix;
  // The sign carries the hemisphere, unlike lat and lon, which are text without a sign: W008.53900
  // is lon "8.539000" and longitude -8.539. Layout rows leave both at zero, and they are not
  // compared there.
  double latitude, longitude;  // signed degrees of a further form
};

constexpr auto kLayout = ReportKind::kLayout;
constexpr auto kFurther = ReportKind::kFurther;
constexpr auto kNone = ReportKind::kNone;
constexpr auto kTracker = From::kTracker;
constexpr auto kOther = From::kOther;
constexpr auto kCurrent = Fix::kCurrent;
constexpr auto kNotCurrent = Fix::kNotCurrent;

// Has to stand above kCases: both are built in the order they are defined, and the rows append to
// this string.
const std::string kLink = "http://maps.google.com/maps?q=";

const Case kCases[] = {
    // Maps links.
    {"plain link", kLink + "22.538503,114.017054", kTracker, kFurther, true, "22.538503", "114.017054", "", "--",
     kCurrent, 22.538503, 114.017054},
    {"letters, escaped comma and trailer",
     kLink + "N40.93956%2cW008.53900 ID:123 ACC:OFF GPS:A Speed:38.00KM/H 19-12-30 03:20:08", kTracker, kFurther, true,
     "40.939560", "8.539000", "38.00KM/H 19-12-30 03:20:08", "NW", kCurrent, 40.93956, -8.539},
    {"upper-case escaped comma, GPS:V",
     kLink + "S33.89999%2CE151.20930 ID:7 ACC:ON GPS:V Speed:0.00KM/H 24-05-17 09:01:02", kTracker, kFurther, true,
     "33.899990", "151.209300", "0.00KM/H 24-05-17 09:01:02", "SE", kNotCurrent, -33.89999, 151.2093},
    {"letters, plain comma", kLink + "N22.571490,E113.877103", kTracker, kFurther, true, "22.571490", "113.877103", "",
     "NE", kCurrent, 22.57149, 113.877103},
    {"signed latitude only", "https://maps.google.com/maps?q=-33.899994,151.209297", kTracker, kFurther, true,
     "33.899994", "151.209297", "", "S-", kCurrent, -33.899994, 151.209297},
    {"q after another parameter, more after it", "http://maps.google.com/maps?f=q&q=51.507351,-0.127758&z=16", kTracker,
     kFurther, true, "51.507351", "0.127758", "", "-W", kCurrent, 51.507351, -0.127758},
    {"V in the position field", kLink + "V22.538503,114.017054", kTracker, kFurther, true, "22.538503", "114.017054",
     "", "--", kNotCurrent, 22.538503, 114.017054},
    {"labelled lines and a link",
     "lat:22.571490\r\nlong:113.877103\r\nspeed:0.00\r\nT:10/11/23 22:28\r\nhttp://maps.google.com/maps?f=q&q=22."
     "571490,113.877103&z=16",
     kTracker, kFurther, true, "22.571490", "113.877103", "0.00 10/11/23 22:28", "--", kCurrent, 22.57149, 113.877103},

    // Letters before the decimals.
    {"letter labels", "Lat:N22.571285,Lon:E113.877115,Course:42.20,Speed:0.0740,DateTime:10-11-23 22:28", kTracker,
     kFurther, true, "22.571285", "113.877115", "0.0740 10-11-23 22:28", "NE", kCurrent, 22.571285, 113.877115},
    {"letter labels, south and west", "Lat:S33.448890,Lon:W070.669265,Course:0.00,Speed:0.0000,DateTime:24-05-17 14:22",
     kTracker, kFurther, true, "33.448890", "70.669265", "0.0000 24-05-17 14:22", "SW", kCurrent, -33.44889,
     -70.669265},
    {"letter labels at the limits", "Lat:S90.000000,Lon:W180.000000", kTracker, kFurther, true, "90.000000",
     "180.000000", "", "SW", kCurrent, -90, -180},

    // Labelled lines.
    {"one value a line", "Lat: +22.50500\r\nLong: +114.01000\r\nSpeed: 0\r\nFix: A", kTracker, kFurther, true,
     "22.505000", "114.010000", "0", "NE", kCurrent, 22.505, 114.01},
    {"one value a line, no fix", "Lat: -33.86882\r\nLong: +151.20929\r\nSpeed: 0\r\nFix: V", kTracker, kFurther, true,
     "33.868820", "151.209290", "0", "SE", kNotCurrent, -33.86882, 151.20929},
    {"lines ending in LF", "Lat: +22.50500\nLong: +114.01000\nSpeed: 0\nFix: A", kTracker, kFurther, true, "22.505000",
     "114.010000", "0", "NE", kCurrent, 22.505, 114.01},
    {"the position below a first line", "Hello\r\nlat:22.571285 long:113.877115", kTracker, kFurther, true, "22.571285",
     "113.877115", "", "--", kCurrent, 22.571285, 113.877115},
    {"labels on one line", "lat:22.571285 long:113.877115 speed:0.00 T:10/11/23 22:28", kTracker, kFurther, true,
     "22.571285", "113.877115", "0.00 10/11/23 22:28", "--", kCurrent, 22.571285, 113.877115},
    {"labels on one line, F0", "lat:22.571285 long:113.877115 speed:0.00 T:10/11/23 22:28 F0", kTracker, kFurther, true,
     "22.571285", "113.877115", "0.00 10/11/23 22:28", "--", kNotCurrent, 22.571285, 113.877115},
    {"last known position", "Last: lat:22.571285 long:113.877115 speed:0.00 T:10/11/23 22:28", kTracker, kFurther, true,
     "22.571285", "113.877115", "0.00 10/11/23 22:28", "--", kNotCurrent, 22.571285, 113.877115},
    {"no GPS with the last position", "no GPS lat:22.571285 long:113.877115", kTracker, kFurther, true, "22.571285",
     "113.877115", "", "--", kNotCurrent, 22.571285, 113.877115},
    {"capital labels", "LAT:22.571285 LONG:113.877115 SPEED:12.5", kTracker, kFurther, true, "22.571285", "113.877115",
     "12.5", "--", kCurrent, 22.571285, 113.877115},
    {"a time that is cut", "lat:22.571285 long:113.877115 speed:0.00 T:10/11/23 22", kTracker, kFurther, true,
     "22.571285", "113.877115", "0.00 10/11/23", "--", kCurrent, 22.571285, 113.877115},
    {"a speed word without end is shortened", "lat:22.571285 long:113.877115 speed:" + std::string(300, '9'), kTracker,
     kFurther, true, "22.571285", "113.877115", std::string(16, '9'), "--", kCurrent, 22.571285, 113.877115},

    // Replies that give no position: not recognised, never a position.
    {"no data", "NO DATA!", kTracker, kFurther, false},
    {"no GPS", "no GPS", kTracker, kFurther, false},
    {"labels without numbers", "lat: no GPS long:", kTracker, kFurther, false},
    {"zeros before the first fix", "lat:0.000000 long:0.000000 speed:0.00", kTracker, kFurther, false},
    {"latitude beyond 90", kLink + "91.000000,114.017054", kTracker, kFurther, false},
    {"latitude just beyond 90", "Lat:S90.000001,Lon:E010.000000", kTracker, kFurther, false},
    {"longitude beyond 180", "lat:22.500000 long:-180.000001", kTracker, kFurther, false},
    {"letter inside the latitude", kLink + "22.53x503,114.017054", kTracker, kFurther, false},
    {"letter O for a zero", "lat:22.5712O5 long:113.877115", kTracker, kFurther, false},
    {"letter after the longitude", kLink + "22.538503,114.017054E", kTracker, kFurther, false},
    {"exponent", kLink + "2e1,1e2", kTracker, kFurther, false},
    {"not a number", kLink + "nan,inf", kTracker, kFurther, false},
    {"second point", "lat:22.57.1285 long:113.877115", kTracker, kFurther, false},
    {"point without decimals", "lat:22. long:113.877115", kTracker, kFurther, false},
    {"four integer digits", "lat:0022.571285 long:113.877115", kTracker, kFurther, false},
    {"letter of the wrong axis", "Lat:E22.571285,Lon:N113.877115", kTracker, kFurther, false},
    {"letter and sign", "Lat:N-22.571285,Lon:E113.877115", kTracker, kFurther, false},
    {"cut in the longitude decimals", kLink + "22.538503,114.01", kTracker, kFurther, false},
    {"cut after the longitude degrees", kLink + "22.538503,11", kTracker, kFurther, false},
    {"cut after the latitude", kLink + "22.538503", kTracker, kFurther, false},
    {"cut in the escaped comma", kLink + "N40.93956%2", kTracker, kFurther, false},
    {"cut after a longitude letter", "Lat:N22.571285,Lon:E", kTracker, kFurther, false},
    {"cut labelled lines", "Lat: +22.50500\r\nLong: +114.01", kTracker, kFurther, false},
    {"cut, then the line end", "Lat: +22.50500\r\nLong: +114.01\r\n", kTracker, kFurther, false},

    // From another number, or before the tracker's number is entered, the further forms are not tried.
    {"link from another number", kLink + "22.538503,114.017054", kOther, kNone, false},
    {"labels from another number", "lat:22.571285 long:113.877115 speed:0.00", kOther, kNone, false},
    {"no data from another number", "NO DATA!", kOther, kNone, false},
    {"the tracker's other replies", "Set interval OK", kTracker, kNone, false},
    {"empty message", "", kTracker, kNone, false},

    // The three layouts, as they always were; their letters are now read too.
    {"layout 1", "TR101 GPS fix 55.753428,37.612686 ok", kTracker, kLayout, true, "55.753428", "37.612686", "", "--",
     kCurrent},
    {"layout 1 from another number: the pass decides, as before", "TR101 GPS fix 55.753428,37.612686 ok", kOther,
     kLayout, true, "55.753428", "37.612686", "", "--", kCurrent},
    {"layout 1 decides over a link", "TR101 " + kLink + "22.538503,114.017054", kTracker, kLayout, true, "22.538503",
     "114.017054", "", "--", kCurrent},
    {"layout 2, letters after a blank", "Latitude = 55 45 12.34 N Longitude = 037 36 45.67 E Speed = 012.5 km/h",
     kTracker, kLayout, true, "55.753428", "37.612686", "012.5 km/h", "NE", kCurrent},
    {"layout 2 in Sydney", "Latitude = 33 53 59.98S Longitude = 151 12 33.47E Speed = 000.0 km/h", kTracker, kLayout,
     true, "33.899994", "151.209297", "000.0 km/h", "SE", kCurrent},
    {"layout 2 in London", "Latitude = 51 30 26.46N Longitude = 000 07 39.93W Speed = 003.0 km/h", kTracker, kLayout,
     true, "51.507350", "0.127758", "003.0 km/h", "NW", kCurrent},
    {"layout 2 with a comma and a date: ten characters of speed, as always",
     "Latitude = 22 32 36.63N Longitude = 114 04 57.37E, Speed = 2.6854Km/h, 2008-12-24,01:50", kTracker, kLayout, true,
     "22.543508", "114.082603", "2.6854Km/h", "NE", kCurrent},
    {"layout 2 without letters", "Latitude = 55 45 12.34 Longitude = 037 36 45.67 Speed = 1", kTracker, kLayout, true,
     "55.753428", "37.612686", "1", "--", kCurrent},
    {"layout 2, words are no letters", "Latitude = 55 45 12.34 Nord Longitude = 037 36 45.67 Est", kTracker, kLayout,
     true, "55.753428", "37.612686", "", "--", kCurrent},
    {"layout 2 without a fix", "Latitude = 00 00 00.00 Longitude = 000 00 00.00 Speed = 000.0 km/h", kTracker, kLayout,
     false},
    {"layout 3, last known", "Device Over !/52 16 34.49N,104 16 54.51E,Speed:10km Last:", kTracker, kLayout, true,
     "52.276247", "104.281808", "Speed:10km,Last", "NE", kCurrent},
    {"layout 3 in Sydney, letters after a blank", "Device Over !/33 53 59.98 S,151 12 33.47 W,0", kTracker, kLayout,
     true, "33.899994", "151.209297", "0", "SW", kCurrent},
    {"layout 3 without a fix", "Device Over !/00 00 00.00,000 00 00.00,0", kTracker, kLayout, false},
};

// Without a line end find_first_of returns npos and substr keeps the whole text. For
// "Hello\r\nlat:..." the result is just "Hello", so that row passes only if the further forms are
// looked for in the full body.
std::string FirstLine(const std::string& body) { return body.substr(0, body.find_first_of("\r\n")); }

// A zero char means no letter and is shown as a dash; left as zero it would become a NUL inside
// the two-character string and not match the expected text.
std::string Letters(const Hemispheres& h) { return {h.lat ? h.lat : '-', h.lon ? h.lon : '-'}; }

TEST(ReadTrackerPosition, EveryLayoutAndForm) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.text);
    const TrackerPosition p = ReadTrackerPosition(FirstLine(c.text), c.text, c.from == kTracker);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.ok, c.ok);
    // A mismatch of ok is already recorded above. Going on needs a position on both sides: for a
    // refused row c.hemispheres is null, and comparing a std::string with a null pointer is
    // undefined.
    if (!p.ok || !c.ok) continue;
    // Text is compared, so the number of decimals counts too. In layouts 2 and 3 it is computed
    // from degrees, minutes and seconds: 33 53 59.98 gives 33 + 53/60 + 59.98/3600 = 33.899994.
    EXPECT_EQ(p.lat, c.lat);
    EXPECT_EQ(p.lon, c.lon);
    // A speed word in a further form is held to 16 characters: 300 nines come out as 16.
    EXPECT_EQ(p.extra, c.extra);
    EXPECT_EQ(Letters(p.hemispheres), c.hemispheres);
    EXPECT_EQ(p.currentFix, c.fix == kCurrent);
    if (c.kind != kFurther) continue;
    // TrackerPosition is compared as text above, so the message is parsed a second time to reach
    // the signed degrees.
    const FurtherReport r = ParseFurtherReport(c.text);
    // The tolerance is a thousandth of the last of the six decimals: it forgives rounding in the
    // conversion, yet a wrong digit or a lost minus sign still fails.
    EXPECT_NEAR(r.latitude, c.latitude, 1e-9);
    EXPECT_NEAR(r.longitude, c.longitude, 1e-9);
  }
}

// The letters of the three layouts come from the layout that decides, and only with a position.
TEST(LayoutHemispheres, FollowTheDecidingLayout) {
  // Rows one and two hold good layout 2 letters, S and E, but Device Over decides: it gives NW in
  // the first and nothing in the second, where it has no position. A letter counts only on its own
  // axis, so E after a latitude is ignored, and at most one blank may precede it: two blanks
  // before S give "-". One axis can have a letter without the other, as in "S-". The TR102 row
  // gets none although S and W stand before its numbers.
  const struct {
    const char* text;
    const char* letters;
  } cases[] = {
      {"Latitude = 33 53 59.98S Longitude = 151 12 33.47E Device Over !/52 16 34.49N,104 16 54.51W,0", "NW"},
      {"Latitude = 33 53 59.98S Longitude = 151 12 33.47E Device Over x", "--"},
      {"Latitude = 33 53 59.98X Longitude = 151 12 33.47Q", "--"},
      {"Latitude = 33 53 59.98E Longitude = 151 12 33.47N", "--"},
      {"Latitude = 33 53 59.98  S Longitude = 151 12 33.47", "--"},
      {"Latitude = 33 53 59.98S Longitude = 151 12 33.47", "S-"},
      {"TR102 S33.89,W151.2", "--"},
  };
  for (const auto& c : cases) EXPECT_EQ(Letters(LayoutHemispheres(c.text)), c.letters) << c.text;
}

}  // namespace
