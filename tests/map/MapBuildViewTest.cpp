// Whole builds through the real window: cells, markers, progress, the scroll
// position, early ends and overlapping builds.
#include <QComboBox>
#include <QCoreApplication>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "map/MapViewHarness.h"
#include "map/TileGeometry.h"
#include "ui/Form1.h"
#include "ui/MapCells.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/WindowMapSink.h"

namespace {

const QColor kCellColours[9] = {QColor(220, 30, 30),  QColor(30, 200, 30),  QColor(30, 30, 220),
                                QColor(220, 220, 30), QColor(30, 210, 210), QColor(210, 30, 210),
                                QColor(120, 60, 0),   QColor(0, 90, 120),   QColor(240, 150, 90)};

class MapBuildTest : public MapViewTest {
 protected:
  // The nine tiles around a centre tile, one colour each, in the satellite cache.
  void CacheView(int centreX, int centreY, const QColor* colours) {
    for (int k = 1; k <= 9; ++k) {
      const int x = centreX - 1 + (k - 1) % 3;
      const int y = centreY - 1 + (k - 1) / 3;
      WriteTile("sat/" + TileKey(x, y, 18, false) + ".jpg", colours[k - 1]);
    }
  }
  void ShowWindow() {
    form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
  }
};

QRgb OverlayAt(TForm1& form, int x, int y) { return form.mapTab->PaintBox1->Image().pixel(x, y); }

TEST_F(MapBuildTest, CachedViewFillsEveryCellAndDrawsTheMarkerOnTheOverlay) {
  Start(Settings(/*useCache=*/true));
  CacheView(kCentreX, kCentreY, kCellColours);
  form().mapTab->PaintBox1->Paint(
      [](QPainter& p) { p.fillRect(0, 0, 10, 10, Qt::blue); });  // a previous view's drawing
  form().mapTab->ProgressBar2->setValue(7);
  QSignalSpy progress(form().mapTab->ProgressBar2, &QProgressBar::valueChanged);

  BuildAndWait();

  EXPECT_TRUE(server.Requests().empty()) << "a cached tile costs no request";
  EXPECT_EQ(Traffic(), 0);
  for (int k = 1; k <= 9; ++k) EXPECT_TRUE(CellShows(form(), k, kCellColours[k - 1]));
  // The first marker went into cell 5 and left with the tile's second load.
  EXPECT_TRUE(Near(form().mapTab->Cell(5)->Image().pixelColor(231 - 50, 47 + 1), kCellColours[4]));
  EXPECT_EQ(session().origin.MapOriginX, 26496512);
  EXPECT_EQ(session().origin.MapOriginY, 11041280);
  EXPECT_EQ(session().origin.MapZoom, 18);

  std::vector<int> seen;
  for (const auto& args : progress) seen.push_back(args.at(0).toInt());
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

  // The marker centred on the point: (231, 47) in the centre cell.
  const int cx = 256 + 231, cy = 256 + 47;
  EXPECT_EQ(OverlayAt(form(), cx + 50, cy + 1), qRgb(255, 255, 255));
  EXPECT_EQ(OverlayAt(form(), cx + 51, cy + 1), qRgb(255, 0, 0));
  EXPECT_EQ(OverlayAt(form(), cx + 48, cy + 1), qRgb(255, 0, 0));
  EXPECT_EQ(OverlayAt(form(), cx - 25, cy + 1), qRgb(255, 0, 0));
  EXPECT_EQ(OverlayAt(form(), cx, cy - 54), qRgb(255, 0, 0));
  EXPECT_EQ(qAlpha(OverlayAt(form(), cx, cy + 54)), 0);
  EXPECT_EQ(qAlpha(OverlayAt(form(), cx + 52, cy + 1)), 0);
  EXPECT_EQ(qAlpha(OverlayAt(form(), 5, 5)), 0) << "the previous drawing was cleared";
}

// After a report without a current fix, every view of its point shows the
// marker of a last known position; a view of another point shows the normal one.
TEST_F(MapBuildTest, ALastKnownPositionKeepsItsMarkerUntilThePointChanges) {
  Start(Settings(/*useCache=*/true));
  CacheView(kCentreX, kCentreY, kCellColours);
  session().lastKnownPoint = PointText(ReadViewPoint(form()));
  // On the horizontal stroke of the cross, clear of the rings.
  const int x = 256 + 231 + 10, y = 256 + 47;
  const QRgb grey = qRgb(128, 128, 128), red = qRgb(255, 0, 0);

  BuildAndWait();
  EXPECT_EQ(OverlayAt(form(), x, y), grey) << "the view the report asked for";
  BuildAndWait();
  EXPECT_EQ(OverlayAt(form(), x, y), grey) << "a view built again";

  form().mapTab->MaskEdit2->SetMaskedText("104.281970");
  BuildAndWait();
  EXPECT_EQ(OverlayAt(form(), x, y), red) << "a point entered since";
}

TEST_F(MapBuildTest, WithoutBackgroundOrPlaceholderCellsKeepWhatTheyHad) {
  Start(Settings(/*useCache=*/true));
  work->write("fon.jpg", "not a picture");
  work->write("sat/empty.jpg", "");
  server.Script("/kh", {.status = 404});
  for (int k = 1; k <= 9; ++k) form().mapTab->Cell(k)->SetImage(Solid(kCellColours[k - 1]));
  BuildAndWait();
  for (int k = 1; k <= 9; ++k) EXPECT_TRUE(CellShows(form(), k, kCellColours[k - 1]));
  EXPECT_EQ(form().mapTab->ProgressBar2->value(), 9);
}

TEST_F(MapBuildTest, ScrollPositionCentresTheBlockWithHalvesToEven) {
  Start(Settings(/*useCache=*/true));
  ShowWindow();
  // A zoom box without a number ends each build right after the scroll step.
  TForm1::SetItemIndex(form().mapTab->ComboBox1, -1);
  form().mapTab->Cell(5)->SetImage(Solid(Qt::yellow));
  form().mapTab->ProgressBar2->setValue(4);
  struct Case {
    int boxHeight;
    int position;
  } const cases[] = {{402, 183}, {401, 184}, {400, 184}, {399, 184}, {397, 186}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxHeight);
    form().resize(form().width(), form().height() + c.boxHeight - form().mapTab->ScrollBox1->height());
    QCoreApplication::processEvents();
    ASSERT_EQ(form().mapTab->ScrollBox1->height(), c.boxHeight);
    form().mapTab->ScrollBox1->verticalScrollBar()->setValue(0);
    BuildAndWait();
    EXPECT_EQ(form().mapTab->ScrollBox1->verticalScrollBar()->value(), c.position);
  }
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(session().origin.MapOriginX, 0);
  EXPECT_EQ(form().mapTab->ProgressBar2->value(), 4);
  EXPECT_TRUE(CellShows(form(), 5, Qt::yellow));
}

TEST_F(MapBuildTest, ANewBuildSupersedesOneStillWaitingForATile) {
  Start(Settings(/*useCache=*/true));
  // The first view's server never finishes its reply; the second view is cached.
  server.Script("/kh", {.body = std::string(5000, 'x'), .ending = ScriptedReply::Ending::kStall, .sentBytes = 10});
  const int southX = 39831, southY = 78668;  // lat -33.9, lon -70.6
  CacheView(southX, southY, kCellColours);

  form().Button1Click();
  ASSERT_TRUE(WaitForRequests(1));
  SetPosition("33.900000", "70.600000", /*north=*/false, /*east=*/false);
  form().Button1Click();
  ASSERT_TRUE(WaitForBuilds(std::chrono::seconds(10))) << "the first build's transfer was not broken off";

  EXPECT_EQ(server.Requests().size(), 1u) << "the first build asked for nothing after it was superseded";
  EXPECT_EQ(session().origin.MapOriginX, 10196480);
  EXPECT_EQ(session().origin.MapOriginY, 20138752);
  for (int k = 1; k <= 9; ++k) EXPECT_TRUE(CellShows(form(), k, kCellColours[k - 1]));
  EXPECT_EQ(form().mapTab->ProgressBar2->value(), 9);
  EXPECT_EQ(OverlayAt(form(), 256 + 83, 256 + 249), qRgb(255, 0, 0)) << "the second view's marker";
  EXPECT_EQ(qAlpha(OverlayAt(form(), 256 + 231, 256 + 47)), 0) << "no marker of the first view";
}

}  // namespace
