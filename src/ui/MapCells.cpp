/*
 * Keeps the map's pictures in off-screen images and copies them to the screen on paint events.
 * Image makes the picture on first need; Paint draws on it through the caller's function and then
 * asks for a repaint. The overlay also turns mouse events into signals.
 */
#include "ui/MapCells.h"

#include <QMouseEvent>
#include <QPainter>

MapCell::MapCell(QWidget* parent) : QWidget(parent) {
  setFixedSize(kSize, kSize);
  // Qt no longer clears the background, so paintEvent must cover the whole cell, even before a
  // picture exists.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

const QImage& MapCell::Image() const {
  if (image_.isNull()) {
    image_ = QImage(kSize, kSize, QImage::Format_RGB32);
    image_.fill(Qt::white);
  }
  return image_;
}

void MapCell::SetImage(const QImage& picture) {
  Paint([&picture](QPainter& p) { p.drawImage(0, 0, picture); });
}

void MapCell::Paint(const std::function<void(QPainter&)>& draw) {
  // Called for its side effect: a painter cannot work on a null image.
  Image();
  {
    // The inner block ends the painter before the image is used for anything else.
    QPainter p(&image_);
    draw(p);
  }
  update();
}

void MapCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (image_.isNull()) {
    p.fillRect(rect(), Qt::white);
  } else {
    p.drawImage(0, 0, image_);
  }
}

MapOverlay::MapOverlay(QWidget* parent) : QWidget(parent) {
  setFixedSize(kSize, kSize);
  // Without tracking, moves would arrive only while a button is held.
  setMouseTracking(true);
  setAttribute(Qt::WA_TranslucentBackground);
}

const QImage& MapOverlay::Image() const {
  if (image_.isNull()) {
    image_ = QImage(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
  }
  return image_;
}

void MapOverlay::Clear() {
  // A null image already counts as transparent, so none is made just to be cleared.
  if (!image_.isNull()) image_.fill(Qt::transparent);
  update();
}

void MapOverlay::Paint(const std::function<void(QPainter&)>& draw) {
  Image();
  {
    QPainter p(&image_);
    draw(p);
  }
  update();
}

void MapOverlay::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

void MapOverlay::mouseReleaseEvent(QMouseEvent* event) {
  // The widget pressed on gets the release even when the pointer has left it, so the position is
  // checked. A double-click brings two releases, hence Clicked both before and after
  // DoubleClicked.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Clicked();
}

void MapOverlay::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit DoubleClicked();
}

void MapOverlay::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit PointerMoved(at.x(), at.y());
}
