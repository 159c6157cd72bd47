/*
 * Stacks a map view over a status line and wires the view's signals to two labels there, pointer
 * text at the right and status text in the remaining width, while key presses switch full screen.
 */
#include "ui/BigMapWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

// Members initialise in the header's order, so status_ must stay declared before the two labels
// that take it as parent.
BigMapWindow::BigMapWindow(QWidget* parent, int connections, const HttpClient* connectionsOf)
    : QWidget(parent, Qt::Window),
      view_(new BigMapView(this, connections, connectionsOf)),
      status_(new QStatusBar(this)),
      message_(new QLabel(status_)),
      pointer_(new QLabel(status_)) {
  setObjectName(QStringLiteral("BigMapWindow"));
  setWindowTitle(tr("Большая карта"));
  status_->setObjectName(QStringLiteral("BigMapStatus"));
  message_->setObjectName(QStringLiteral("BigMapMessage"));
  pointer_->setObjectName(QStringLiteral("BigMapPointer"));
  status_->setSizeGripEnabled(true);
  status_->addWidget(message_, 1);
  status_->addPermanentWidget(pointer_);
  // Wide enough for the longest notation, so the line does not jump as the pointer moves.
  // not translated: only measured, never shown; the letters are the widest the pointer writes
  const QString widest = QString::fromUtf8("00 00 00.00 С, 000 00 00.00 В");
  pointer_->setMinimumWidth(pointer_->fontMetrics().horizontalAdvance(widest) + 8);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(view_, 1);
  layout->addWidget(status_);
  connect(view_, &BigMapView::PointerText, pointer_, &QLabel::setText);
  connect(view_, &BigMapView::StatusChanged, message_, [this](const QString& text) {
    message_->setText(text);
    message_->setToolTip(text);
  });
  resize(1024, 720);
  // Key presses go to the view first; those it ignores rise to keyPressEvent below.
  view_->setFocus();
}

void BigMapWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F11) {
    // XOR flips the full-screen bit alone, so a maximised window is still maximised after F11
    // twice.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
    return;
  }
  // Outside full screen, Escape falls through to the base class.
  if (event->key() == Qt::Key_Escape && (windowState() & Qt::WindowFullScreen)) {
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    return;
  }
  QWidget::keyPressEvent(event);
}
