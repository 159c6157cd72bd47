// Map handlers of the main window: filled in by the map code.
#include "common/Workers.h"
#include "map/MapView.h"
#include "shell/Form1.h"

void TForm1::Button1Click() {
  StartWorker([this] { MapThreadProc(*this); });
}

void TForm1::Button2Click() {}

void TForm1::PaintBox1Click() {}

void TForm1::PaintBox1DblClick() {}

void TForm1::PaintBox1MouseMove(int, int) {}

void TForm1::FormMouseWheelDown() {}

void TForm1::FormMouseWheelUp() {}
