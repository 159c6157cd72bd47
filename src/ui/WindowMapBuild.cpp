#include "ui/WindowMapBuild.h"

#include <memory>

#include "common/AppConfig.h"
#include "map/HttpClient.h"
#include "map/MapViewBuild.h"
#include "map/NominatimGeocoder.h"
#include "map/TilePolicy.h"
#include "ui/Form1.h"
#include "ui/WindowMapSink.h"

std::shared_ptr<AddressService> MakeGeocoder(const AppConfig& config, HttpClient& http) {
  if (config.NominatimBaseUrl.empty()) return nullptr;
  NominatimSettings settings;
  settings.baseUrl = config.NominatimBaseUrl;
  settings.http = &http;
  settings.userAgent = TileUserAgent(config.TileContact);
  return std::make_shared<NominatimGeocoder>(std::move(settings));
}

void ShowMap(TForm1& form) {
  // The build keeps the client and the geocoder for its whole run, so one
  // still running at close never finds them gone.
  const std::shared_ptr<HttpClient> http = form.http;
  const std::shared_ptr<AddressService> geocoder = form.geocoder;
  WindowMapSink sink(form);
  BuildMapView(sink, *http, form.runState.StopRequested, form.mapMarkerPause, geocoder.get());
}

void MapThreadProc(TForm1& form) { ShowMap(form); }
