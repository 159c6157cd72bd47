/*
 * Computes tile addresses and draws test tiles that show their own position. The two address
 * functions turn letter keys or zoom numbers into a TileId whose level 1 is a single tile, with
 * twice as many columns and rows at the next level. DrawTile labels the picture with its edges,
 * taken from TileLatitude and TileLongitude, and EncodeImage turns the result into file bytes.
 */
#include "TileArt.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>
#include <numbers>

std::optional<TileId> TileFromQuadKey(const std::string& key) {
  // The leading 't' stands for the whole world and adds no position bit. With at most 30 letters
  // after it, x and y stay below 2^30.
  if (key.empty() || key[0] != 't' || key.size() > 31) return std::nullopt;
  TileId tile;
  tile.level = static_cast<int>(key.size());
  for (size_t i = 1; i < key.size(); ++i) {
    char c = key[i];
    if (c != 'q' && c != 'r' && c != 's' && c != 't') return std::nullopt;
    // r and s are the eastern half, t and s the southern. "trs" is level 3, x = 3, y = 1.
    tile.x = 2 * tile.x + (c == 'r' || c == 's' ? 1 : 0);
    tile.y = 2 * tile.y + (c == 't' || c == 's' ? 1 : 0);
  }
  return tile;
}

// Zoom runs against level: 17 becomes level 1 and 0 becomes level 18. The range is not checked.
TileId TileFromStreetMap(int64_t x, int64_t y, int zoom) { return TileId{18 - zoom, x, y}; }

// Inverse Web Mercator for the northern edge of row y. At level 1, y = 0 gives about 85.0511 and y
// = 1 the same southward; at level 2, y = 1 is the equator.
double TileLatitude(int level, double y) {
  double n = std::ldexp(1.0, level - 1);
  return std::atan(std::sinh(std::numbers::pi * (1 - 2 * y / n))) * 180 / std::numbers::pi;
}

double TileLongitude(int level, double x) { return x / std::ldexp(1.0, level - 1) * 360 - 180; }

namespace {

struct Palette {
  QColor ground, grid, frame, text, box;
};

QString Degrees(double value) { return QString::number(value, 'f', 6); }

}  // namespace

QImage DrawTile(const TileId& tile, bool satellite) {
  const Palette p = satellite ? Palette{QColor(28, 44, 36), QColor(52, 78, 62), QColor(150, 190, 120),
                                        QColor(235, 240, 225), QColor(0, 0, 0, 150)}
                              : Palette{QColor(246, 243, 232), QColor(222, 216, 196), QColor(200, 120, 60),
                                        QColor(40, 40, 40), QColor(255, 255, 255, 190)};
  QImage image(256, 256, QImage::Format_RGB32);
  image.fill(p.ground);
  QPainter painter(&image);
  painter.setPen(QPen(p.grid, 1));
  for (int i = 32; i < 256; i += 32) {
    painter.drawLine(i, 0, i, 255);
    painter.drawLine(0, i, 255, i);
  }
  painter.setPen(QPen(p.frame, 2));
  painter.drawRect(1, 1, 253, 253);

  QFont font("DejaVu Sans");
  font.setPixelSize(10);
  painter.setFont(font);
  painter.setPen(p.text);
  double north = TileLatitude(tile.level, static_cast<double>(tile.y));
  // The southern edge is the northern edge of the next row, so neighbouring tiles print the same
  // number.
  double south = TileLatitude(tile.level, static_cast<double>(tile.y + 1));
  double west = TileLongitude(tile.level, static_cast<double>(tile.x));
  double east = TileLongitude(tile.level, static_cast<double>(tile.x + 1));
  painter.drawText(QRect(5, 4, 246, 14), Qt::AlignLeft, Degrees(north) + " " + Degrees(west));
  painter.drawText(QRect(5, 4, 246, 14), Qt::AlignRight, Degrees(east));
  painter.drawText(QRect(5, 238, 246, 14), Qt::AlignLeft, Degrees(south) + " " + Degrees(west));
  painter.drawText(QRect(5, 238, 246, 14), Qt::AlignRight, Degrees(east));

  QRect box(28, 92, 200, 72);
  painter.fillRect(box, p.box);
  font.setPixelSize(18);
  font.setBold(true);
  painter.setFont(font);
  // The two texts share the box: this one gets the 30 pixels from y = 98, the next the 30 from y =
  // 128.
  painter.drawText(box.adjusted(0, 6, 0, -36), Qt::AlignCenter, QString("L %1").arg(tile.level));
  font.setPixelSize(14);
  painter.setFont(font);
  painter.drawText(box.adjusted(0, 36, 0, -6), Qt::AlignCenter, QString("x %1  y %2").arg(tile.x).arg(tile.y));
  return image;
}

std::string EncodeImage(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The quality of 85 costs detail in JPEG, while PNG stays lossless. A failed save gives an empty
  // string.
  if (!image.save(&buffer, format, 85)) return {};
  return bytes.toStdString();
}
