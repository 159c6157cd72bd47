// The mouse on the map: coordinates under the pointer, recentring on a
// double-click, and the wheel.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include "coords/CoordText.h"
#include "map/MapViewHarness.h"
#include "map/TileGeometry.h"
#include "ui/Form1.h"
#include "ui/MapCells.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"
#include "ui/StatusBar.h"

namespace {

// A map origin and a pointer position, both in pixels, with the text they must give. At this zoom
// the world is 33554432 pixels wide: 26496512 + 487 = 26496999, times 360 / 33554432, minus 180,
// is 104.281958.
struct View {
  const char* name;
  int originX, originY;
  int pointerX, pointerY;
  std::string text;
};
const View kViews[] = {
    {"north-east", 26496512, 11041280, 487, 303, "52.276252 104.281958"},
    {"south-west", 10196480, 20138752, 339, 505, "-33.899994 -70.600001"},
};

class PointerTest : public MapViewTest {
 protected:
  void SetUp() override {
    Start(Settings(/*useCache=*/true));
    // The option that lets the pointer's coordinates appear; with it off, a move leaves the
    // message alone.
    form().settingsTab->CheckBox4->setChecked(true);
  }
  void ShowView(const View& v) {
    // Sets the view directly, with no build, so a build seen later in a test comes from the
    // double-click.
    session().origin.MapOriginX = v.originX;
    session().origin.MapOriginY = v.originY;
    session().origin.MapZoom = 18;
  }
  // A real pointer move over the overlay, as the mouse would send it.
  void MovePointer(int x, int y) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), form().mapTab->PaintBox1->mapToGlobal(QPointF(x, y)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form().mapTab->PaintBox1, &move);
  }
  std::string Message() { return form().StatusBar1->PanelText(kMessagePanel); }
};

TEST_F(PointerTest, PointerShowsTheCoordinatesUnderIt) {
  for (const View& v : kViews) {
    SCOPED_TRACE(v.name);
    ShowView(v);
    MovePointer(v.pointerX, v.pointerY);
    EXPECT_EQ(Message(), v.text);
  }
}

TEST_F(PointerTest, NothingBeforeAViewOrWithTheOptionOff) {
  struct Case {
    const char* name;
    int originX;
    bool option;
  } const cases[] = {{"no view yet", 0, true}, {"option off", 26496512, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session().origin.MapOriginX = c.originX;
    session().origin.MapOriginY = 11041280;
    session().origin.MapZoom = 18;
    form().settingsTab->CheckBox4->setChecked(c.option);
    // A double-click can switch the notation to RadioButton1, so another button is ticked first to
    // make an unwanted switch visible.
    TForm1::SetTicked(form().settingsTab->RadioButton2, true);
    form().StatusBar1->SetPanelText(kMessagePanel, "before");
    MovePointer(487, 303);
    form().PaintBox1DblClick();
    EXPECT_EQ(Message(), "before");
    EXPECT_TRUE(form().settingsTab->RadioButton2->isChecked()) << "the notation is left alone too";
    EXPECT_TRUE(session().Builds().Idle());
  }
}

TEST_F(PointerTest, DoubleClickRecentresOnThePointAndCopiesIt) {
  // The south-west view has both signs negative, so both letters must change and the masked fields
  // must hold the values without a minus.
  const View& v = kViews[1];
  ShowView(v);
  // Must come before the double-click, which takes its coordinates from the message line that this
  // move fills.
  MovePointer(v.pointerX, v.pointerY);
  QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(v.pointerX, v.pointerY),
                    form().mapTab->PaintBox1->mapToGlobal(QPointF(v.pointerX, v.pointerY)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form().mapTab->PaintBox1, &twice);

  EXPECT_EQ(form().mapTab->Edit3->text(), QString::fromUtf8("Ю"));
  EXPECT_EQ(form().mapTab->Edit4->text(), QString::fromUtf8("З"));
  EXPECT_EQ(MaskedToDegrees(form().mapTab->MaskEdit1->MaskedText(), form().mapTab->MaskEdit1->EditMask()), "33.899994");
  EXPECT_EQ(MaskedToDegrees(form().mapTab->MaskEdit2->MaskedText(), form().mapTab->MaskEdit2->EditMask()), "70.600001");
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromStdString(v.text));

  ASSERT_TRUE(WaitForBuilds());
  // Nine tiles, a block of three by three with the point's tile in the middle.
  EXPECT_EQ(form().mapTab->ProgressBar2->value(), 9) << "a build ran around the point";
  // The origin stays because the pointer, at 339 and 505, was already in the middle tile, which
  // spans 256 to 511 both ways. Recentring goes by whole tiles, not by pixels.
  EXPECT_EQ(session().origin.MapOriginX, v.originX);
  EXPECT_EQ(session().origin.MapOriginY, v.originY);
  MapOrigin origin;
  // Worked out from the six-decimal text, as the build does, since rounding there can move the
  // point by a pixel from where the pointer was. Adding 256 steps over the first tile, which puts
  // the marker near 339, 505.
  const TilePosition p = LatLonToTile(18, -33.899994, -70.600001, origin);
  EXPECT_EQ(form().mapTab->PaintBox1->Image().pixel(256 + p.OffsetX, 256 + p.OffsetY), qRgb(255, 0, 0))
      << "marker on the point";
}

TEST_F(PointerTest, DoubleClickSwitchesToDegreesEvenWhenTheLineHoldsNoCoordinates) {
  ShowView(kViews[0]);
  TForm1::SetTicked(form().settingsTab->RadioButton3, true);
  // Text that is not a pair of coordinates: the notation still switches, but the hemisphere letter
  // stays and no build starts.
  form().StatusBar1->SetPanelText(kMessagePanel, Ru("Готово"));
  const QString north = form().mapTab->Edit3->text();
  form().PaintBox1DblClick();
  EXPECT_TRUE(form().settingsTab->RadioButton1->isChecked());
  EXPECT_EQ(form().mapTab->MaskEdit1->EditMask(), kLatMaskDeg);
  EXPECT_EQ(form().mapTab->Edit3->text(), north);
  EXPECT_TRUE(session().Builds().Idle()) << "no build without coordinates";
}

TEST_F(PointerTest, WheelScrollsFivePixelsPerNotchWithinTheRange) {
  form().show();
  // The scroll bar gets its range from the layout, which needs the window to be shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
  QScrollBar* bar = form().mapTab->ScrollBox1->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 20);
  // Qt counts 120 for one wheel notch, negative when turned towards the user, which scrolls down
  // and raises the bar's value.
  auto notch = [&](int delta) {
    QWidget* viewport = form().mapTab->ScrollBox1->viewport();
    const QPointF at(50, 50);
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
  };
  bar->setValue(100);
  notch(-120);
  EXPECT_EQ(bar->value(), 105);
  notch(120);
  notch(120);
  EXPECT_EQ(bar->value(), 95);
  // 2 - 5 would be -3; the bar stops at 0, and likewise at its maximum below.
  bar->setValue(2);
  notch(120);
  EXPECT_EQ(bar->value(), 0);
  bar->setValue(bar->maximum());
  notch(-120);
  EXPECT_EQ(bar->value(), bar->maximum());

  // On another page the view stays where it was and the page keeps the focus.
  bar->setValue(100);
  form().PageControl1->setCurrentIndex(1);
  form().FormMouseWheelDown();
  form().FormMouseWheelUp();
  EXPECT_EQ(bar->value(), 100);
  // Back on the map's page the same handler scrolls again, so it was the page that held it back.
  form().PageControl1->setCurrentIndex(0);
  form().FormMouseWheelDown();
  EXPECT_EQ(bar->value(), 105);
}

}  // namespace
