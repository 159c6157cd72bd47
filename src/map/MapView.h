#pragma once
// The 3 x 3 map view around the position in the coordinate fields: background,
// address, centre tile with a first marker, the nine cells, the final marker on
// the overlay. A build runs on a worker thread and changes controls only
// through the window's bridge, waiting for each change.
class QPainter;
class TForm1;

// Builds the view from the window's current control values. Callable from any
// worker thread; returns when the build has finished, was stopped, or was
// superseded by a newer build. Not for the GUI thread: it waits on it.
void ShowMap(TForm1& form);

// Entry of a map build's own worker thread.
void MapThreadProc(TForm1& form);

// White ring of radius r between red rings of radius r + 1 and r - 2, a red
// circle of radius r / 2 and a red cross reaching r + 4 from (x, y).
void DrawMarker(int x, int y, int r, QPainter& canvas);
