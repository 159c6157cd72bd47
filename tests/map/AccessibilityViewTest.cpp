// What an assistive tool writes into the coordinate fields and the spin boxes
// is what the next map build uses, and what it reads of a spin box is the
// box's real value and range.
#include <QAccessible>
#include <QAccessibleValueInterface>

#include "map/MapViewHarness.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"

namespace {

// Qt keeps the interface in its own cache, so callers use the pointer and do not delete it.
QAccessibleInterface* Accessible(QWidget* widget) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
  EXPECT_NE(a, nullptr) << widget->objectName().toStdString();
  return a;
}

class AccessibilityTest : public MapViewTest {};

TEST_F(AccessibilityTest, CoordinatesWrittenByAnAssistiveToolAreWhereTheBuildGoes) {
  Start(Settings(/*useCache=*/true));
  WriteTile(std::string("sat/") + kCentreQuadKey + ".jpg", Qt::blue);
  // Start from another place than the one written below: the build can then reach the cached
  // centre tile only if the written text really lands in the fields.
  SetPosition("10.000000", "20.000000");

  Accessible(form().mapTab->MaskEdit1)->setText(QAccessible::Value, QString::fromLatin1(kExampleLat));
  Accessible(form().mapTab->MaskEdit2)->setText(QAccessible::Value, QString::fromLatin1(kExampleLon));
  for (auto [edit, text] : {std::pair{form().mapTab->MaskEdit1, kExampleLat}, {form().mapTab->MaskEdit2, kExampleLon}}) {
    // The expected text comes from a second MaskEdit with the same mask, so the comparison
    // includes whatever the mask does to a text the program sets.
    MaskEdit written;
    written.SetEditMask(edit->EditMask());
    written.SetMaskedText(text);
    EXPECT_EQ(edit->MaskedText(), written.MaskedText()) << "as if the program had written " << text;
  }

  BuildAndWait();
  EXPECT_TRUE(CellShows(form(), 5, Qt::blue)) << "the centre tile of the written position, from the cache";
}

TEST_F(AccessibilityTest, SpinBoxesReportTheirValueAndRangeAndTakeAWrittenValue) {
  Start(Settings(/*useCache=*/false));
  SettingsTab* t = form().settingsTab;
  struct Case {
    SpinEdit* spin;
    int min, max;
  } cases[] = {{t->SpinEdit1, 0, 65535}, {t->SpinEdit2, 0, 9999},    {t->SpinEdit3, 1, 999},
               {t->SpinEdit4, 5, 300},   {t->SpinEdit5, 1, 20},      {t->SpinEdit6, 1200, 115200}};
  for (const Case& c : cases) {
    const std::string name = c.spin->objectName().toStdString();
    QAccessibleValueInterface* value = Accessible(c.spin)->valueInterface();
    ASSERT_NE(value, nullptr) << name;
    EXPECT_EQ(value->currentValue().toInt(), c.spin->Value()) << name;
    EXPECT_EQ(value->minimumValue().toInt(), c.min) << name;
    EXPECT_EQ(value->maximumValue().toInt(), c.max) << name;

    // One above the minimum lies inside each of the six ranges, even the narrow 1 to 20, so it has
    // to be taken unchanged: 2 for SpinEdit5, 1201 for SpinEdit6.
    value->setCurrentValue(c.min + 1);
    EXPECT_EQ(c.spin->Value(), c.min + 1) << name;
    EXPECT_EQ(value->currentValue().toInt(), c.min + 1) << name;
    // Well past the upper end, so the box must settle on its maximum: 1020 written to SpinEdit5
    // gives 20.
    value->setCurrentValue(c.max + 1000);
    EXPECT_EQ(c.spin->Value(), c.max) << name << ": a written value is clamped as a typed one is";
  }

  // The satellite version written by the tool is the one the tile requests carry.
  server.Script("/kh", {.body = Encoded(Solid(Qt::red), "JPG"), .contentType = "image/jpeg"});
  // 77 is within 0 to 9999, so no clamping blurs the number looked for in the request.
  Accessible(t->SpinEdit2)->valueInterface()->setCurrentValue(77);
  BuildAndWait();
  const std::vector<RecordedRequest> tiles = RequestsTo("/kh");
  ASSERT_FALSE(tiles.empty());
  // rfind from position 0 is a prefix test; the tile key after "t=" is left open.
  EXPECT_EQ(tiles.front().target.rfind("/kh?v=77&t=", 0), 0u) << tiles.front().target;
}

}  // namespace
