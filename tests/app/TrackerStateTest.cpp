// The trackers' state without a window: each report logged in its tracker's
// folder on the phone service's thread and added to its history with both
// of its times, a tracker that leaves the list while its report is on the
// way, and the tracks of the days before read back into the histories.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/TrackerState.h"
#include "common/Cp1251.h"
#include "history/HistoryModel.h"
#include "history/ReportAge.h"
#include "history/TrackLog.h"
#include "shell/TrackerListModel.h"
#include "support/TempWorkDir.h"

namespace {

using Texts = std::vector<std::string>;

QDateTime Utc(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

class TrackerStateTest : public ::testing::Test {
 protected:
  TrackerStateTest() : state(work.path() + "/history", 30) {
    state.SetClock([this] { return now; });
    int row = 0;
    EXPECT_EQ(state.List().Add(QString::fromUtf8("Собака"), "+79161234568", &row), "");
    dog = state.List().At(row).id;
    QObject::connect(&state, &TrackerState::Notification,
                     [this](const std::string& summary, const std::string&) { summaries.push_back(summary); });
  }

  static ShownReport Report(const std::string& trackerId, const std::string& stamp) {
    ShownReport report;
    report.historyLat = "52.276246";
    report.historyLon = "104.281969";
    report.historyExtra = "012.5 km/h";
    report.smsTimeStamp = stamp;
    report.trackerId = trackerId;
    return report;
  }
  // Logged on a thread of its own, as the phone service's; the rest on this one.
  std::function<void()> LogOnAnotherThread(const ShownReport& report) {
    std::function<void()> then;
    std::thread service([&] { then = state.LogReport(report); });
    service.join();
    return then;
  }
  std::vector<TrackPoint> Logged(const std::string& id) const {
    std::vector<TrackPoint> points;
    TrackLog(state.TrackLogFolderOf(id)).ForEachPoint([&](const TrackPoint& p) { points.push_back(p); });
    return points;
  }
  static Texts Lines(const HistoryModel& history) { return history.Lines().ToVector(); }

  TempWorkDir work;
  QDateTime now = Utc("2026-12-16T11:08:30Z");
  TrackerState state;
  std::string dog;
  Texts summaries;
};

TEST_F(TrackerStateTest, EachReportGoesToItsTrackersLogHistoryAndAge) {
  QSignalSpy ages(&state, &TrackerState::AgeTold);
  struct Case {
    std::string id;  // as the report names it; "" is the first tracker's
    std::string folder;
    std::string summary;
  } const cases[] = {
      {"", work.path() + "/history", "Новый отчёт трекера «Трекер»"},
      {dog, work.path() + "/history/" + dog, "Новый отчёт трекера «Собака»"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    const std::function<void()> then = LogOnAnotherThread(Report(c.id, "26/12/16,14:05:09+12"));
    ASSERT_EQ(Logged(c.id.empty() ? "main" : c.id).size(), 1u);
    EXPECT_EQ(state.TrackLogFolderOf(c.id.empty() ? "main" : c.id), c.folder);
    EXPECT_TRUE(Lines(*state.HistoryOf(c.id)).empty()) << "nothing on the GUI side before it runs what follows";
    ASSERT_TRUE(then);
    then();
    const Texts lines = Lines(*state.HistoryOf(c.id));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 32), "52.276246 104.281969 (012.5 km/h");
    const std::string tip = state.HistoryOf(c.id)->ToolTip(0);
    EXPECT_NE(tip.find(Ru("Время сети: ")), std::string::npos) << tip;
    EXPECT_NE(tip.find(Ru("Получено: ")), std::string::npos) << tip;
    EXPECT_EQ(summaries.back(), Ru(c.summary.c_str()));
    EXPECT_FALSE(state.AgeOf(c.id).empty());
  }
  ASSERT_EQ(ages.size(), 2);
  EXPECT_EQ(ages[0][0].value<std::string>(), "main");
  EXPECT_EQ(ages[1][0].value<std::string>(), dog);
  EXPECT_TRUE(Lines(state.History()).size() == 1 && Lines(*state.HistoryOf(dog)).size() == 1)
      << "each history holds its own tracker's line only";
}

// A network clock that is wrong must neither age a report that has just
// come nor file it in a day log that the next start does not read back.
TEST_F(TrackerStateTest, AStampFarFromTheClockGivesWayToTheArrival) {
  struct Case {
    const char* name;
    const char* stamp;
    QDateTime filedAt;
    bool stampBelieved;
  } const cases[] = {
      {"three minutes before the arrival", "26/12/16,14:05:09+12", Utc("2026-12-16T11:05:09Z"), true},
      {"748 days before", "24/11/28,14:05:09+12", now, false},
      {"an hour ahead", "26/12/16,15:08:30+12", now, false},
      {"none", "", now, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = Logged(dog).size();
    const std::function<void()> then = LogOnAnotherThread(Report(dog, c.stamp));
    ASSERT_EQ(Logged(dog).size(), before + 1);
    EXPECT_EQ(Logged(dog).back().time, c.filedAt.toSecsSinceEpoch());
    EXPECT_EQ(Logged(dog).back().received, now.toSecsSinceEpoch());
    then();
    const std::string tip = state.HistoryOf(dog)->ToolTip(state.HistoryOf(dog)->Lines().size() - 1);
    EXPECT_EQ(tip.find(Ru("возраст отчёта считается от получения")) != std::string::npos, !c.stampBelieved && *c.stamp)
        << tip;
    EXPECT_EQ(state.AgeOf(dog), LastReportText(c.filedAt, now));
  }
}

// The report was on its way when its tracker left the list: nothing more is
// written for it before or after that moment, and the other trackers go on.
TEST_F(TrackerStateTest, ATrackerRemovedWhileItsReportIsOnTheWayGetsNothing) {
  struct Case {
    const char* name;
    bool removedBeforeTheLog;
  } const cases[] = {{"removed before the log", true}, {"removed before the window", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int row = 0;
    ASSERT_EQ(state.List().Add(QString::fromUtf8("Лодка"), "+79161234569", &row), "");
    const std::string boat = state.List().At(row).id;
    if (c.removedBeforeTheLog) ASSERT_EQ(state.List().Remove(row), "");
    const size_t notices = summaries.size();
    const std::function<void()> then = LogOnAnotherThread(Report(boat, ""));
    EXPECT_EQ(Logged(boat).size(), c.removedBeforeTheLog ? 0u : 1u);
    if (!c.removedBeforeTheLog) ASSERT_EQ(state.List().Remove(row), "");
    then();
    EXPECT_EQ(state.HistoryOf(boat), nullptr);
    EXPECT_EQ(summaries.size(), notices);
  }
  LogOnAnotherThread(Report(dog, ""))();
  EXPECT_EQ(Lines(*state.HistoryOf(dog)).size(), 1u);
}

// Serves events until the state reads nothing back any more and what it
// read has arrived.
bool WaitForReadBack(TrackerState& state) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 30000) {
    const bool idle = state.Idle();
    QCoreApplication::processEvents();
    if (idle) return true;
  }
  return false;
}

TEST_F(TrackerStateTest, TheDaysBeforeAreReadBackIntoEachHistoryBeforeItsNewLines) {
  auto point = [](double lat, const QDateTime& at) {
    TrackPoint p;
    p.lat = lat;
    p.lon = 104.28;
    p.time = p.received = at.toSecsSinceEpoch();
    return p;
  };
  ASSERT_EQ(TrackLog(state.TrackLogFolderOf("main")).Append(point(52.1, now.addSecs(-3600))), 0);
  ASSERT_EQ(TrackLog(state.TrackLogFolderOf("main")).Append(point(52.2, now.addDays(-3))), 0);  // too old
  ASSERT_EQ(TrackLog(state.TrackLogFolderOf(dog)).Append(point(52.3, now.addSecs(-60))), 0);
  // A report of this run, logged like those of the days before, comes in
  // before they are read.
  now = now.addSecs(30);
  LogOnAnotherThread(Report(dog, ""))();

  QSignalSpy statuses(&state, &TrackerState::StatusShown);
  state.ReadBackTracks(1);
  ASSERT_TRUE(WaitForReadBack(state));

  const Texts main = Lines(state.History());
  ASSERT_EQ(main.size(), 1u);
  EXPECT_EQ(main[0].substr(0, 20), "52.100000 104.280000");
  const Texts dogs = Lines(*state.HistoryOf(dog));
  ASSERT_EQ(dogs.size(), 2u);
  EXPECT_EQ(dogs[0].substr(0, 20), "52.300000 104.280000");
  EXPECT_EQ(dogs[1].substr(0, 20), "52.276246 104.281969") << "this run's line after the days before";
  EXPECT_FALSE(state.HistoryOf(dog)->ToolTip(1).empty()) << "the new line keeps its tool tip";
  EXPECT_EQ(statuses.size(), 0);

  // A day log that is no GPX is said; nothing more is read back with days of 0.
  std::ofstream(TrackLog(state.TrackLogFolderOf(dog)).PathFor(now.toSecsSinceEpoch()), std::ios::trunc) << "not GPX";
  state.ReadBackTracks(1);
  ASSERT_TRUE(WaitForReadBack(state));
  EXPECT_EQ(statuses.size(), 1);
  state.ReadBackTracks(0);
  ASSERT_TRUE(WaitForReadBack(state));
  EXPECT_EQ(Lines(*state.HistoryOf(dog)).size(), 2u);
}

TEST_F(TrackerStateTest, EachListedTrackerHasItsOwnWatchAndNoOther) {
  ReportWatch* dogs = state.WatchOf(dog);
  ASSERT_NE(dogs, nullptr);
  EXPECT_NE(dogs, &state.Watch());
  // Silence is told per tracker, by name.
  now = now.addSecs(31 * 60);
  dogs->Tick();
  EXPECT_EQ(summaries, Texts{Ru("Нет отчётов трекера «Собака»")});
  ASSERT_EQ(state.List().Remove(1), "");
  EXPECT_EQ(state.WatchOf(dog), nullptr);
  EXPECT_EQ(state.HistoryOf(dog), nullptr);
  // With the first tracker alone, its texts are as they always were.
  state.Watch().Tick();
  EXPECT_EQ(summaries.back(), Ru("Нет отчётов трекера"));
}

}  // namespace
