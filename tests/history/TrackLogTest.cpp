// The track log on disk: day files that stay whole GPX documents, read back by
// gpsbabel and xmllint, also after the writer is killed at any moment, and
// take new points whoever wrote them last.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/AtomicFile.h"
#include "history/GpxReaders.h"
#include "history/GpxTrack.h"
#include "history/TrackLog.h"
#include "shell/StaleTemporaries.h"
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

TEST_F(TrackLogTest, AFileThatIsNoGpxWithASegmentIsLeftAlone) {
  const int64_t t = Utc("2026-12-16T12:00:00Z");
  const std::string name = log.PathFor(t);
  const std::string cases[] = {
      "",
      "<gpx></gpx>\n",
      GpxHead() + "<trkpt lat=\"1\" lon=\"2\"></trkpt>\n",           // cut short
      GpxHead() + "</trkseg>\n</trk>\n",                             // the root never closed
      GpxHead() + "</trkseg>\n</trk>\n</gpx>\n</gpx>\n",             // more after the root
      "<?xml version=\"1.0\"?>\n<gpx><trk><trkseg/></trk></gpx>\n",  // an empty segment has no end tag to write before
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<gpx><trk><trkseg>\n</trkseg></trk></gpx>\n",
      std::string("\xFF\xFE<\0g\0p\0x\0>\0<\0/\0g\0p\0x\0>\0", 22),  // UTF-16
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

// --- Files another program re-saved ------------------------------------------------

// Two points as other programs lay them out: an element a line, indented.
std::string ResavedTrack(const std::string& eol, const std::string& afterTrack, const std::string& afterRoot) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + eol +
         "<gpx version=\"1.1\" creator=\"other\" xmlns=\"http://www.topografix.com/GPX/1/1\">" + eol +  //
         "  <trk>" + eol + "    <name>Plover</name>" + eol + "    <trkseg>" + eol +                     //
         "      <trkpt lat=\"52.1\" lon=\"104.1\">" + eol + "        <time>2026-12-16T11:00:00Z</time>" + eol +
         "      </trkpt>" + eol + "      <trkpt lat=\"52.2\" lon=\"104.2\">" + eol +
         "        <time>2026-12-16T11:01:00Z</time>" + eol + "      </trkpt>" + eol +  //
         "    </trkseg>" + eol + "  </trk>" + eol + afterTrack + "</gpx>" + eol + afterRoot;
}

struct ResavedCase {
  const char* name;
  std::string bytes;
  std::string kept;  // what must still be in the file afterwards
};

TEST_F(TrackLogTest, AFileReSavedByAnotherProgramKeepsTakingPoints) {
  const std::string longComment = "<!-- " + std::string(5000, '=') + " -->\n";
  const std::string extensions = "  <extensions><note>" + std::string(5000, 'x') + "</note></extensions>\n";
  const ResavedCase cases[] = {
      {"indented", ResavedTrack("\n", "", ""), ""},
      {"indented with CR LF", ResavedTrack("\r\n", "", ""), ""},
      {"with a byte order mark", "\xEF\xBB\xBF" + ResavedTrack("\n", "", ""), ""},
      {"5 KB of blanks after the root", ResavedTrack("\n", "", std::string(5000, ' ')), ""},
      {"5 KB of comment after the root", ResavedTrack("\n", "", longComment), longComment},
      {"5 KB of extensions after the track", ResavedTrack("\n", extensions, ""), extensions},
  };
  const int64_t t = Utc("2026-12-16T12:00:00Z");
  const std::string path = log.PathFor(t);
  for (const ResavedCase& c : cases) {
    SCOPED_TRACE(c.name);
    work.write(path, c.bytes);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(log.Append(TrackPoint{.lat = 60.0 + i, .lon = 30, .time = t + i}), 0) << i;

    std::string error;
    ASSERT_TRUE(XmllintAccepts(path, error)) << error;
    std::vector<BabelPoint> read;
    ASSERT_TRUE(ReadWithGpsbabel(path, read, error)) << error;
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(read[1].lat, 52.2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(read[2 + i].lat, 60.0 + i) << i;
    EXPECT_NE(work.read(path).find(c.kept), std::string::npos);
    // The points come back to Plover too.
    EXPECT_EQ(PointsOf(path).size(), 3u);
  }
}

// --- In place ---------------------------------------------------------------------------

// Bytes this process has handed to write() and its kin so far.
long long BytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "wchar:") return value;
  }
  return -1;
}

std::vector<TrackPoint> ManyPoints(int count, int64_t t) {
  std::vector<TrackPoint> points;
  for (int i = 0; i < count; ++i) {
    points.push_back(TrackPoint{
        .lat = 52 + i * 1e-5, .lon = 104, .time = t, .received = t + 1, .speedKmh = 12.5, .note = "012.5 km/h"});
  }
  return points;
}

// A day of 20,000 points: each append writes its point and the closing tags,
// not the file, and the file stays the same file.
TEST_F(TrackLogTest, AnAppendWritesAboutItsPointAndNotTheWholeFile) {
  const int64_t t = Utc("2026-12-16T12:00:00Z");
  const std::string path = log.PathFor(t);
  work.write(path, EncodeGpx(ManyPoints(20000, t)));
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  ASSERT_GE(BytesWritten(), 0) << "no wchar in /proc/self/io";
  // Enough appends that the closing tags move on into new blocks several times.
  for (int i = 0; i < 60; ++i) {
    const TrackPoint point{.lat = 10, .lon = i * 1e-3, .time = t, .received = t, .speedKmh = 1, .note = "012.5 km/h"};
    const long long from = BytesWritten();
    ASSERT_EQ(log.Append(point), 0) << i;
    EXPECT_LE(BytesWritten() - from, 1024) << i;
  }
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_LT(after.st_size - before.st_size, 60 * 1024);
  std::string error;
  ASSERT_TRUE(XmllintAccepts(path, error)) << error;
  std::vector<BabelPoint> read;
  ASSERT_TRUE(ReadWithGpsbabel(path, read, error)) << error;
  ASSERT_EQ(read.size(), 20060u);
  EXPECT_EQ(PointsOf(path).size(), 20060u);
  for (int i = 0; i < 60; ++i) EXPECT_NEAR(read[20000 + i].lon, i * 1e-3, 1e-9) << i;
}

TEST_F(TrackLogTest, APointLongerThanABlockIsAddedAllTheSame) {
  const int64_t t = Utc("2026-12-16T12:00:00Z");
  const std::string path = log.PathFor(t);
  ASSERT_EQ(log.Append(TrackPoint{.lat = 1, .lon = 1, .time = t}), 0);
  ASSERT_EQ(log.Append(TrackPoint{.lat = 2, .lon = 2, .time = t, .note = std::string(6000, 'a')}), 0);
  ASSERT_EQ(log.Append(TrackPoint{.lat = 3, .lon = 3, .time = t}), 0);
  std::string error;
  std::vector<BabelPoint> read;
  ASSERT_TRUE(ReadWithGpsbabel(path, read, error)) << error;
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[1].notes, std::string(6000, 'a'));
  EXPECT_EQ(read[2].lat, 3);
}

// The states a kill can leave while the closing tags move on into the next
// block, one for each write of that move: every one is a whole document
// with the points as they were, and the next append goes on from it.
TEST_F(TrackLogTest, EveryStateOfAMoveIntoTheNextBlockIsAWholeDocument) {
  const int64_t t = Utc("2026-12-16T12:00:00Z");
  const std::string path = log.PathFor(t);
  // Points until the next one is an append that moves the closing tags.
  std::string fixture;
  size_t points = 0;
  TrackPoint moving;
  for (int i = 0; fixture.empty(); ++i) {
    ASSERT_LT(i, 100) << "no append moved the closing tags";
    const std::string before = work.read(path);
    int steps = 0;
    log.SetStepHook([&](int) { return ++steps, true; });
    moving = TrackPoint{.lat = 1, .lon = i * 1e-3, .time = t};
    ASSERT_EQ(log.Append(moving), 0);
    if (steps > 1) fixture = before;
    points = i;
  }
  std::vector<int> counts;
  for (int written = 0;; ++written) {
    SCOPED_TRACE(written);
    work.write(path, fixture);
    int steps = 0;
    log.SetStepHook([&](int step) { return ++steps, step < written; });
    const int result = log.Append(moving);
    counts.push_back(steps);
    if (result == 0) break;
    ASSERT_EQ(result, EINTR);

    std::string error;
    ASSERT_TRUE(XmllintAccepts(path, error)) << error;
    std::vector<BabelPoint> read;
    ASSERT_TRUE(ReadWithGpsbabel(path, read, error)) << error;
    EXPECT_EQ(read.size(), points);
    log.SetStepHook({});
    ASSERT_EQ(log.Append(TrackPoint{.lat = 3, .lon = 3, .time = t}), 0);
    ASSERT_EQ(log.Append(TrackPoint{.lat = 4, .lon = 4, .time = t}), 0);
    ASSERT_TRUE(XmllintAccepts(path, error)) << error;
    ASSERT_TRUE(ReadWithGpsbabel(path, read, error)) << error;
    ASSERT_EQ(read.size(), points + 2);
    EXPECT_EQ(read[points].lat, 3);
    EXPECT_EQ(PointsOf(path).size(), points + 2);
  }
  // The move took several writes, and each was stopped in its turn.
  EXPECT_GT(counts.size(), 2u);
}

// A writer killed at any moment leaves a whole document holding every point
// whose append returned: the child appends without end and counts each
// return in memory it shares with the parent, which kills it at a random
// moment, many times over one growing file.
TEST_F(TrackLogTest, AKillAtAnyMomentLeavesAWholeFileWithEveryReturnedPoint) {
  const int64_t t = Utc("2026-12-16T12:00:00Z");
  const std::string path = log.PathFor(t);
  void* shared = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* returned = new (shared) std::atomic<int>(0);
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> lifetimeUs(1000, 40000);
  size_t before = 0;  // points of earlier rounds
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    returned->store(0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) {
        if (log.Append(TrackPoint{.lat = 10.0 + round, .lon = i * 1e-4, .time = t}) != 0) _exit(1);
        returned->store(i + 1);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(lifetimeUs(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
    const int count = returned->load();

    // Killed before its first append made the day's file: nothing to look at yet.
    if (before == 0 && !std::filesystem::exists(path)) {
      ASSERT_EQ(count, 0);
      continue;
    }
    std::string error;
    ASSERT_TRUE(XmllintAccepts(path, error)) << error;
    std::vector<BabelPoint> read;
    ASSERT_TRUE(ReadWithGpsbabel(path, read, error)) << error;
    const std::vector<TrackPoint> own = PointsOf(path);
    ASSERT_EQ(read.size(), own.size());
    // Every returned point of this round, in order; perhaps one more, whose
    // append was killed after its last write.
    ASSERT_GE(own.size(), before + count);
    ASSERT_LE(own.size(), before + count + 1);
    for (size_t i = before; i < own.size(); ++i) {
      EXPECT_EQ(own[i].lat, 10.0 + round);
      EXPECT_NEAR(own[i].lon, static_cast<double>(i - before) * 1e-4, 1e-9);
    }
    // The next append goes on from there.
    ASSERT_EQ(log.Append(TrackPoint{.lat = 1, .lon = 1, .time = t}), 0);
    before = own.size() + 1;
    ASSERT_EQ(PointsOf(path).size(), before);
  }
  munmap(shared, sizeof(std::atomic<int>));
}

// A file whose end is not the log's own is replaced whole on every append; a
// kill in the middle leaves a temporary of up to the file's size, which the
// next start removes.
TEST_F(TrackLogTest, TheTemporaryOfAKilledRewriteIsGoneAfterTheNextStart) {
  const int64_t t = Utc("2026-12-16T12:00:00Z");
  const std::string path = log.PathFor(t);
  std::string day = EncodeGpx(ManyPoints(20000, t));
  day += "<!-- re-saved by another program -->\n";
  work.write(path, day);
  namespace fs = std::filesystem;
  auto temporaries = [] {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator("history")) {
      std::string target;
      if (IsTemporaryName(entry.path().filename().string(), target)) found.push_back(entry.path());
    }
    return found;
  };
  std::vector<fs::path> left;
  for (int attempt = 0; attempt < 20 && left.empty(); ++attempt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) log.Append(TrackPoint{.lat = 1, .lon = 1, .time = t});
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (temporaries().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    left = temporaries();
  }
  ASSERT_FALSE(left.empty()) << "no kill caught a rewrite under way";
  for (const fs::path& temporary : left) {
    fs::last_write_time(temporary, fs::file_time_type::clock::now() - std::chrono::minutes(2));
  }

  EXPECT_EQ(RemoveStaleTemporaries(), static_cast<int>(left.size()));
  EXPECT_TRUE(temporaries().empty());
  std::string error;
  ASSERT_TRUE(XmllintAccepts(path, error)) << error;
  EXPECT_GE(PointsOf(path).size(), 20000u);
}

// --- Files that are no plain files ---------------------------------------------------

// A pipe waits in open() for someone at its other end; the track log must
// not, neither for a report nor for reading the track back.
TEST_F(TrackLogTest, ADayFileThatIsAPipeOrAFolderIsRefusedWithoutWaiting) {
  const int64_t t = Utc("2026-12-16T12:00:00Z");
  const std::string path = log.PathFor(t);
  ASSERT_EQ(mkdir("history", 0700), 0);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  auto refusedAtOnce = [&](const std::function<int()>& call) {
    std::future<int> result = std::async(std::launch::async, call);
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Lets an open() that waits for a writer return, so the test can end.
      const int other = open(path.c_str(), O_WRONLY | O_NONBLOCK);
      result.wait();
      if (other >= 0) close(other);
      ADD_FAILURE() << "waited on the pipe";
      return -1;
    }
    return result.get();
  };
  EXPECT_EQ(refusedAtOnce([&] { return log.Append(TrackPoint{.lat = 1, .lon = 2, .time = t}); }), ENXIO);
  EXPECT_EQ(refusedAtOnce([&] { return ReadGpxPoints(path, [](const TrackPoint&) {}); }), ENXIO);
  int visited = 0;
  EXPECT_EQ(refusedAtOnce([&] {
              log.ForEachPoint([&](const TrackPoint&) { ++visited; });
              return 0;
            }),
            0);
  EXPECT_EQ(visited, 0);

  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  EXPECT_EQ(log.Append(TrackPoint{.lat = 1, .lon = 2, .time = t}), EISDIR);
}

}  // namespace
