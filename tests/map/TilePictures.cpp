/*
 * Makes one-colour pictures, encodes them in memory at quality 95 and compares colours channel by
 * channel, so a large error in one channel is not averaged away by the others.
 */
#include "map/TilePictures.h"

#include <QBuffer>
#include <cstdlib>

QImage Solid(const QColor& colour, int size) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

std::string Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 95);
  return bytes.toStdString();
}

bool Near(QColor a, QColor e, int tolerance) {
  return std::abs(a.red() - e.red()) <= tolerance && std::abs(a.green() - e.green()) <= tolerance &&
         std::abs(a.blue() - e.blue()) <= tolerance;
}
