// Where the history window opens: beside the main window, never over the
// position fields and buttons the user needs while reports come in.
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>

#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/MapTab.h"
#include "ui/WindowPlacement.h"

void TForm2::PlaceBesideMainWindow() {
  if (!form1_) return;
  QScreen* screen = form1_->screen() ? form1_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect mainFrame = form1_->frameGeometry();
  // The controls end where the map begins.
  const int titleHeight = form1_->geometry().y() - mainFrame.y();
  const int controlsHeight = titleHeight + form1_->mapTab->ScrollBox1->mapTo(form1_, QPoint(0, 0)).y();
  // Before its first showing the window has no frame yet; the main window's
  // frame margins are the best guess for its own.
  const QSize margins = mainFrame.size() - form1_->geometry().size();
  const QSize frame = isVisible() ? frameGeometry().size() : size() + margins;
  const QPoint corner = BesideMainWindow(mainFrame, controlsHeight, frame, screen->availableGeometry());
  move(corner);
}
