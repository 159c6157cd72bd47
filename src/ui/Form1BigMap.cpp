// The main window's way into the large map window: a button beside the tabs
// while the map tab is shown, and F11.
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

#include "ui/BigMapLink.h"
#include "ui/DesignLayout.h"
#include "ui/Form1.h"
#include "ui/MapTrack.h"

using design::U;

void TForm1::SetUpBigMap() {
  bigMap_ = std::make_unique<BigMapLink>(*this);
  // The tool bar of the map tab is full to its last pixel; the row of the tabs
  // has room to the right of them, and a button there covers nothing.
  auto* button = new QPushButton(tr("Большая карта"), PageControl1);
  button->setObjectName(QStringLiteral("BigMapButton"));
  button->setToolTip(tr("Карта в отдельном окне любого размера (F11)"));
  PageControl1->setCornerWidget(button, Qt::TopRightCorner);
  connect(PageControl1, &QTabWidget::currentChanged, button,
          [this, button] { button->setVisible(PageControl1->currentWidget() == TabSheet1); });
  connect(button, &QPushButton::clicked, this, &TForm1::OpenBigMap);
  auto* key = new QShortcut(QKeySequence(Qt::Key_F11), this);
  connect(key, &QShortcut::activated, this, &TForm1::OpenBigMap);
  FollowChosenTrack();
}

void TForm1::OpenBigMap() { bigMap_->Open(); }

BigMapWindow* TForm1::BigMap() const { return bigMap_ ? bigMap_->Window() : nullptr; }
