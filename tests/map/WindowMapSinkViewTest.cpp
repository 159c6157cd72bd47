// The main window as a map build's sink: what a superseded build may still do,
// and how transfer progress reaches the bar.
#include <QCoreApplication>
#include <QEvent>
#include <QProgressBar>
#include <QSignalSpy>

#include "app/Program.h"
#include "map/MapViewHarness.h"
#include "ui/Form1.h"
#include "ui/MapCells.h"
#include "ui/MapTab.h"
#include "ui/StatusBar.h"
#include "ui/WindowMapSink.h"

namespace {

// Counts the calls handed to the window through its mailbox: each arrives as
// an event of a user type for the mailbox's receiver, a child of the window.
class QueuedCalls : public QObject {
 public:
  explicit QueuedCalls(QObject* target) : target_(target) { QCoreApplication::instance()->installEventFilter(this); }
  ~QueuedCalls() override { QCoreApplication::instance()->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() >= QEvent::User && receiver->parent() == target_) ++count;
    return false;
  }

 private:
  QObject* target_;
};

class WindowMapSinkTest : public MapViewTest {
 protected:
  void SetUp() override {
    Start(Settings(/*useCache=*/true));
    form().mapTab->Cell(1)->SetImage(Solid(Qt::yellow));
    form().mapTab->ProgressBar2->setValue(4);
    form().StatusBar1->SetPanelText(kMessagePanel, "before");
  }
};

TEST_F(WindowMapSinkTest, ASupersededBuildChangesNoControlButItsTrafficCounts) {
  MapBuilds& builds = session().Builds();
  WindowMapSink older(form(), builds.Begin());
  EXPECT_TRUE(older.Current());
  WindowMapSink newer(form(), builds.Begin());
  EXPECT_FALSE(older.Current());
  EXPECT_TRUE(newer.Current());

  TileSettings settings;
  EXPECT_FALSE(older.ReadTileSettings(settings));
  EXPECT_FALSE(older.ShowTile(1, Solid(Qt::red)));
  EXPECT_FALSE(older.SetTileCount(9));
  EXPECT_FALSE(older.ShowMessage("older"));
  EXPECT_FALSE(older.SetOrigin(1, 2, 3));
  older.AddTraffic(100);
  QCoreApplication::processEvents();
  EXPECT_TRUE(CellShows(form(), 1, Qt::yellow));
  EXPECT_EQ(form().mapTab->ProgressBar2->value(), 4);
  EXPECT_EQ(form().StatusBar1->PanelText(kMessagePanel), "before");
  EXPECT_EQ(session().origin.MapOriginX, 0);
  EXPECT_EQ(Traffic(), 100);

  EXPECT_TRUE(newer.ReadTileSettings(settings));
  EXPECT_TRUE(newer.ShowTile(1, Solid(Qt::red)));
  EXPECT_TRUE(newer.StepTileCount());
  QCoreApplication::processEvents();
  EXPECT_TRUE(CellShows(form(), 1, Qt::red));
  EXPECT_EQ(form().mapTab->ProgressBar2->value(), 5);

  // Handed over while current, superseded before the window came to it.
  EXPECT_TRUE(newer.SetTileCount(7));
  WindowMapSink newest(form(), builds.Begin());
  QCoreApplication::processEvents();
  EXPECT_EQ(form().mapTab->ProgressBar2->value(), 5);

  builds.EndAll();
  EXPECT_FALSE(newest.Current());
  EXPECT_FALSE(newest.SetTileCount(9));
  QCoreApplication::processEvents();
  EXPECT_EQ(form().mapTab->ProgressBar2->value(), 5);
}

TEST_F(WindowMapSinkTest, TransferProgressWaitsOnceAndShowsTheLatestCount) {
  MapBuilds& builds = session().Builds();
  WindowMapSink older(form(), builds.Begin());
  WindowMapSink sink(form(), builds.Begin());
  ASSERT_TRUE(sink.ClearTransferProgress());
  QCoreApplication::processEvents();
  QSignalSpy changes(form().mapTab->ProgressBar1, &QProgressBar::valueChanged);
  QueuedCalls queued(&form());

  older.PostTransferProgress(50);
  QCoreApplication::processEvents();
  EXPECT_EQ(form().mapTab->ProgressBar1->value(), 0) << "a superseded build's count";

  sink.PostTransferProgress(100);
  sink.PostTransferProgress(200);
  sink.PostTransferProgress(20000);
  QCoreApplication::processEvents();
  EXPECT_EQ(queued.count, 1) << "one update for all three counts, none for the superseded build";
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(form().mapTab->ProgressBar1->value(), form().mapTab->ProgressBar1->maximum())
      << "the latest count, held to the bar's range";

  sink.PostTransferProgress(300);
  QCoreApplication::processEvents();
  EXPECT_EQ(form().mapTab->ProgressBar1->value(), 300);
}

}  // namespace
