// A recognised report through the window: the track log, the age of the last
// report in the history window's caption, the desktop notifications and the
// silence warning, with a clock of the test's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/Program.h"
#include "common/Cp1251.h"
#include "history/ReportAge.h"
#include "history/TrackLog.h"
#include "support/DesignFiles.h"
#include "support/TempWorkDir.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/StatusBar.h"

namespace {

QDateTime Utc(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

QString Caption() { return QString::fromUtf8("История полученных координат"); }

// The expected text comes from LastReportText itself, so comparisons with it prove which report
// time and which clock reached the caption; the wording of the age is pinned only by the literal
// endings some tests check.
QString AgeCaption(const QDateTime& report, const QDateTime& now) {
  return Caption() + QString::fromUtf8(" — ") + FromCp1251(LastReportText(report, now));
}

// Opens the pipe for writing once the span has passed, unless destroyed first.
class PipeWriterAfter {
 public:
  // The thread sleeps on the condition variable, not in a plain sleep, so destruction can end the
  // wait early and a passing test does not spend the whole span.
  PipeWriterAfter(std::string path, std::chrono::seconds span)
      : thread_([this, path = std::move(path), span] {
          std::unique_lock lock(mutex_);
          // True means the destructor set over_, and the pipe is then left untouched; false means
          // the span ran out. The predicate also covers a flag set before the wait began, when the
          // notification would otherwise be missed.
          if (done_.wait_for(lock, span, [this] { return over_; })) return;
          // Opening a pipe for writing without O_NONBLOCK would wait for a reader and so could
          // hang the join in the destructor. If a reader is stuck in open(), this releases it.
          const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
          // Set whether or not the open succeeded: it records that the span ran out.
          came_ = true;
          if (fd >= 0) close(fd);
        }) {}
  ~PipeWriterAfter() {
    {
      std::lock_guard lock(mutex_);
      over_ = true;
    }
    done_.notify_one();
    thread_.join();
  }
  bool Came() const { return came_; }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool over_ = false;
  // Atomic because Came() reads it from the test's thread without taking the mutex.
  std::atomic<bool> came_ = false;
  // Must stay the last member: the thread starts during construction and uses the mutex, the
  // condition variable and both flags, which have to be initialised before it.
  std::thread thread_;
};

class TrackWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StageDesignFiles(work);
    Start(0);
  }
  // The program goes last because form1 was built on a reference to it. Start() calls this too,
  // and on the first call the pointers are still null, which reset() accepts.
  void TearDown() override {
    form2.reset();
    form1.reset();
    program.reset();
  }

  // The program and both windows, with plover.ini's silence alarm and the
  // track log's folder as given (empty: the working directory's history).
  void Start(int silenceMinutes, const std::string& trackLogFolder = std::string()) {
    TearDown();
    // Written before the Program is made, so that the new program starts with this setting.
    work.write("plover.ini", "[General]\nReportSilenceMinutes=" + std::to_string(silenceMinutes) + "\n");
    ProgramOptions options;
    options.trackLogFolder = trackLogFolder;
    program = std::make_unique<Program>(std::move(options));
    // The clock reads the fixture's now at each call, so a test moves time simply by assigning to
    // now, also after the program has started.
    program->tracker().SetClock([this] { return now; });
    form1 = std::make_unique<TForm1>(*program);
    form1->hooks().showErrorBox = [](const QString&) {};
    form1->hooks().shellOpen = [](const QString&, bool) {};
    // Notifications are collected as "summary: body" instead of reaching the desktop. The list
    // outlives Start(), so a test that restarts and counts them has to clear it first.
    form1->hooks().notify = [this](const std::string& summary, const std::string& body) {
      notifications.push_back(FromCp1251(summary) + ": " + FromCp1251(body));
    };
    form2 = std::make_unique<TForm2>(program->tracker().TrackLogFolder());
    form1->AttachHistoryWindow(form2.get());
    // A known text in the message panel lets a test tell whether a report overwrote it.
    form1->StatusBar1->SetPanelText(kMessagePanel, "report text");
  }

  static ShownReport At(const std::string& stamp, const std::string& extra) {
    ShownReport report;
    report.historyLat = "52.276246";
    report.historyLon = "104.281969";
    report.historyExtra = extra;
    report.smsTimeStamp = stamp;
    return report;
  }
  // The report logged as the phone service's thread logs it, and then shown
  // as the window shows it.
  bool Report(const std::string& stamp = "26/12/16,14:05:09+12", const std::string& extra = "012.5 km/h") {
    // LogReport does the logging and hands back what remains to be done on the windows. An empty
    // function means nothing is to be shown, and Report() then returns false; a failed write to
    // the log still yields a function.
    const std::function<void()> then = program->tracker().LogReport(At(stamp, extra));
    if (then) then();
    return static_cast<bool>(then);
  }
  std::vector<TrackPoint> Logged() const {
    std::vector<TrackPoint> points;
    TrackLog(program->tracker().TrackLogFolder()).ForEachPoint([&](const TrackPoint& p) { points.push_back(p); });
    return points;
  }
  std::string Message() const { return form1->StatusBar1->PanelText(kMessagePanel); }
  ReportWatch& Watch() { return program->tracker().Watch(); }

  TempWorkDir work;
  std::unique_ptr<Program> program;
  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TForm2> form2;
  // This is 3 min 21 s after the default report's stamp, so the caption is expected to say 3
  // minutes: part minutes are dropped.
  QDateTime now = Utc("2026-12-16T11:08:30Z");
  QStringList notifications;
};

TEST_F(TrackWindowTest, AReportIsLoggedAgedAndAnnounced) {
  EXPECT_EQ(program->tracker().TrackLogFolder(), work.path() + "/history");
  EXPECT_EQ(form2->windowTitle(), Caption()) << "no report yet, no age";
  ASSERT_TRUE(Report());

  const std::vector<TrackPoint> logged = Logged();
  ASSERT_EQ(logged.size(), 1u);
  // The stamp's zone is in quarters of an hour: +12 is three hours, so 14:05:09+12 is 11:05:09
  // UTC.
  EXPECT_EQ(logged[0].time, Utc("2026-12-16T11:05:09Z").toSecsSinceEpoch()) << "the network's time stamp";
  EXPECT_EQ(logged[0].received, now.toSecsSinceEpoch());
  EXPECT_DOUBLE_EQ(logged[0].lat, 52.276246);
  EXPECT_DOUBLE_EQ(logged[0].lon, 104.281969);
  ASSERT_TRUE(logged[0].speedKmh);
  EXPECT_NEAR(*logged[0].speedKmh, 12.5, 1e-4);
  EXPECT_TRUE(logged[0].valid);

  EXPECT_EQ(form2->windowTitle(), AgeCaption(Utc("2026-12-16T11:05:09Z"), now));
  EXPECT_TRUE(form2->windowTitle().endsWith(QString::fromUtf8(", 3 мин назад"))) << form2->windowTitle().toStdString();
  EXPECT_EQ(notifications, QStringList{QString::fromUtf8("Новый отчёт трекера: 52.276246, 104.281969, 012.5 km/h")});
  EXPECT_EQ(Message(), "report text") << "a logged report leaves the message line alone";

  // Without a time stamp the report is as old as its arrival.
  ASSERT_TRUE(Report("", ""));
  EXPECT_EQ(Logged().back().time, now.toSecsSinceEpoch());
  EXPECT_EQ(form2->windowTitle(), AgeCaption(now, now));
  EXPECT_EQ(notifications.back(), QString::fromUtf8("Новый отчёт трекера: 52.276246, 104.281969"));
}

TEST_F(TrackWindowTest, TheAgeInTheCaptionGrowsEachMinute) {
  EXPECT_TRUE(Watch().Timer()->isActive());
  EXPECT_EQ(Watch().Timer()->interval(), 60 * 1000);
  ASSERT_TRUE(Report());
  const QDateTime reported = Utc("2026-12-16T11:05:09Z");
  for (int minutes : {1, 2, 57, 125}) {
    now = Utc("2026-12-16T11:08:30Z").addSecs(minutes * 60);
    // The tick is called by hand, since the real timer would need a minute of waiting; its
    // interval and running state are checked above instead.
    Watch().Tick();
    EXPECT_EQ(form2->windowTitle(), AgeCaption(reported, now)) << minutes;
  }
  // After 125 minutes the clock stands at 13:13:30, which is 2 h 8 min 21 s after 11:05:09.
  EXPECT_TRUE(form2->windowTitle().endsWith(QString::fromUtf8(", 2 ч 8 мин назад")))
      << form2->windowTitle().toStdString();
}

TEST_F(TrackWindowTest, SilenceIsToldOnceAfterTheMinutesOfPloverIni) {
  // Each report adds a notification of its own, so the silences are filtered out by this prefix
  // before counting.
  const QString silence = QString::fromUtf8("Нет отчётов трекера: ");
  struct Step {
    int minute;    // since the first report
    bool report;   // a report arrives then
    int silences;  // silence notifications so far
  };
  // With a limit of 30 minutes the warning comes at exactly 30 and is not repeated at 45. The
  // report at minute 50 arms it again: 79 is only 29 minutes later, 80 is the full 30, and 200
  // brings no repeat.
  const Step steps[] = {{0, true, 0},  {29, false, 0}, {30, false, 1}, {45, false, 1},
                        {50, true, 1}, {79, false, 1}, {80, false, 2}, {200, false, 2}};
  Start(30);
  const QDateTime start = now;
  for (const Step& s : steps) {
    now = start.addSecs(s.minute * 60);
    if (s.report) {
      ASSERT_TRUE(Report("", ""));
    }
    Watch().Tick();
    EXPECT_EQ(notifications.filter(silence).size(), s.silences) << "minute " << s.minute;
  }
  EXPECT_EQ(notifications.filter(silence).last(),
            silence + FromCp1251(LastReportText(start.addSecs(50 * 60), start.addSecs(80 * 60))));
}

TEST_F(TrackWindowTest, SilenceIsOffByDefaultAndCountsFromTheStartBeforeAnyReport) {
  EXPECT_EQ(program->session().Config().ReportSilenceMinutes, 0);
  now = now.addDays(3);
  Watch().Tick();
  EXPECT_TRUE(notifications.isEmpty());

  // The clock is already three days on, yet the count begins anew with this program: nothing at 9
  // minutes, the warning at 10.
  Start(10);
  const QDateTime start = now;
  now = start.addSecs(9 * 60);
  Watch().Tick();
  EXPECT_TRUE(notifications.isEmpty());
  now = start.addSecs(10 * 60);
  Watch().Tick();
  EXPECT_EQ(notifications, QStringList{QString::fromUtf8("Нет отчётов трекера: ни одного отчёта за 10 мин")});
  EXPECT_EQ(form2->windowTitle(), Caption());
}

TEST_F(TrackWindowTest, ALogThatCannotBeWrittenIsToldAndTheReportStillCounts) {
  // Day files are named by the local date, and these reports carry no stamp, so the day is that of
  // now in local time.
  const std::string day = "track-" + now.toLocalTime().date().toString(Qt::ISODate).toStdString() + ".gpx";
  struct Case {
    const char* name;
    std::string folder;
    std::string message;
  } const cases[] = {
      {"a file where the folder's parent should be", work.path() + "/blocked/history",
       "Не удалось записать журнал трека. Файл не найден: " + work.path() + "/blocked/history/" + day + "."},
      {"a day file that is no track log", work.path() + "/damaged",
       "Не удалось записать журнал трека. Файл повреждён: " + work.path() + "/damaged/" + day + "."},
      {"a day file that is a pipe", work.path() + "/piped",
       "Не удалось записать журнал трека. Это не обычный файл (канал или устройство): " + work.path() + "/piped/" +
           day + "."},
  };
  work.write("blocked", "a file");
  work.write("damaged/" + day, "not GPX");
  ASSERT_EQ(mkdir("piped", 0700), 0);
  const std::string pipe = work.path() + "/piped/" + day;
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notifications.clear();
    Start(0, c.folder);
    // Should the log wait on the pipe for a writer, one comes after a while,
    // so that the test fails rather than hangs.
    PipeWriterAfter release(pipe, std::chrono::seconds(10));
    ASSERT_TRUE(Report("", ""));
    // The writer not having come shows that LogReport returned within the span without help from
    // the other end of the pipe.
    EXPECT_FALSE(release.Came());
    EXPECT_EQ(FromCp1251(Message()), QString::fromUtf8(c.message.c_str()));
    EXPECT_EQ(form2->windowTitle(), AgeCaption(now, now));
    // Only the report itself is announced; the failure to log goes to the message panel.
    EXPECT_EQ(notifications.size(), 1);
  }
  EXPECT_EQ(work.read("damaged/" + day), "not GPX");
}

// The phone service logs on its own thread while the window goes on; what
// the window shows of the report comes on the GUI thread afterwards.
TEST_F(TrackWindowTest, AReportIsLoggedOnAnotherThreadAndShownOnTheWindows) {
  std::function<void()> then;
  std::thread worker([&] { then = program->tracker().LogReport(At("", "")); });
  // Joining first makes it valid to read then on this thread, and guarantees that logging has
  // finished before the file is read back.
  worker.join();
  EXPECT_EQ(Logged().size(), 1u);
  EXPECT_TRUE(notifications.isEmpty()) << "nothing shown before the window runs what follows";
  ASSERT_TRUE(then);
  then();
  EXPECT_EQ(notifications.size(), 1);
  EXPECT_EQ(form2->windowTitle(), AgeCaption(now, now));
}

}  // namespace
