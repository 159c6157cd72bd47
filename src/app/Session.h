#pragma once
// The program's state for the whole run, apart from the window: the
// installation's configuration, the map view the window shows, the HTTP
// client and the address service, the map builds and the journal. The window
// observes it and changes it on the GUI thread; workers reach only what they
// are given.
#include <memory>
#include <string>

#include "app/Journal.h"
#include <functional>
#include <optional>

#include "app/MapBuilds.h"
#include "common/AppConfig.h"
#include "common/SessionMemory.h"
#include "common/Workers.h"
#include "map/TileGeometry.h"

class AddressService;
class HttpClient;

class Session {
 public:
  // Reads plover.ini of the working directory.
  Session();
  explicit Session(AppConfig config);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const AppConfig& Config() const { return config_; }
  MapBuilds& Builds() { return *builds_; }
  // Every text shown to the user this run; the GUI thread only.
  Journal& journal() { return *journal_; }
  HttpClient& Http() { return *http_; }
  // For work that may outlive a window, such as a source check.
  std::shared_ptr<HttpClient> SharedHttp() const { return http_; }

  // GUI thread: options the user changed, for the rest of the run. The
  // address services and the contact act from the next map build on; a
  // geocoder whose address and contact stay is kept, with its pace.
  void ApplyOptions(const AppOptions& options);
  // Runs a source check (or other short job of the window's) on a thread the
  // session joins at its end, so that closing a dialog never waits for a
  // server; false when no thread could be had.
  bool StartCheck(std::function<void()> job) { return checks_.Start(std::move(job)); }

  // --- The GUI thread only. ---
  // The view the latest map build set up.
  MapOrigin origin;
  // PointText of the last tracker report when it gave no current fix, empty
  // when it gave one: a view around that point draws the marker of a last
  // known position.
  std::string lastKnownPoint;
  // What the latest map build put on the message line of its own (a note on
  // the coordinate fields, the tiles that failed): the next build takes it
  // away, but not a text someone else wrote there since.
  std::string mapBuildNote;
  // The view the latest map build showed, as the next start shows it again;
  // none until a build has set up its view.
  std::optional<RememberedView> shownView;

 private:
  AppConfig config_;
  std::shared_ptr<HttpClient> http_;
  std::unique_ptr<MapBuilds> builds_;
  std::unique_ptr<Journal> journal_;
  Workers checks_;
};

// The geocoder plover.ini chose (NominatimBaseUrl), sharing the client; null
// when none was chosen and the original address form is used. One serves the
// whole run, so its rate limit and answers span every build.
std::shared_ptr<AddressService> MakeGeocoder(const AppConfig& config, HttpClient& http);
