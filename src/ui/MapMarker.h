#pragma once
// The marker of the shown point, drawn on a cell's picture or on the overlay,
// and the small marker of a tracker's last position.
#include <QColor>
#include <QString>

#include "map/MapInputs.h"

class QPainter;

// The radius a map build draws the marker with.
inline constexpr int kMarkerRadius = 50;

// White ring of radius r between red rings of radius r + 1 and r - 2, a red
// circle of radius r / 2 and a red cross reaching r + 4 from (x, y). The last
// known position of a tracker without a fix has the same shape in grey, its
// rings dashed, so that it is not taken for where the tracker is now.
void DrawMarker(int x, int y, int r, QPainter& canvas, MarkerKind kind = MarkerKind::kNormal);

// The radius of a tracker's marker, inside its white rim.
inline constexpr int kTrackerMarkerRadius = 6;

// A disc of radius kTrackerMarkerRadius in the tracker's colour with a white
// rim round (x, y), and the tracker's name to its right on a white ground,
// so that it reads on both layers.
void DrawTrackerMarker(int x, int y, QRgb colour, const QString& name, QPainter& canvas);
