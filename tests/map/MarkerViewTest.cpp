#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <utility>

#include "ui/MapMarker.h"

namespace {

enum class Ink { kNone, kWhite, kRed };

Ink InkAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  if (p == qRgb(255, 255, 255)) return Ink::kWhite;
  if (p == qRgb(255, 0, 0)) return Ink::kRed;
  EXPECT_EQ(p, qRgb(0, 0, 0)) << "stray colour at " << x << "," << y;
  return Ink::kNone;
}

// Radius 50 around (100, 100) on black. On the axes the cross covers the rings,
// so the rings are probed one row or column off them.
TEST(DrawMarker, RingsCircleAndCrossLieAtTheirRadii) {
  QImage image(220, 220, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter p(&image);
    DrawMarker(100, 100, 50, p);
  }
  struct Probe {
    int dx, dy;
    Ink ink;
  } const probes[] = {
      // Outward along a row next to the horizontal axis, both sides.
      {47, 1, Ink::kNone},
      {48, 1, Ink::kRed},
      {49, 1, Ink::kWhite},
      {50, 1, Ink::kWhite},
      {51, 1, Ink::kRed},
      {52, 1, Ink::kNone},
      {-47, -1, Ink::kNone},
      {-48, -1, Ink::kRed},
      {-49, -1, Ink::kWhite},
      {-50, -1, Ink::kWhite},
      {-51, -1, Ink::kRed},
      {-52, -1, Ink::kNone},
      // Along a column next to the vertical axis.
      {1, 48, Ink::kRed},
      {1, 50, Ink::kWhite},
      {1, 51, Ink::kRed},
      {-1, -51, Ink::kRed},
      {-1, -50, Ink::kWhite},
      {1, 52, Ink::kNone},
      // The inner circle of radius 25.
      {24, 1, Ink::kNone},
      {25, 1, Ink::kRed},
      {26, 1, Ink::kNone},
      {1, -25, Ink::kRed},
      {-25, 1, Ink::kRed},
      {1, 25, Ink::kRed},
      // Diagonally: 35, 35 is 49.5 away, inside the white band.
      {35, 35, Ink::kWhite},
      {-35, -35, Ink::kWhite},
      // The cross from 54 before the centre to 53 after it; its far end is left out.
      {0, 0, Ink::kRed},
      {-54, 0, Ink::kRed},
      {53, 0, Ink::kRed},
      {54, 0, Ink::kNone},
      {-55, 0, Ink::kNone},
      {0, -54, Ink::kRed},
      {0, 53, Ink::kRed},
      {0, 54, Ink::kNone},
      {10, 0, Ink::kRed},
      {0, -10, Ink::kRed},
      {10, 10, Ink::kNone},
  };
  for (const Probe& probe : probes) {
    EXPECT_EQ(InkAt(image, 100 + probe.dx, 100 + probe.dy), probe.ink) << "at offset " << probe.dx << "," << probe.dy;
  }
}

QImage MarkerOnBlack(MarkerKind kind) {
  QImage image(220, 220, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  DrawMarker(100, 100, 50, p, kind);
  return image;
}

// Pixels of the colour off the cross's row and column: the rings alone.
int RingPixels(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += x != 100 && y != 100 && image.pixel(x, y) == colour;
  }
  return count;
}

// A tracker's last known position: the same shape, grey, its rings dashed, so
// that it shows apart from a current fix on any picture.
TEST(DrawMarker, LastKnownPositionIsGreyWithDashedRings) {
  const QImage normal = MarkerOnBlack(MarkerKind::kNormal);
  const QImage lastKnown = MarkerOnBlack(MarkerKind::kLastKnown);
  const QRgb grey = qRgb(128, 128, 128);

  EXPECT_EQ(RingPixels(lastKnown, qRgb(255, 0, 0)), 0) << "no red at all";
  EXPECT_EQ(lastKnown.pixel(100, 100), grey);
  for (const auto& [dx, dy] : {std::pair{-54, 0}, {53, 0}, {0, -54}, {0, 53}, {10, 0}}) {
    EXPECT_EQ(lastKnown.pixel(100 + dx, 100 + dy), grey) << "the cross is whole at " << dx << "," << dy;
  }
  EXPECT_EQ(lastKnown.pixel(154, 100), qRgb(0, 0, 0));
  EXPECT_EQ(lastKnown.pixel(150, 101), qRgb(255, 255, 255)) << "the white ring stays";

  const int solid = RingPixels(normal, qRgb(255, 0, 0));
  const int dashed = RingPixels(lastKnown, grey);
  EXPECT_GT(dashed, solid * 3 / 10);
  EXPECT_LT(dashed, solid * 8 / 10);
  // The gaps of the outer ring let the white ring show through.
  EXPECT_GT(RingPixels(lastKnown, qRgb(255, 255, 255)), RingPixels(normal, qRgb(255, 255, 255)));
}

TEST(DrawMarker, IsClippedByTheCanvas) {
  QImage image(256, 256, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter p(&image);
    DrawMarker(0, 255, 50, p);
  }
  EXPECT_EQ(image.pixel(0, 255), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(50, 254), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(0, 201), qRgb(255, 0, 0));
}

}  // namespace
