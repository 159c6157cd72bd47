// History files loaded on a thread of their own: text or GPX told by their first
// bytes, all lines at once or a sentence, and a load replaced or stopped
// saying nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Cp1251.h"
#include "history/GpxTrack.h"
#include "history/HistoryFile.h"
#include "history/HistoryLoad.h"
#include "support/TempWorkDir.h"

namespace {

// What a load said, in order.
struct Heard {
  std::vector<std::vector<std::string>> loaded;
  std::vector<bool> gpx;
  std::vector<QString> failed;
  size_t Count() const { return loaded.size() + failed.size(); }
};

void Listen(HistoryLoad& load, Heard& heard) {
  QObject::connect(&load, &HistoryLoad::Loaded, [&heard](std::shared_ptr<HistoryLines> lines, bool gpx) {
    heard.loaded.push_back(lines->ToVector());
    heard.gpx.push_back(gpx);
  });
  QObject::connect(&load, &HistoryLoad::Failed, [&heard](const QString& text) { heard.failed.push_back(text); });
}

// Handles events until done() or a minute has passed; false then.
bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 60000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

class HistoryLoadTest : public ::testing::Test {
 protected:
  HistoryLoadTest() { Listen(load, heard); }
  std::string Path(const char* name) const { return work.path() + "/" + name; }

  TempWorkDir work;
  Heard heard;
  HistoryLoad load;
  const QLocale locale{QLocale::Russian};
};

TEST_F(HistoryLoadTest, ReadsATextHistoryOrAGpxFileByWhatItHolds) {
  const int64_t t = QDateTime(QDate(2026, 12, 16), QTime(14, 5, 9)).toSecsSinceEpoch();
  TrackPoint point;
  point.lat = 52.276246;
  point.lon = -104.281969;
  point.received = t;
  point.note = Ru("012.5 km/h");
  // The names say nothing: a GPX file named .txt is still GPX.
  work.write("history.txt", "52.276246 104.281969 () 14:05:09\r\n\r\n-33.9 151.2 (x) 10:00:00");
  work.write("track.txt", EncodeGpx({point}));
  struct Case {
    const char* file;
    std::vector<std::string> lines;
    bool gpx;
  } cases[] = {
      {"history.txt", {"52.276246 104.281969 () 14:05:09", "", "-33.9 151.2 (x) 10:00:00"}, false},
      {"track.txt", {"52.276246 -104.281969 (012.5 km/h) " + HistoryTimeText(locale, QTime(14, 5, 9))}, true},
  };
  for (const Case& c : cases) {
    heard = {};
    load.Start(QString::fromStdString(Path(c.file)), locale);
    EXPECT_TRUE(load.Running());
    ASSERT_TRUE(WaitFor([&] { return heard.Count() > 0; })) << c.file;
    ASSERT_EQ(heard.loaded.size(), 1u) << c.file << ": " << heard.failed.front().toStdString();
    EXPECT_EQ(heard.loaded[0], c.lines) << c.file;
    EXPECT_EQ(heard.gpx[0], c.gpx) << c.file;
    EXPECT_FALSE(load.Running());
  }
}

TEST_F(HistoryLoadTest, AFileThatGivesNoListSaysWhy) {
  work.write("broken.gpx", "<gpx><trk><trkpt lat=\"1\" lon=\"2\"></trk>");
  work.write("kml.txt", "<kml/>");
  // Named GPX, and not XML at all: no history lines are made of it.
  work.write("lines.gpx", "52.276246 104.281969 () 14:05:09\r\n");
  work.write("empty.gpx", "");
  ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
  const int fd = open(Path("huge.gpx").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "<gpx>", 5), 5);
  ASSERT_EQ(ftruncate(fd, int64_t{1} << 30), 0);
  close(fd);
  struct Case {
    const char* file;
    std::string text;
  } cases[] = {
      {"broken.gpx", "Не удалось загрузить файл GPX " + Path("broken.gpx") +
                         ": это не документ XML или он повреждён (ошибка разметки в строке 1). Список истории не "
                         "изменён."},
      {"kml.txt", "Не удалось загрузить файл GPX " + Path("kml.txt") +
                      ": это XML, но не GPX (первый элемент «kml»). Список истории не изменён."},
      {"huge.gpx", "Не удалось загрузить файл GPX " + Path("huge.gpx") +
                       ": файл больше 256 МБ: столько точек список истории не вместит. Список истории не изменён."},
      {"lines.gpx",
       "Не удалось загрузить файл GPX " + Path("lines.gpx") + ": это не документ XML. Список истории не изменён."},
      {"empty.gpx", "Не удалось загрузить файл GPX " + Path("empty.gpx") + ": файл пуст. Список истории не изменён."},
      {"missing.txt", "Cannot open file " + Path("missing.txt") + "."},
      {"folder", "Cannot open file " + Path("folder") + "."},
  };
  for (const Case& c : cases) {
    heard = {};
    load.Start(QString::fromStdString(Path(c.file)), locale);
    ASSERT_TRUE(WaitFor([&] { return heard.Count() > 0; })) << c.file;
    EXPECT_TRUE(heard.loaded.empty()) << c.file;
    ASSERT_EQ(heard.failed.size(), 1u) << c.file;
    EXPECT_EQ(heard.failed[0].toStdString(), c.text);
  }
}

TEST_F(HistoryLoadTest, OnlyTheLastLoadStartedIsHeardFrom) {
  std::string big = "<gpx><trk><trkseg>";
  for (int i = 0; i < 200000; ++i) big += "<trkpt lat=\"1\" lon=\"2\"/>\n";
  work.write("big.gpx", big + "</trkseg></trk></gpx>");
  work.write("small.txt", "1 2 () 10:00:00\r\n");
  work.write("other.txt", "3 4 () 11:00:00\r\n");

  // Replaced while it reads: the big file is never heard from.
  load.Start(QString::fromStdString(Path("big.gpx")), locale);
  load.Start(QString::fromStdString(Path("small.txt")), locale);
  ASSERT_TRUE(WaitFor([&] { return heard.Count() > 0; }));
  load.Start(QString::fromStdString(Path("other.txt")), locale);
  ASSERT_TRUE(WaitFor([&] { return heard.Count() > 1; }));
  EXPECT_EQ(heard.loaded, (std::vector<std::vector<std::string>>{{"1 2 () 10:00:00"}, {"3 4 () 11:00:00"}}));
  EXPECT_TRUE(heard.failed.empty());

  // Stopped before it could say anything: the load after it is the first heard.
  heard = {};
  load.Start(QString::fromStdString(Path("small.txt")), locale);
  load.Stop();
  EXPECT_FALSE(load.Running());
  load.Start(QString::fromStdString(Path("big.gpx")), locale);
  ASSERT_TRUE(WaitFor([&] { return heard.Count() > 0; }));
  ASSERT_EQ(heard.loaded.size(), 1u);
  EXPECT_EQ(heard.loaded[0].size(), 200000u);
}

// How many descriptors of this process have path open.
int OpenedTimes(const std::string& path) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) == path) ++count;
  }
  return count;
}

// A pipe is read as its bytes come; one that keeps silent, even with no
// writer at all, holds the load's thread no longer than a stop.
TEST_F(HistoryLoadTest, APipeIsReadAsItSendsAndASilentOneEndsWithAStop) {
  ASSERT_EQ(mkfifo(Path("lines").c_str(), 0600), 0);
  const int writer = open(Path("lines").c_str(), O_RDWR | O_CLOEXEC);  // the load's open finds a writer
  ASSERT_GE(writer, 0);
  load.Start(QString::fromStdString(Path("lines")), locale);
  for (const std::string piece : {"1 2 (a) 10:00:00\r\n3", " 4 (b) 11:00:00\r\n"}) {
    ASSERT_EQ(write(writer, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
  }
  // Bytes left in a pipe that nobody holds open are gone: the load opens it first.
  ASSERT_TRUE(WaitFor([&] { return OpenedTimes(Path("lines")) == 2; }));
  close(writer);
  ASSERT_TRUE(WaitFor([&] { return heard.Count() > 0; }));
  ASSERT_EQ(heard.loaded.size(), 1u) << heard.failed.front().toStdString();
  EXPECT_EQ(heard.loaded[0], (std::vector<std::string>{"1 2 (a) 10:00:00", "3 4 (b) 11:00:00"}));
  EXPECT_FALSE(heard.gpx[0]);

  ASSERT_EQ(mkfifo(Path("silent").c_str(), 0600), 0);
  const int silent = open(Path("silent").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(silent, 0);
  load.Start(QString::fromStdString(Path("silent")), locale);
  load.Stop();
  EXPECT_TRUE(WaitFor([&] { return load.ThreadsRunning() == 0; }));
  close(silent);
  EXPECT_EQ(heard.Count(), 1u) << "a stopped load says nothing";
}

// Its owner may go while a load runs: the load stops, and is waited for
// until it has let go of its file.
TEST(HistoryLoadEnd, DestroyedWhileALoadRunsWaitsForIt) {
  TempWorkDir work;
  std::string big = "<gpx><trk><trkseg>";
  for (int i = 0; i < 200000; ++i) big += "<trkpt lat=\"1\" lon=\"2\"/>\n";
  work.write("big.gpx", big + "</trkseg></trk></gpx>");
  const std::string path = work.path() + "/big.gpx";
  auto load = std::make_unique<HistoryLoad>();
  load->Start(QString::fromStdString(path), QLocale::c());
  ASSERT_TRUE(WaitFor([&] { return OpenedTimes(path) == 1; }));
  load.reset();
  EXPECT_EQ(OpenedTimes(path), 0);
}

}  // namespace
