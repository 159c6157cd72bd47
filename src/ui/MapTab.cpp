/*
 * Builds the map page: a group of controls at fixed places on top, and below it a scroll area with
 * nine tile cells in a 3 x 3 grid under one overlay. The constructor makes the column layout
 * first, because both build steps add their part to it, and in that order from top to bottom.
 * Handlers are not connected here; the widgets are reached through their members and, for the
 * cells, through Cell.
 */
#include "ui/MapTab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "coords/CoordText.h"
#include "ui/AttributionLabel.h"
#include "ui/MapNoticeLabel.h"
#include "ui/DesignLayout.h"
#include "ui/HemisphereLetters.h"
#include "ui/MapCells.h"
#include "ui/MaskEdit.h"

using namespace design;

MapTab::MapTab(QWidget* parent) : QWidget(parent) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  BuildControls();
  BuildView();
}

// Cells are numbered from 1, row by row, while the widgets' names start at 2: Cell(1) is Image2
// and Cell(9) is Image10. A number outside 1 to 9 gives null, so callers with a computed number
// must check.
MapCell* MapTab::Cell(int k) const {
  const MapCell* const cells[] = {Image2, Image3, Image4, Image5, Image6, Image7, Image8, Image9, Image10};
  if (k < 1 || k > 9) return nullptr;
  return const_cast<MapCell*>(cells[k - 1]);
}

void MapTab::BuildControls() {
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setFixedHeight(81);
  column_->addWidget(GroupBox1);
  QWidget* g = GroupBox1;

  Label1 = MakeLabel(g, "Label1", tr("Масштаб:"), 8, 24);
  ComboBox1 = Make<QComboBox>(g, "ComboBox1", 64, 16, 41, 21);
  // Zooms run downwards, so an item's index is 20 minus its zoom; the index 2 set below means zoom
  // 18. Code that turns an index into a zoom depends on this order.
  for (int zoom = 20; zoom >= 1; --zoom) ComboBox1->addItem(QString::number(zoom));
  ComboBox1->setCurrentIndex(2);
  LabelFor(Label1, ComboBox1);

  Label10 = MakeLabel(g, "Label10", tr("Широта"), 112, 24);
  MaskEdit1 = Make<MaskEdit>(g, "MaskEdit1", 160, 16, 65, 21);
  // The mask comes before the text, which is laid out to fit it: blanks for the digits around a
  // fixed point.
  MaskEdit1->SetEditMask(kLatMaskDeg);
  MaskEdit1->SetMaskedText("  .      ");
  LabelFor(Label10, MaskEdit1);
  // The caption may be shortened to fit its place; what a screen reader says need not be.
  MaskEdit1->setAccessibleName(tr("Широта", "the field's name read out"));
  // The field holds the letter of the interface's language; StoredHemisphere turns it back into
  // the stored one.
  Edit3 = MakeEdit(g, "Edit3", 224, 16, 25, 21, 1, ShownHemisphereLetter('N'));
  Edit3->setAccessibleName(tr("Полушарие широты"));

  Label11 = MakeLabel(g, "Label11", tr("Долгота"), 264, 24);
  MaskEdit2 = Make<MaskEdit>(g, "MaskEdit2", 312, 16, 73, 21);
  MaskEdit2->SetEditMask(kLonMaskDeg);
  MaskEdit2->SetMaskedText("   .      ");
  LabelFor(Label11, MaskEdit2);
  MaskEdit2->setAccessibleName(tr("Долгота", "the field's name read out"));
  Edit4 = MakeEdit(g, "Edit4", 384, 16, 25, 21, 1, ShownHemisphereLetter('E'));
  Edit4->setAccessibleName(tr("Полушарие долготы"));

  Button1 = MakeButton(g, "Button1", tr("Показать карту"), 416, 16, 89, 25);
  ProgressBar2 = MakeProgress(g, "ProgressBar2", 512, 12, 137, 11, 9);
  ProgressBar2->setAccessibleName(tr("Готовые плитки"));
  ProgressBar1 = MakeProgress(g, "ProgressBar1", 512, 27, 137, 11, 15000);
  ProgressBar1->setAccessibleName(tr("Загрузка плитки"));
  Button2 = MakeButton(g, "Button2", tr("Стоп"), 656, 16, 89, 25);

  CheckBox2 = MakeButtonLike<QCheckBox>(g, "CheckBox2", tr("Подключиться к телефону"), 8, 40, 161, 17);
  RadioButton4 = MakeButtonLike<QRadioButton>(g, "RadioButton4", tr("Спутник"), 8, 60, 65, 17);
  RadioButton5 = MakeButtonLike<QRadioButton>(g, "RadioButton5", tr("Карта"), 80, 60, 57, 17);
  // The group ties the two layer buttons together, so that ticking one clears the other. Neither
  // is ticked here.
  layerGroup_ = new QButtonGroup(this);
  layerGroup_->addButton(RadioButton4);
  layerGroup_->addButton(RadioButton5);

  Label20 = MakeLabel(g, "Label20", tr("Текст СМС:"), 248, 56);
  ComboBox3 = Make<QComboBox>(g, "ComboBox3", 312, 48, 193, 21);
  ComboBox3->setEditable(true);
  // Pressing Enter in the field does not add the typed text to the list.
  ComboBox3->setInsertPolicy(QComboBox::NoInsert);
  LabelFor(Label20, ComboBox3);
  Button3 = MakeButton(g, "Button3", tr("Отправить на трекер"), 512, 48, 137, 22);
  Button4 = MakeButton(g, "Button4", tr("Просмотр СМС"), 656, 48, 89, 22);
  Button5 = MakeButton(g, "Button5", tr("Ист."), 752, 48, 33, 22);

  // In the room left before «Текст СМС:», below the connect box and beside
  // the layer buttons, and above «Ист.».
  TrackerBox = Make<QComboBox>(g, "TrackerBox", 144, 58, 100, 21);
  TrackerBox->setAccessibleName(tr("Трекер"));
  TrackerBox->setToolTip(tr("Трекер, которому уходит «Текст СМС:»"));
  // Keeps long tracker names from widening the size the box asks for.
  TrackerBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // An explicit hide outlasts the showing of the parent, so this box and PinButton stay out of
  // sight until show is called on them.
  TrackerBox->hide();
  PinButton = Make<QToolButton>(g, "PinButton", 752, 16, 33, 25);
  PinButton->setText(U("\u2693"));  // an anchor: the map stays where it is anchored
  PinButton->setCheckable(true);
  QFont glyph = PinButton->font();
  glyph.setPixelSize(17);
  PinButton->setFont(glyph);
  PinButton->setAccessibleName(tr("Закрепить карту на трекере"));
  PinButton->setToolTip(
      tr("Закрепить карту на трекере, выбранном рядом с «Текст СМС:»: отчёты других трекеров "
        "рисуются на карте, но не сдвигают её"));
  PinButton->hide();
}

void MapTab::BuildView() {
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setAccessibleName(tr("Карта"));
  // The content keeps its 768 x 768 pixels, and a smaller view scrolls over it.
  ScrollBox1->setWidgetResizable(false);
  // Made without a parent, as setWidget below takes ownership of it.
  MapContent = new QWidget;
  MapContent->setObjectName(QStringLiteral("MapContent"));
  MapContent->setFixedSize(MapOverlay::kSize, MapOverlay::kSize);
  // Addresses of the members, so that the loop can fill them in; the order must match the list in
  // Cell.
  MapCell** cells[] = {&Image2, &Image3, &Image4, &Image5, &Image6, &Image7, &Image8, &Image9, &Image10};
  for (int k = 1; k <= 9; ++k) {
    auto* cell = new MapCell(MapContent);
    cell->setObjectName(QStringLiteral("Image%1").arg(k + 1));
    cell->setAccessibleName(tr("Ячейка карты %1").arg(k));
    // Column is the remainder and row the quotient of k - 1 by 3: cell 6 gives column 2 and row 1,
    // so it sits at (512, 256).
    cell->move(((k - 1) % 3) * MapCell::kSize, ((k - 1) / 3) * MapCell::kSize);
    *cells[k - 1] = cell;
  }
  PaintBox1 = new MapOverlay(MapContent);
  PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
  PaintBox1->setAccessibleName(tr("Маркер и указатель карты"));
  PaintBox1->move(0, 0);
  // The overlay must lie above the cells, or they would cover the marker and take the mouse events
  // meant for it.
  PaintBox1->raise();
  ScrollBox1->setWidget(MapContent);
  Attribution = new AttributionLabel(ScrollBox1);
  // The notice is a child of the viewport, like MapContent after setWidget; made later, it lies
  // above the map and does not scroll with it.
  MapNotice = new MapNoticeLabel(ScrollBox1);
  // The stretch gives the view the height left under the controls, whose group is fixed at 81
  // pixels.
  column_->addWidget(ScrollBox1, 1);
}
