#include "app/Session.h"

#include "map/HttpClient.h"
#include "map/NominatimGeocoder.h"
#include "map/TilePolicy.h"

std::shared_ptr<AddressService> MakeGeocoder(const AppConfig& config, HttpClient& http) {
  if (config.NominatimBaseUrl.empty()) return nullptr;
  NominatimSettings settings;
  settings.baseUrl = config.NominatimBaseUrl;
  settings.http = &http;
  settings.userAgent = TileUserAgent(config.TileContact);
  return std::make_shared<NominatimGeocoder>(std::move(settings));
}

Session::Session() : Session(LoadAppConfig()) {}

Session::Session(AppConfig config) : config_(std::move(config)), http_(std::make_shared<HttpClient>()) {
  builds_ = std::make_unique<MapBuilds>(http_, MakeGeocoder(config_, *http_));
  journal_ = std::make_unique<Journal>();
}

void Session::ApplyOptions(const AppOptions& options) {
  const AppConfig before = config_;
  config_ = WithOptions(config_, options);
  if (config_.NominatimBaseUrl != before.NominatimBaseUrl || config_.TileContact != before.TileContact)
    builds_->SetGeocoder(MakeGeocoder(config_, *http_));
}

// The builds go first: they use the client. A check still waiting for its
// server is broken off, also one whose request began after the first break.
Session::~Session() {
  builds_.reset();
  do {
    http_->Disconnect();
  } while (!checks_.Join(std::chrono::milliseconds(100)));
}
