#include "ui/WindowMapBuild.h"

#include <memory>

#include "map/HttpClient.h"
#include "map/MapViewBuild.h"
#include "ui/Form1.h"
#include "ui/WindowMapSink.h"

void ShowMap(TForm1& form) {
  // The build keeps the client for its whole run, so one still running at
  // close never finds it gone.
  const std::shared_ptr<HttpClient> http = form.http;
  WindowMapSink sink(form);
  BuildMapView(sink, *http, form.runState.StopRequested, form.mapMarkerPause);
}

void MapThreadProc(TForm1& form) { ShowMap(form); }
