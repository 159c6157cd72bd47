#pragma once
// The offline map of the demo: the tiles around a point, drawn as the tile
// server draws its street tiles, so the demo has a map with no network at all.
#include <string>

#include "MbtilesWriter.h"

struct DemoArea {
  double latitude = 55.753428;  // where the demo's simulated tracker drives
  double longitude = 37.612686;
  int firstLevel = 15;  // Plover's levels
  int lastLevel = 18;
  int radius = 2;  // tiles on each side of the point's tile
};

// Draws with Qt: call with a QGuiApplication running.
MbtilesContent DemoMbtilesContent(const DemoArea& area);
