// The main window as a map build's sink: what a superseded build may still do,
// and how transfer progress reaches the bar.
#include <QCoreApplication>
#include <QEvent>
#include <QProgressBar>
#include <QSignalSpy>

#include "map/MapViewHarness.h"
#include "ui/Form1.h"
#include "ui/MapCells.h"
#include "ui/MapTab.h"
#include "ui/StatusBar.h"
#include "ui/WindowMapSink.h"

namespace {

// Counts the queued calls the window receives: how many updates were waiting.
// Counts the calls queued to the window through its bridge: each arrives as an
// event of a user type for the bridge's receiver, a child of the window.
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
  WindowMapSink older(form());
  WindowMapSink newer(form());
  older.Begin();
  EXPECT_TRUE(older.Current());
  newer.Begin();
  EXPECT_FALSE(older.Current());
  EXPECT_TRUE(newer.Current());

  TileSettings settings;
  EXPECT_FALSE(older.ReadTileSettings(settings));
  EXPECT_FALSE(older.ShowTile(1, Solid(Qt::red)));
  EXPECT_FALSE(older.SetTileCount(9));
  EXPECT_FALSE(older.ShowMessage("older"));
  EXPECT_FALSE(older.SetOrigin(1, 2, 3));
  EXPECT_TRUE(CellShows(form(), 1, Qt::yellow));
  EXPECT_EQ(form().mapTab->ProgressBar2->value(), 4);
  EXPECT_EQ(form().StatusBar1->PanelText(kMessagePanel), "before");
  EXPECT_EQ(form().mapOrigin.MapOriginX, 0);
  older.AddTraffic(100);
  EXPECT_EQ(Traffic(), 100);

  EXPECT_TRUE(newer.ShowTile(1, Solid(Qt::red)));
  EXPECT_TRUE(newer.StepTileCount());
  EXPECT_TRUE(CellShows(form(), 1, Qt::red));
  EXPECT_EQ(form().mapTab->ProgressBar2->value(), 5);

  form().StopMapBuilds();
  EXPECT_FALSE(newer.Current());
  EXPECT_FALSE(newer.SetTileCount(9));
  EXPECT_EQ(form().mapTab->ProgressBar2->value(), 5);
}

TEST_F(WindowMapSinkTest, TransferProgressWaitsOnceAndShowsTheLatestCount) {
  WindowMapSink older(form());
  WindowMapSink sink(form());
  older.Begin();
  sink.Begin();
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
  EXPECT_EQ(queued.count, 2) << "the superseded build's update, then one for all three counts";
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(form().mapTab->ProgressBar1->value(), form().mapTab->ProgressBar1->maximum())
      << "the latest count, held to the bar's range";

  sink.PostTransferProgress(300);
  QCoreApplication::processEvents();
  EXPECT_EQ(form().mapTab->ProgressBar1->value(), 300);
}

}  // namespace
