// The history list as a GPX track, with the times the track log knows.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "history/GpxExport.h"
#include "history/GpxReaders.h"
#include "history/HistoryFile.h"
#include "history/HistoryLines.h"
#include "history/TrackLog.h"
#include "support/TempWorkDir.h"

namespace {

// The argument has to end in Z: Qt reads an ISO time without a zone as local time, and every
// expected value would then shift with the computer's time zone.
int64_t Utc(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch(); }

// A history line as the window writes it for a report handled at utc.
std::string Line(const char* lat, const char* lon, const char* extra, int64_t utc, const QLocale& locale) {
  // Only the local time of day goes into the line and the date is dropped, so a line by itself
  // cannot tell on which day its report came.
  return ComposeHistoryLine(lat, lon, extra, HistoryTimeText(locale, QDateTime::fromSecsSinceEpoch(utc).time()));
}

HistoryLines Of(const std::vector<std::string>& lines) {
  HistoryLines out;
  for (const std::string& line : lines) out.push_back(line);
  return out;
}

class GpxExportTest : public ::testing::Test {
 protected:
  // A speed of 0 is stored as a present value and only clears valid. The note repeats the point's
  // time, which lets a test tell apart logged points that share one position.
  void Log(double lat, double lon, int64_t time, int64_t received, double speed = 0) {
    ASSERT_EQ(log.Append(TrackPoint{.lat = lat,
                                    .lon = lon,
                                    .time = time,
                                    .received = received,
                                    .speedKmh = speed,
                                    .valid = speed > 0,
                                    .note = "n" + std::to_string(time)}),
              0);
  }
  // Must stay declared before log: members are built in this order, and the relative names
  // "history" and "export.gpx" are meant to land in this directory. The gpsbabel test reads the
  // file back through work.path().
  TempWorkDir work;
  TrackLog log{"history"};
  const int64_t t0 = Utc("2026-12-16T11:00:00Z");
  QLocale locale{QLocale::Russian};
};

TEST_F(GpxExportTest, EachLineTakesTheLoggedPointOfItsPositionAndArrival) {
  // The tracker stood still: one position, three reports.
  Log(52.276246, 104.281969, t0, t0 + 30, 5);
  Log(52.276246, 104.281969, t0 + 600, t0 + 630);
  Log(52.276246, 104.281969, t0 + 1200, t0 + 1230, 7);
  Log(-33.5, -70.25, t0 + 1800, t0 + 1830);
  // Lines are matched by position and by closeness to the received time, not to the point's own
  // time. The first line's t0 + 631 is 601, 1 and 599 seconds away from the three arrivals at that
  // position, so it takes the second point, whose time is t0 + 600.
  const std::vector<std::string> lines = {
      Line("52.276246", "104.281969", "", t0 + 631, locale),  // a second after the report arrived
      "no position here",
      Line("52.276246", "104.281969", "", t0 + 25, locale),    // five seconds before
      Line("52.276246", "104.281969", "", t0 + 1245, locale),  // fifteen seconds off: not this report
      Line("-33.500000", "-70.250000", "", t0 + 1830, locale),
      Line("10", "20", "", t0 + 30, locale),  // the log does not know the position
      "52.276246 104.281969 ()",              // no time to go by
  };
  // The line without a position gives no point, so seven lines make six points. They keep the
  // order of the list, not of time: t0 + 600 comes before t0.
  const std::vector<TrackPoint> points = HistoryTrackPoints(Of(lines), locale, log);
  // A line with no logged match still gives a point, with valid true and neither time nor speed. A
  // matched report that stood still differs from it: its speed is present as 0 and valid is false.
  struct Expected {
    double lat, lon;
    std::optional<int64_t> time;
    bool valid;
    std::optional<double> speed;
  } expected[] = {
      {52.276246, 104.281969, t0 + 600, false, 0},
      {52.276246, 104.281969, t0, true, 5},
      {52.276246, 104.281969, std::nullopt, true, std::nullopt},
      {-33.5, -70.25, t0 + 1800, false, 0},
      {10, 20, std::nullopt, true, std::nullopt},
      {52.276246, 104.281969, std::nullopt, true, std::nullopt},
  };
  // Has to stop the test on a mismatch, because the loop below indexes expected by the size of
  // points.
  ASSERT_EQ(points.size(), std::size(expected));
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(points[i].lat, expected[i].lat);
    EXPECT_DOUBLE_EQ(points[i].lon, expected[i].lon);
    EXPECT_EQ(points[i].time, expected[i].time);
    EXPECT_EQ(points[i].valid, expected[i].valid);
    EXPECT_EQ(points[i].speedKmh.has_value(), expected[i].speed.has_value());
    // Shows that the note came from the same logged point as the time.
    if (expected[i].time) {
      EXPECT_EQ(points[i].note, "n" + std::to_string(*expected[i].time));
    }
  }
}

TEST_F(GpxExportTest, WithoutATrackLogThePointsHaveNoTimes) {
  // Nothing was logged, so the time of day in the lines is not enough to date a point; the
  // positions are exported all the same.
  const std::vector<TrackPoint> points =
      HistoryTrackPoints(Of({Line("1.5", "2.5", "", t0, locale), Line("3.5", "4.5", "x", t0, locale)}), locale, log);
  ASSERT_EQ(points.size(), 2u);
  for (const TrackPoint& p : points) EXPECT_FALSE(p.time);
}

TEST_F(GpxExportTest, GpsbabelReadsTheExportedListInOrder) {
  Log(52.1, 104.2, t0, t0 + 40);
  Log(52.2, 104.3, t0 + 300, t0 + 340);
  // The middle position was never logged. Its point has to stay between its neighbours without a
  // time rather than be dropped or borrow one of theirs.
  const std::vector<std::string> lines = {Line("52.1", "104.2", "", t0 + 40, locale),
                                          Line("52.15", "104.25", "", t0 + 100, locale),
                                          Line("52.2", "104.3", "", t0 + 340, locale)};
  ASSERT_EQ(WriteFileAtomically("export.gpx", EncodeGpx(HistoryTrackPoints(Of(lines), locale, log))), 0);
  std::vector<BabelPoint> read;
  std::string error;
  ASSERT_TRUE(ReadWithGpsbabel(work.path() + "/export.gpx", read, error)) << error;
  ASSERT_EQ(read.size(), 3u);
  const double lats[] = {52.1, 52.15, 52.2};
  // The times are those of the reports, not of their arrival: t0 is 11:00:00 and t0 + 300 is
  // 11:05:00, while the 40 seconds until receipt do not show.
  const char* times[] = {"11:00:00", "", "11:05:00"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(read[i].lat, lats[i], 1e-9);
    EXPECT_EQ(read[i].time, times[i]);
  }
}

}  // namespace
