// Each tracker's track log in its own folder, read back for the start's map,
// and the time a report's age is told from.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QProcess>
#include <cerrno>
#include <string>
#include <vector>

#include "common/Cp1251.h"
#include "common/TrackerAddress.h"
#include "history/GpxReaders.h"
#include "history/ReportAge.h"
#include "history/TrackLog.h"
#include "history/TrackerTracks.h"
#include "support/TempWorkDir.h"

namespace {

constexpr int64_t kHour = 3600;

// The position's own time lies 20 seconds before its arrival, so the two fields never hold the
// same value. The tests below place their points an hour or more from a cut-off, so neither time
// falls on the other side of it.
TrackPoint Point(double lat, double lon, int64_t received) {
  TrackPoint p;
  p.lat = lat;
  p.lon = lon;
  p.time = received - 20;
  p.received = received;
  return p;
}

// Reduces a track to its latitudes in the order given. Points logged under one tracker have
// distinct latitudes, so comparing these lists checks which points came back and their order.
std::vector<double> Lats(const std::vector<TrackPoint>& points) {
  std::vector<double> lats;
  for (const TrackPoint& p : points) lats.push_back(p.lat);
  return lats;
}

// The main tracker's log lies in the root folder itself and the others get a subfolder named after
// their id. An id that cannot be a plain folder name gives an empty path, which a caller has to
// check before using it.
TEST(TrackLogFolderOf, KeepsTheFirstTrackersFolderAndNamesTheOthersSafely) {
  EXPECT_EQ(TrackLogFolderOf("history", kMainTrackerId), "history");
  EXPECT_EQ(TrackLogFolderOf("/w/history", "t9161234567"), "/w/history/t9161234567");
  // Refused are the empty id, the parent folder, anything with a slash, a space, and a name of 33
  // characters, which is too long although each character is allowed.
  for (const std::string& id : {std::string(), std::string(".."), std::string("a/b"), std::string("../up"),
                                std::string("t 1"), std::string(33, 'x')}) {
    EXPECT_EQ(TrackLogFolderOf("history", id), "") << id;
  }
}

TEST(MakeTrackLogFolder, MakesTheHistoryFolderFirst) {
  TempWorkDir work;
  // Neither folder exists yet, so this one call has to make both levels.
  EXPECT_EQ(MakeTrackLogFolder("history", "tcar"), 0);
  EXPECT_EQ(MakeTrackLogFolder("history", "tcar"), 0);  // again: nothing to do
  EXPECT_EQ(MakeTrackLogFolder("history", kMainTrackerId), 0);
  EXPECT_TRUE(work.exists("history/tcar"));
  // The error comes back as the return value, an errno number. The id is refused before anything
  // is made, which the check on the next line confirms.
  EXPECT_EQ(MakeTrackLogFolder("history", "../up"), EINVAL);
  EXPECT_FALSE(work.exists("up"));
  work.write("plain", "a file where a folder should be");
  EXPECT_EQ(MakeTrackLogFolder("plain", "tcar"), ENOTDIR);
}

// Writes points through the real log classes and reads them back with ReadRecentTracks. Results
// come in the order of Folders(), so index 0 is the main tracker, 1 is tcar and 2 is tdog.
class RecentTracks : public ::testing::Test {
 protected:
  // Makes the folder before each append; a repeated call finds it there and also returns 0. A
  // failed ASSERT leaves only this helper, so the test itself runs on and fails again at its own
  // checks.
  void Log(const std::string& id, const TrackPoint& point) {
    ASSERT_EQ(MakeTrackLogFolder("history", id), 0);
    ASSERT_EQ(TrackLog(TrackLogFolderOf("history", id)).Append(point), 0);
  }
  // The folder of tdog is listed but no test logs a point to it, so it stands for a tracker that
  // has not reported yet.
  std::vector<TrackerTrackFolder> Folders() const {
    return {{kMainTrackerId, TrackLogFolderOf("history", kMainTrackerId)},
            {"tcar", TrackLogFolderOf("history", "tcar")},
            {"tdog", TrackLogFolderOf("history", "tdog")}};
  }
  TempWorkDir work;
  // Midday, so that a day back is yesterday's file.
  const int64_t now = QDateTime(QDate(2026, 12, 16), QTime(12, 0)).toSecsSinceEpoch();
};

TEST_F(RecentTracks, EachTrackerGetsItsOwnPointsOfTheLastDays) {
  // With now at midday on the 16th this is 10:00 on the 14th. Two days back reach to 12:00 on the
  // 14th, so the point is left out although its date is within reach: the limit is a time, not a
  // calendar day.
  Log(kMainTrackerId, Point(1, 0, now - 50 * kHour));  // too old for two days
  // This is 06:00 on the 15th. One day back starts at 12:00 on the 15th, so a one-day read has to
  // skip it even though that day's file is opened for later points.
  Log(kMainTrackerId, Point(2, 0, now - 30 * kHour));
  Log(kMainTrackerId, Point(3, 0, now - 1 * kHour));
  // This is 13:00 on the 15th, inside the one-day limit but in the file of the day before, so the
  // read has to join two day files in order of time.
  Log("tcar", Point(10, 0, now - 23 * kHour));
  Log("tcar", Point(11, 0, now - 2 * kHour));
  Log("tcar", Point(12, 0, now - 1 * kHour));

  const std::vector<RecentTrack> oneDay = ReadRecentTracks(Folders(), 1, now);
  // Each listed folder gives an entry, also one without a log, so a caller can match results to
  // trackers by position.
  ASSERT_EQ(oneDay.size(), 3u);
  EXPECT_EQ(oneDay[0].id, kMainTrackerId);
  EXPECT_EQ(Lats(oneDay[0].points), (std::vector<double>{3}));
  EXPECT_EQ(oneDay[1].id, "tcar");
  EXPECT_EQ(Lats(oneDay[1].points), (std::vector<double>{10, 11, 12}));
  EXPECT_EQ(oneDay[2].id, "tdog");
  // A missing log is not an error: the entry has no points, and the loop below finds no problem
  // text in it either.
  EXPECT_TRUE(oneDay[2].points.empty());
  for (const RecentTrack& t : oneDay) EXPECT_TRUE(t.problems.empty()) << t.id;

  EXPECT_EQ(Lats(ReadRecentTracks(Folders(), 2, now)[0].points), (std::vector<double>{2, 3}));
  // Zero days gives no entries at all, not three empty ones.
  EXPECT_TRUE(ReadRecentTracks(Folders(), 0, now).empty());
  // The first tracker's folder holds the others' folders; none of their
  // points is its own.
  EXPECT_EQ(Lats(ReadRecentTracks({Folders()[0]}, 3, now)[0].points), (std::vector<double>{1, 2, 3}));
}

// Covers the two ways a day file can differ from what the log wrote: the same content in another
// layout, and a file that ends too early.
TEST_F(RecentTracks, ADayFileReSavedOrDamagedStillGivesWhatItCan) {
  // Both points are logged at most two hours before midday, so they go into this one file.
  const std::string today = TrackLog("history/tcar").PathFor(now);
  Log("tcar", Point(10, 0, now - 2 * kHour));
  Log("tcar", Point(11, 0, now - 1 * kHour));
  // Another program re-indented the file: the line reader no longer sees a
  // point in it, the XML reader does.
  QProcess xmllint;
  xmllint.start(QStringLiteral("xmllint"),
                {QStringLiteral("--format"), QString::fromStdString(work.path() + "/" + today)});
  // The wait also fails when xmllint could not be started, so a machine without it stops here and
  // not at a puzzling comparison further down.
  ASSERT_TRUE(xmllint.waitForFinished(30000));
  work.write(today, xmllint.readAllStandardOutput().toStdString());
  int lineRead = 0;
  ReadGpxPoints(today, [&](const TrackPoint&) { ++lineRead; });
  // If the line reader still found a point, the next check would pass without the XML reader
  // having done anything.
  ASSERT_EQ(lineRead, 0) << work.read(today);
  EXPECT_EQ(Lats(ReadRecentTracks(Folders(), 1, now)[1].points), (std::vector<double>{10, 11}));

  // Cut in the middle of the second point.
  const std::string whole = work.read(today);
  // If the searched text were absent, find would give npos and substr would keep the whole file.
  // The checks below would then fail on the second point, so such a change cannot go unnoticed.
  work.write(today, whole.substr(0, whole.find("lat=\"11\"")));
  const RecentTrack cut = ReadRecentTracks(Folders(), 1, now)[1];
  EXPECT_EQ(Lats(cut.points), (std::vector<double>{10}));
  // The point before the cut is kept and the damage is told once. Giving up the whole file would
  // lose good points, and silence would hide that some are missing.
  ASSERT_EQ(cut.problems.size(), 1u);
  // Problem texts are in CP1251, so the text is converted to UTF-8 before it is compared with this
  // source's literal.
  EXPECT_NE(FromCp1251(cut.problems[0]).toStdString().find("Трек не прочитан целиком из файла " + today),
            std::string::npos);
}

TEST_F(RecentTracks, StopsBetweenTrackersWhenAsked) {
  Log(kMainTrackerId, Point(3, 0, now - kHour));
  int asked = 0;
  // The first question is answered with yes and the second with no: the main tracker is read, then
  // the reading ends before tcar. The result holds only what was read, one entry and not three.
  const std::vector<RecentTrack> read = ReadRecentTracks(Folders(), 1, now, [&] { return ++asked <= 1; });
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(Lats(read[0].points), (std::vector<double>{3}));
}

// Every tracker's log is a GPX file of its own that gpsbabel reads.
TEST_F(RecentTracks, GpsbabelReadsEachTrackersLog) {
  // The latitudes compared below use up to six decimals, and two of them, -33.899994 and -33.9,
  // differ by six millionths. A log that wrote fewer digits would fail the exact comparison.
  Log(kMainTrackerId, Point(52.276246, 104.281969, now - kHour));
  Log("tcar", Point(-33.899994, 151.209297, now - kHour));
  Log("tcar", Point(-33.9, 151.21, now - kHour + 60));
  const struct {
    const char* id;
    std::vector<double> lats;
  } expected[] = {{kMainTrackerId, {52.276246}}, {"tcar", {-33.899994, -33.9}}};
  for (const auto& e : expected) {
    std::vector<BabelPoint> read;
    std::string error;
    // All points lie within the last hour before midday, so the file for now holds the whole track
    // of each tracker.
    ASSERT_TRUE(ReadWithGpsbabel(TrackLog(TrackLogFolderOf("history", e.id)).PathFor(now), read, error)) << error;
    std::vector<double> lats;
    for (const BabelPoint& p : read) lats.push_back(p.lat);
    EXPECT_EQ(lats, e.lats) << e.id;
  }
}

// --- The age of a report ----------------------------------------------------------

TEST(ReportTimes, TheNetworksStampIsBelievedWithinAFewMinutesOfTheArrival) {
  const int64_t arrived = QDateTime(QDate(2026, 12, 16), QTime(11, 5, 40)).toSecsSinceEpoch();
  // The tolerance itself still counts as believed and one second more does not. When the stamp is
  // not believed, or there is none, the age is told from the arrival.
  struct Case {
    const char* name;
    std::optional<int64_t> stamp;
    int64_t ageFrom;
    bool believed;
  } cases[] = {
      {"SecondsBefore", arrived - 31, arrived - 31, true},
      {"AtTheTolerance", arrived - kStampToleranceSeconds, arrived - kStampToleranceSeconds, true},
      {"JustPastIt", arrived - kStampToleranceSeconds - 1, arrived, false},
      {"YearsOld", arrived - 748 * 24 * kHour, arrived, false},
      {"SlightlyAhead", arrived + 60, arrived + 60, true},
      {"HoursAhead", arrived + 3 * kHour, arrived, false},
      {"NoStamp", std::nullopt, arrived, false},
  };
  // The raw stamp is expected back even when it was not believed, because the tool tip shows it
  // beside the arrival.
  for (const Case& c : cases) {
    const ReportTimes times = ReportTimesOf(c.stamp, arrived);
    EXPECT_EQ(times.ageFromUtc, c.ageFrom) << c.name;
    EXPECT_EQ(times.stampBelieved, c.believed) << c.name;
    EXPECT_EQ(times.stampUtc, c.stamp) << c.name;
    EXPECT_EQ(times.receivedUtc, arrived) << c.name;
  }
  // The age read right after such a report arrived.
  const QDateTime now = QDateTime::fromSecsSinceEpoch(arrived + 30);
  // Thirty seconds after the arrival the text says 0 minutes, so the age is not rounded up. Told
  // from the rejected stamp, the same report would look 748 days old.
  EXPECT_EQ(
      FromCp1251(LastReportText(
                     QDateTime::fromSecsSinceEpoch(ReportTimesOf(arrived - 748 * 24 * kHour, arrived).ageFromUtc), now))
          .toStdString(),
      "последний отчёт 11:05, 0 мин назад");
}

// The tool tip adds its third line only when a stamp exists and was not believed. That line says
// which way the clocks differ and by how much, in the two largest units.
TEST(ReportTimes, TheTooltipShowsBothTimesAndWhichOneCounts) {
  const int64_t arrived = QDateTime(QDate(2026, 12, 16), QTime(11, 5, 40)).toSecsSinceEpoch();
  // From 14:05:09 on 15 December 2024 to 11:05:40 on 16 December 2026 is 730 days, 21 hours and 31
  // seconds, hence the 730 days 21 hours expected below.
  const int64_t old = QDateTime(QDate(2024, 12, 15), QTime(14, 5, 9)).toSecsSinceEpoch();
  struct Case {
    std::optional<int64_t> stamp;
    const char* tooltip;
  } cases[] = {
      {arrived - 31, "Время сети: 16.12.2026 11:05:09\nПолучено: 16.12.2026 11:05:40"},
      {old,
       "Время сети: 15.12.2024 14:05:09\nПолучено: 16.12.2026 11:05:40\n"
       "Время сети отстаёт от часов компьютера на 730 дн 21 ч: возраст отчёта считается от получения."},
      {arrived + 2 * kHour + 5 * 60,
       "Время сети: 16.12.2026 13:10:40\nПолучено: 16.12.2026 11:05:40\n"
       "Время сети опережает часы компьютера на 2 ч 5 мин: возраст отчёта считается от получения."},
      {std::nullopt, "Время сети: нет\nПолучено: 16.12.2026 11:05:40"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromCp1251(ReportTimesTooltip(ReportTimesOf(c.stamp, arrived))).toStdString(), c.tooltip);
  }
}

}  // namespace
