/*
 * Each widget keeps its picture in a QImage: drawing goes into the image, then update() schedules
 * a paintEvent that copies it to the screen. So drawing may happen outside a paint event, and it
 * stays until painted over. The overlay also turns mouse events into signals.
 */
#include "ui/MapCells.h"

#include <QMouseEvent>
#include <QPainter>

MapCell::MapCell(QWidget* parent) : QWidget(parent), image_(kSize, kSize, QImage::Format_RGB32) {
  image_.fill(Qt::white);
  setFixedSize(kSize, kSize);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapCell::SetImage(const QImage& picture) {
  Paint([&picture](QPainter& p) { p.drawImage(0, 0, picture); });
}

void MapCell::Paint(const std::function<void(QPainter&)>& draw) {
  {
    // The inner block ends the painter, so the picture is finished before the repaint is asked
    // for.
    QPainter p(&image_);
    draw(p);
  }
  update();
}

void MapCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

MapOverlay::MapOverlay(QWidget* parent) : QWidget(parent), image_(kSize, kSize, QImage::Format_ARGB32_Premultiplied) {
  image_.fill(Qt::transparent);
  setFixedSize(kSize, kSize);
  setMouseTracking(true);
  setAttribute(Qt::WA_TranslucentBackground);
}

void MapOverlay::Clear() {
  image_.fill(Qt::transparent);
  update();
}

void MapOverlay::Paint(const std::function<void(QPainter&)>& draw) {
  {
    QPainter p(&image_);
    draw(p);
  }
  update();
}

void MapOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

void MapOverlay::mouseReleaseEvent(QMouseEvent* event) {
  // A release after dragging off the overlay is no click. The second release of a double-click
  // emits Clicked again.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Clicked();
}

void MapOverlay::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit DoubleClicked();
}

void MapOverlay::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit PointerMoved(at.x(), at.y());
}
