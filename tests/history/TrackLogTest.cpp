// The track log on disk: day files that stay whole GPX documents, read back by
// gpsbabel and xmllint, also after the writer is killed between appends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "history/GpxReaders.h"
#include "history/GpxTrack.h"
#include "history/TrackLog.h"
#include "support/TempWorkDir.h"

namespace {

int64_t Utc(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch(); }

std::vector<TrackPoint> PointsOf(const std::string& path) {
  std::vector<TrackPoint> points;
  EXPECT_EQ(ReadGpxPoints(path, [&](const TrackPoint& p) { points.push_back(p); }), 0) << path;
  return points;
}

// Day files go by the day of the machine's zone, so the expected name is worked out the same way:
// 20:00 UTC on the 16th is already the 17th at +08:00.
std::string LocalDay(int64_t utc) {
  return QDateTime::fromSecsSinceEpoch(utc).date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

std::string BabelDate(int64_t utc) {
  return QDateTime::fromSecsSinceEpoch(utc, Qt::UTC).toString(QStringLiteral("yyyy/MM/dd")).toStdString();
}

std::string BabelTime(int64_t utc) {
  return QDateTime::fromSecsSinceEpoch(utc, Qt::UTC).toString(QStringLiteral("HH:mm:ss")).toStdString();
}

class TrackLogTest : public ::testing::Test {
 protected:
  // Its folder becomes the working directory, in which the relative "history" of log is resolved.
  TempWorkDir work;
  TrackLog log{"history"};
};

TEST_F(TrackLogTest, NamesADayFilePerLocalDay) {
  const int64_t t = Utc("2026-12-16T11:05:09Z");
  EXPECT_EQ(log.PathFor(t), "history/track-" + LocalDay(t) + ".gpx");
  EXPECT_EQ(TrackLog("elsewhere/h").PathFor(t), "elsewhere/h/track-" + LocalDay(t) + ".gpx");
}

TEST_F(TrackLogTest, GpsbabelReadsEveryAppendedPointWithItsTimeAndPlace) {
  const int64_t start = Utc("2026-12-16T11:05:09Z");
  std::vector<TrackPoint> written;
  // The different divisors mix the optional fields: point 0 has a speed of 0, no valid fix and no
  // note, point 1 is valid and has a note but no speed. Received lies 20 seconds after time, so a
  // swap of the two would show.
  for (int i = 0; i < 25; ++i) {
    TrackPoint p;
    p.lat = 52.276246 + i * 0.001;
    p.lon = i % 2 ? -179.9999 : 104.281969 - i * 0.01;
    p.time = start + i * 60;
    p.received = start + i * 60 + 20;
    if (i % 3 == 0) p.speedKmh = i * 1.5;
    p.valid = i % 4 != 0;
    p.note = i % 5 == 0 ? "" : "0" + std::to_string(i) + ".0 km/h";
    // Kept within one local day, whatever the zone.
    ASSERT_EQ(log.PathFor(*p.time), log.PathFor(start));
    ASSERT_EQ(log.Append(p), 0) << i;
    written.push_back(p);
  }
  const std::string path = log.PathFor(start);
  std::string error;
  ASSERT_TRUE(XmllintAccepts(path, error)) << error;
  std::vector<BabelPoint> read;
  ASSERT_TRUE(ReadWithGpsbabel(path, read, error)) << error;
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(read[i].lat, written[i].lat, 1e-6);
    EXPECT_NEAR(read[i].lon, written[i].lon, 1e-6);
    EXPECT_EQ(read[i].date, BabelDate(*written[i].time));
    EXPECT_EQ(read[i].time, BabelTime(*written[i].time));
    // An invalid point is marked by a fix of "none"; a valid one carries no fix at all.
    EXPECT_EQ(read[i].fix, written[i].valid ? "" : "none");
    EXPECT_EQ(read[i].notes, written[i].note);
  }
  // Our own reader gets every field back.
  const std::vector<TrackPoint> back = PointsOf(path);
  ASSERT_EQ(back.size(), written.size());
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].received, written[i].received);
    EXPECT_EQ(back[i].speedKmh.has_value(), written[i].speedKmh.has_value());
  }
}

TEST_F(TrackLogTest, PointsOfOtherDaysGoToTheirOwnFiles) {
  const int64_t day1 = Utc("2026-12-16T12:00:00Z");
  const int64_t day2 = day1 + 24 * 3600;
  // The third point goes back to the first day, so the file has to be chosen by each point's own
  // time and not by the last file written.
  for (int64_t t : {day1, day2, day1 + 60}) ASSERT_EQ(log.Append(TrackPoint{.lat = 1, .lon = 2, .time = t}), 0);
  EXPECT_EQ(PointsOf(log.PathFor(day1)).size(), 2u);
  EXPECT_EQ(PointsOf(log.PathFor(day2)).size(), 1u);
  std::vector<int64_t> times;
  log.ForEachPoint([&](const TrackPoint& p) { times.push_back(*p.time); });
  // Reading goes by day and then by place in the file, so day1 + 60 comes before day2 although it
  // was appended last.
  EXPECT_EQ(times, (std::vector<int64_t>{day1, day1 + 60, day2}));
}

TEST_F(TrackLogTest, APointWithoutATimeTakesTheDayOfItsArrivalAndOneWithNeitherIsRefused) {
  const int64_t t = Utc("2026-12-16T12:00:00Z");
  EXPECT_EQ(log.Append(TrackPoint{.lat = 1, .lon = 2, .received = t}), 0);
  EXPECT_EQ(PointsOf(log.PathFor(t)).size(), 1u);
  EXPECT_EQ(log.Append(TrackPoint{.lat = 1, .lon = 2}), EINVAL);
}

TEST_F(TrackLogTest, AFolderThatCannotHoldTheLogGivesTheReason) {
  // A file where the folder should be stops root too, unlike permissions.
  work.write("history", "not a folder");
  EXPECT_EQ(log.Append(TrackPoint{.lat = 1, .lon = 2, .time = Utc("2026-12-16T12:00:00Z")}), ENOTDIR);
  EXPECT_EQ(work.read("history"), "not a folder");
  // Append makes the log's own folder but not its parents. The time 0 is a real time, the first
  // second of 1970, and not a missing one, which would give EINVAL.
  EXPECT_EQ(TrackLog("missing/history").Append(TrackPoint{.lat = 1, .lon = 2, .time = 0}), ENOENT);
}

TEST_F(TrackLogTest, AFileThatDoesNotEndInASegmentIsLeftAlone) {
  const int64_t t = Utc("2026-12-16T12:00:00Z");
  const std::string name = log.PathFor(t);
  // An existing file is extended only if the closing tags are found near its end; an empty one is
  // refused too and not started afresh. The last case has the right tags, but the 5000 blanks
  // after them put them too far from the end.
  const std::string cases[] = {
      "",
      "<gpx></gpx>\n",
      GpxHead() + "<trkpt lat=\"1\" lon=\"2\"></trkpt>\n",  // cut short
      GpxHead() + "  </trkseg>\n</trk>\n</gpx>\n",          // not at a line start
      GpxHead() + "</trkseg>\n</trk>\n</gpx>\n" + std::string(5000, ' '),
  };
  for (const std::string& bytes : cases) {
    work.write(name, bytes);
    EXPECT_EQ(log.Append(TrackPoint{.lat = 1, .lon = 2, .time = t}), EBADMSG) << bytes;
    EXPECT_EQ(work.read(name), bytes);
  }
}

TEST_F(TrackLogTest, AppendsBeforeTheClosingTagsAndKeepsWhatFollowsThem) {
  const int64_t t = Utc("2026-12-16T12:00:00Z");
  const std::string name = log.PathFor(t);
  const std::string head = GpxHead() + "<trkpt lat=\"1\" lon=\"2\"></trkpt>\n";
  const std::string tail = "</trkseg>\n</trk>\n</gpx>\n<!-- kept -->\n";
  work.write(name, head + tail);
  ASSERT_EQ(log.Append(TrackPoint{.lat = 3, .lon = 4, .time = t}), 0);
  // The new line stands between the old points and the closing tags. Fields the point lacks, here
  // speed, arrival and note, write nothing.
  EXPECT_EQ(work.read(name), head + "<trkpt lat=\"3\" lon=\"4\"><time>2026-12-16T12:00:00Z</time></trkpt>\n" + tail);
}

TEST_F(TrackLogTest, ReaderSkipsOverlongLinesAndOtherFilesOfTheFolder) {
  const int64_t t = Utc("2026-12-16T12:00:00Z");
  ASSERT_EQ(log.Append(TrackPoint{.lat = 1, .lon = 2, .time = t}), 0);
  work.write(log.PathFor(t) + ".Ab12Cd", GpxHead() + "<trkpt lat=\"9\" lon=\"9\"></trkpt>\n");  // a left-over temporary
  work.write("history/track-notes.gpx", GpxHead() + "<trkpt lat=\"9\" lon=\"9\"></trkpt>\n");
  // The first line is too long and is dropped with its latitude of 5, but reading picks up at the
  // next one, which counts although no line end follows it.
  work.write("history/track-2026-12-17.gpx", "<trkpt lat=\"5\" lon=\"6\"" + std::string(100000, ' ') +
                                                 "></trkpt>\n<trkpt lat=\"7\" lon=\"8\"></trkpt>");
  std::vector<double> lats;
  log.ForEachPoint([&](const TrackPoint& p) { lats.push_back(p.lat); });
  EXPECT_EQ(lats, (std::vector<double>{1, 7}));
}

// A writer killed at any moment leaves the last whole file: the child appends
// without end, the parent kills it once the file has grown, several times.
TEST_F(TrackLogTest, AKillBetweenAppendsLeavesAValidFile) {
  const int64_t t = Utc("2026-12-16T12:00:00Z");
  const std::string path = log.PathFor(t);
  size_t count = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) {
        // The child leaves by _exit so that it runs neither the rest of the test nor the fixture's
        // teardown, which belong to the parent.
        if (log.Append(TrackPoint{.lat = 10.0 + round, .lon = i * 1e-4, .time = t}) != 0) _exit(1);
      }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    size_t now = count;
    // Each round waits for more new points, 3 in the first and 36 in the last, so the kill falls
    // at different moments. The deadline ends the wait if the writer hangs.
    while (now < count + 3 + round * 3 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      now = 0;
      // The result is ignored because in the first round the file may not exist yet; the count is
      // then 0 and the wait goes on.
      ReadGpxPoints(path, [&](const TrackPoint&) { ++now; });
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells the kill from an _exit(1) after a failed append, in which case the writer was not
    // stopped in the middle of its work.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;

    std::string error;
    ASSERT_TRUE(XmllintAccepts(path, error)) << error;
    std::vector<BabelPoint> read;
    ASSERT_TRUE(ReadWithGpsbabel(path, read, error)) << error;
    const std::vector<TrackPoint> own = PointsOf(path);
    EXPECT_EQ(read.size(), own.size());
    EXPECT_GT(own.size(), count);
    count = own.size();
    // The next append goes on from there.
    ASSERT_EQ(log.Append(TrackPoint{.lat = 1, .lon = 1, .time = t}), 0);
    // Counts the parent's own point, so that the next round waits for growth by its child alone.
    ++count;
    EXPECT_EQ(PointsOf(path).size(), count);
  }
}

}  // namespace
