#include "map/MapView.h"

#include <QPainter>

#include "shell/Form1.h"

void ShowMap(TForm1&) {}

void MapThreadProc(TForm1& form) { ShowMap(form); }

void DrawMarker(int, int, int, QPainter&) {}
