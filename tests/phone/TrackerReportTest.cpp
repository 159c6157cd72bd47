/*
 * Checks how a text is read as a tracker report. ParseTrackerReport is run over whole messages,
 * whose marks choose among three layouts that write into one shared result: TR101 or TR102 first,
 * then Latitude and Longitude, then Device Over, with a later one deciding over an earlier one.
 * The last test calls the layout functions one after another on the same TrackerReport, so its
 * checks depend on the calls before them.
 */
#include <gtest/gtest.h>

#include <string>

#include "phone/TrackerReport.h"

namespace {

struct Case {
  const char* name;
  std::string text;
  // Says that the deciding layout was satisfied, not that both numbers are filled: layout 1 needs
  // just the comma, so "TR101 abc,def" is ok with empty lat and lon.
  bool ok;
  // These are compared for failed rows too, as parts already read stay in the result: a good
  // latitude followed by longitude "037 3" leaves lat "55.753428" with ok false.
  std::string lat, lon, extra;
};

// Leftovers show the order of the layouts: in "TR101,Latitude = 00 00 00.00 ..." layout 1 stores
// "101", then layout 2 finds a zero longitude and refuses without clearing it. Seconds alone are
// enough for a real longitude: 000 00 05.31 is 5.31/3600 = 0.001475. Layout 2 takes up to ten
// characters as speed, whatever they are, hence "1 Device O".
const Case kCases[] = {
    // Layout 1: the runs of digits and points around the first comma.
    {"TR101 with text around", "TR101 GPS lat:55.753428,37.612686 end", true, "55.753428", "37.612686", ""},
    {"TR102 ending with the longitude", "TR102 55.1,37.25", true, "55.1", "37.25", ""},
    {"TR101 without a comma", "TR101 55.753428 37.612686", false, "", "", ""},
    {"comma right after the mark", "TR101,55.7", true, "101", "55.7", ""},
    {"letters on both sides of the comma", "TR101 abc,def", true, "", "", ""},
    {"minus signs end the runs", "TR101 -55.75,-37.6", true, "55.75", "", ""},
    {"runs of points pass", "TR102 ..,.", true, "..", ".", ""},

    // Layout 2: degrees, minutes and seconds at fixed places after the marks.
    {"latitude and longitude with speed", "Latitude = 55 45 12.34N Longitude = 037 36 45.67E Speed = 012.5 km/h", true,
     "55.753428", "37.612686", "012.5 km/h"},
    {"last known position", "Last: Latitude = 55 45 12.34N Longitude = 037 36 45.67E Speed = 000.0 km/h", true,
     "55.753428", "37.612686", "000.0 km/h,Last"},
    {"no speed", "Latitude = 55 45 12.34N Longitude = 037 36 45.67E", true, "55.753428", "37.612686", ""},
    {"no speed, last known", "Latitude = 55 45 12.34N Longitude = 037 36 45.67E Last:", true, "55.753428", "37.612686",
     ",Last"},
    {"short speed text", "Latitude = 55 45 12.34N Longitude = 037 36 45.67E Speed = 5", true, "55.753428", "37.612686",
     "5"},
    {"no position: zero longitude", "Latitude = 00 00 00.00 Longitude = 000 00 00.00 Speed = 000.0 km/h", false, "", "",
     ""},
    {"no position decides over TR101", "TR101,Latitude = 00 00 00.00 Longitude = 000 00 00.00 Speed = 0", false, "101",
     "", ""},
    {"real position near the prime meridian", "Latitude = 51 28 40.12N Longitude = 000 00 05.31W Speed = 003.0 km/h",
     true, "51.477811", "0.001475", "003.0 km/h"},
    {"letter in the latitude minutes", "Latitude = 55 4x 12.34N Longitude = 037 36 45.67E Speed = 0", false, "", "",
     ""},
    {"latitude read, longitude broken", "Latitude = 55 45 12.34N Longitude = 037 3", false, "55.753428", "", ""},
    {"layout 2 decides over TR101", "TR101 Latitude = 55 45 12.34, Longitude = 037 36 45.67 Speed = 012.5 km/h", true,
     "55.753428", "37.612686", "012.5 km/h"},
    {"longitude without latitude", "Longitude = 037 36 45.67E Speed = 012.5 km/h", false, "", "", ""},

    // Layout 3: latitude after "!/", longitude after the first comma, extra after the second.
    {"device over report", "Device Over Speed!/52 16 34.49,104 16 54.51,012.5 km/h", true, "52.276247", "104.281808",
     "012.5 km/h"},
    {"device over, last known", "Device Over Last:!/52 16 34.49,104 16 54.51,000.0 km/h", true, "52.276247",
     "104.281808", "000.0 km/h,Last"},
    {"device over with one comma", "Device Over !/52 16 34.49,104 16 54.51", true, "52.276247", "104.281808", ""},
    {"device over without a fix", "Device Over !/00 00 00.00,000 00 00.00,0", false, "", "", ""},
    {"device over without !/", "Device Over 52 16 34.49,104 16 54.51,0", false, "", "", ""},
    {"device over, the first comma anywhere", "Device Over ,!/52 16 34.49 104 16 54.51", false, "52.276247", "", ""},
    {"device over after TR101", "TR101 Device Over !/52 16 34.49,104 16 54.51,0", true, "52.276247", "104.281808", "0"},
    {"device over fails after a good layout 2",
     "Latitude = 55 45 12.34N Longitude = 037 36 45.67E Speed = 1 Device Over x", false, "55.753428", "37.612686",
     "1 Device O"},

    {"no mark at all", "Hello 55.75,37.61", false, "", "", ""},
    {"empty message", "", false, "", "", ""},
};

TEST(ParseTrackerReport, LayoutsAndDispatch) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.text);
    const TrackerReport r = ParseTrackerReport(c.text);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.lat, c.lat);
    EXPECT_EQ(r.lon, c.lon);
    EXPECT_EQ(r.extra, c.extra);
  }
}

TEST(ParseTrackerReport, EachLayoutKeepsTheOutputsItDoesNotReach) {
  // Starts from ok true and recognisable text, so a field that is cleared or overwritten shows up.
  TrackerReport r{true, "old lat", "old lon", "old extra"};
  EXPECT_FALSE(ParseLatLonReport("Latitude = 55 45 12.34N", r));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.lat, "old lat");
  EXPECT_FALSE(ParseDeviceOverReport("Device Over !/52 16 34.49", r));
  EXPECT_EQ(r.lon, "old lon");
  EXPECT_EQ(r.extra, "old extra");
  EXPECT_FALSE(ParseTrReport("TR101", r));
  EXPECT_EQ(r.extra, "");  // layout 1 always clears the extra text
  // Still untouched after all three failed calls, although the first two texts held a readable
  // latitude.
  EXPECT_EQ(r.lat, "old lat");
  // The same object now turns from failed to ok, so a success sets the flag anew.
  EXPECT_TRUE(ParseTrReport("TR101 1.5,2.5", r));
  EXPECT_TRUE(r.ok);
}

}  // namespace
