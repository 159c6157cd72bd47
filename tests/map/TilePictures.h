#pragma once
// The worked example point and one-colour tile pictures, shared by the map
// tests with and without a window.
#include <QColor>
#include <QImage>
#include <string>

// The worked example at level 18: centre tile (103503, 43131), the point at
// (231, 47) inside it.
inline constexpr char kExampleLat[] = "52.276246";
inline constexpr char kExampleLon[] = "104.281969";
inline constexpr int kCentreX = 103503;
inline constexpr int kCentreY = 43131;
inline constexpr char kCentreQuadKey[] = "trsqtrtrqqqsttsrss";

QImage Solid(const QColor& colour, int size = 256);
std::string Encoded(const QImage& image, const char* format);
// JPEG moves colours a little.
bool Near(QColor actual, QColor expected, int tolerance = 24);
