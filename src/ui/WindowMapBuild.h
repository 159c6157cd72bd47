#pragma once
// Map builds of the main window: the map engine run against the window's own
// sink, with the window's HTTP client, stop flag and marker pause.
#include <memory>

class AddressService;
class HttpClient;
class TForm1;
struct AppConfig;

// The geocoder plover.ini chose (NominatimBaseUrl), sharing the window's
// client; null when none was chosen and the original address form is used.
// One serves the whole run, so its rate limit and answers span every build.
std::shared_ptr<AddressService> MakeGeocoder(const AppConfig& config, HttpClient& http);

// Builds the view from the window's current control values. Callable from any
// worker thread; returns when the build has finished, was stopped, or was
// superseded by a newer build. Not for the GUI thread: it waits on it.
void ShowMap(TForm1& form);

// Entry of a map build's own worker thread.
void MapThreadProc(TForm1& form);
