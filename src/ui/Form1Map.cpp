// Map handlers of the main window: starting and stopping map builds.
#include "common/Workers.h"
#include "map/HttpClient.h"
#include "ui/Form1.h"
#include "ui/WindowMapBuild.h"

void TForm1::Button1Click() {
  // No thread to be had: the click does nothing, as a busy system would.
  StartWorker([this] { MapThreadProc(*this); });
}

void TForm1::Button2Click() {
  runState.StopRequested = true;
  http->Disconnect();
}

void TForm1::StopMapBuilds() {
  mapBuildGeneration.fetch_add(1);
  http->Disconnect();
}
