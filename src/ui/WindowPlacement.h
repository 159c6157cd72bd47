#pragma once
// Where a second window opens so that it hides nothing of the main window's
// controls: to its right when the screen has room, else below it, else as far
// right and as low as the screen allows, never above the main window's control
// row.
#include <QPoint>
#include <QRect>
#include <QSize>

// mainFrame and the result are frame geometries (title bar included);
// controlsHeight is how far down from mainFrame's top the controls reach.
QPoint BesideMainWindow(const QRect& mainFrame, int controlsHeight, const QSize& otherFrame, const QRect& screen);
