#pragma once
// Small tile pictures for source tests: one flat colour each, so a decoded
// tile shows which one it was.
#include <QBuffer>
#include <QImage>
#include <string>

inline std::string FlatPicture(QRgb colour, const char* format, int width = 8, int height = 8) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 95);
  return bytes.toStdString();
}

inline std::string FlatPng(QRgb colour) { return FlatPicture(colour, "PNG"); }
inline std::string FlatJpeg(QRgb colour) { return FlatPicture(colour, "JPG"); }
