// Where the history window opens: beside the main window, never over the
// position fields and buttons the user needs while reports come in.
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>

#include "ui/Form2.h"
#include "ui/WindowPlacement.h"

void TForm2::PlaceBesideMainWindow() {
  QWidget* main = mainWindow_;
  QWidget* mapArea = mapArea_;
  if (!main || !mapArea) return;
  QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect mainFrame = main->frameGeometry();
  // The controls end where the map begins.
  const int titleHeight = main->geometry().y() - mainFrame.y();
  const int controlsHeight = titleHeight + mapArea->mapTo(main, QPoint(0, 0)).y();
  // Before its first showing the window has no frame yet; the main window's
  // frame margins are the best guess for its own.
  const QSize margins = mainFrame.size() - main->geometry().size();
  const QSize frame = isVisible() ? frameGeometry().size() : size() + margins;
  const QPoint corner = BesideMainWindow(mainFrame, controlsHeight, frame, screen->availableGeometry());
  move(corner);
}
