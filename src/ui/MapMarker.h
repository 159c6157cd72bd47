#pragma once
// The marker of the shown point, drawn on a cell's picture or on the overlay.
class QPainter;

// The radius a map build draws the marker with.
inline constexpr int kMarkerRadius = 50;

// White ring of radius r between red rings of radius r + 1 and r - 2, a red
// circle of radius r / 2 and a red cross reaching r + 4 from (x, y).
void DrawMarker(int x, int y, int r, QPainter& canvas);
