/*
 * Tests the candidate spots in order of preference by plain rectangle arithmetic and returns the
 * first that fits, with an overlapping spot as the fallback.
 */
#include "ui/WindowPlacement.h"

#include <algorithm>

QPoint BesideMainWindow(const QRect& mainFrame, int controlsHeight, const QSize& otherFrame, const QRect& screen) {
  // Summed because QRect::right() and bottom() are one pixel short: x 0 and width 800 give 800,
  // not 799.
  const int right = mainFrame.x() + mainFrame.width();
  const int below = mainFrame.y() + mainFrame.height();
  if (right + otherFrame.width() <= screen.x() + screen.width()) return {right, std::max(mainFrame.y(), screen.y())};
  if (below + otherFrame.height() <= screen.y() + screen.height()) return {std::max(mainFrame.x(), screen.x()), below};
  // No room beside: over the map, clear of the controls, as far right as fits.
  const int x = std::max(screen.x(), screen.x() + screen.width() - otherFrame.width());
  const int lowest = std::max(screen.y(), screen.y() + screen.height() - otherFrame.height());
  const int y = std::max(lowest, mainFrame.y() + controlsHeight);
  return {x, y};
}
