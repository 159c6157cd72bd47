#include "ui/MapMarker.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Grey keeps the marker readable on satellite pictures, which are rarely grey
// right at the point, and it tells apart from the red without colour vision.
const QColor kNormalInk(255, 0, 0);
const QColor kLastKnownInk(128, 128, 128);

}  // namespace

void DrawMarker(int x, int y, int r, QPainter& canvas, MarkerKind kind) {
  const bool lastKnown = kind == MarkerKind::kLastKnown;
  const QColor ink = lastKnown ? kLastKnownInk : kNormalInk;
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setBrush(Qt::NoBrush);
  // Circles are centred on the middle of pixel (x, y), so a ring of radius r
  // covers the pixels r away from it on every side.
  const QPointF centre(x + 0.5, y + 0.5);
  auto circle = [&](int radius) { canvas.drawEllipse(centre, radius, radius); };

  canvas.setPen(QPen(QColor(255, 255, 255), 3));
  circle(r);
  canvas.setPen(QPen(ink, 1, lastKnown ? Qt::DashLine : Qt::SolidLine));
  circle(r + 1);
  circle(r - 2);
  circle(r / 2);
  canvas.setPen(QPen(ink, 1));
  // The far end of each stroke is left out, as the pen always did.
  canvas.drawLine(QPoint(x - r - 4, y), QPoint(x + r + 3, y));
  canvas.drawLine(QPoint(x, y - r - 4), QPoint(x, y + r + 3));
}

void DrawTrackerMarker(int x, int y, QRgb colour, const QString& name, QPainter& canvas) {
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, false);
  const QPointF centre(x + 0.5, y + 0.5);
  canvas.setPen(QPen(QColor(255, 255, 255), 2));
  canvas.setBrush(QColor(colour));
  canvas.drawEllipse(centre, kTrackerMarkerRadius, kTrackerMarkerRadius);
  if (!name.isEmpty()) {
    const QFontMetrics metrics = canvas.fontMetrics();
    const int left = x + kTrackerMarkerRadius + 4;
    const QRect box(left, y - metrics.height() / 2 - 1, metrics.horizontalAdvance(name) + 6, metrics.height() + 2);
    canvas.setPen(QPen(QColor(colour), 1));
    canvas.setBrush(QColor(255, 255, 255, 220));
    canvas.drawRect(box);
    canvas.setPen(QColor(0, 0, 0));
    canvas.drawText(box, Qt::AlignCenter, name);
  }
  canvas.restore();
}
