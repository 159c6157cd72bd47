#pragma once
// Reverse geocoding by a Nominatim-compatible service:
//   <base>reverse?lat=<lat>&lon=<lon>&format=jsonv2&zoom=18&accept-language=ru
// whose reply's display_name is the address. Kept to the usage policy of the
// public instance: Plover's own user agent, at most one request a second (a
// lookup waits for its turn), and answers kept for the run, per position
// rounded to about 10 m, so a tracker standing still is asked about once. The
// answers kept are bounded by count and by bytes; the least recently used go
// first. One object serves the whole run; lookups from several threads take
// turns, and none waits for another's request to end.
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "map/AddressService.h"

struct NominatimSettings {
  std::string baseUrl;  // from plover.ini, e.g. "https://nominatim.openstreetmap.org/"
  HttpClient* http = nullptr;
  std::string userAgent;  // TileUserAgent's
  // The clock of the rate limit and the wait for it; the steady clock and a real sleep when empty.
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<void(std::chrono::steady_clock::duration)> sleep;
  // The answers kept: at most this many, and this many bytes of them; a
  // larger answer is shown but not kept.
  size_t maxAnswers = 512;
  size_t maxAnswerBytes = 256 * 1024;
};

// The request for a position; the base gets a '/' when it has none at its end.
std::string NominatimReverseUrl(const std::string& baseUrl, double latitude, double longitude);

// display_name of a reply as one cp1251 line; false with why (cp1251) for an
// error reply or anything that is not such JSON.
bool ParseNominatimReply(const std::string& body, std::string& displayName, std::string& why);

class NominatimGeocoder : public AddressService {
 public:
  static constexpr std::chrono::seconds kMinInterval{1};

  explicit NominatimGeocoder(NominatimSettings settings);
  AddressReply Lookup(const AddressQuery& query, const HttpClient::Progress& progress) override;

 private:
  using PositionKey = std::pair<int64_t, int64_t>;                 // degrees x 10^4: 11 m of latitude
  using Answers = std::list<std::pair<PositionKey, std::string>>;  // the most recently used first
  std::chrono::steady_clock::time_point Now() const;
  // How long to wait before this lookup's request may go; the turn is taken
  // at once, so the next lookup waits behind it.
  std::chrono::steady_clock::duration TakeTurnLocked();
  void KeepLocked(const PositionKey& key, const std::string& message);

  NominatimSettings settings_;
  std::mutex mutex_;  // never held during a request or a wait
  std::optional<std::chrono::steady_clock::time_point> lastRequest_;
  Answers answers_;
  std::map<PositionKey, Answers::iterator> index_;
  size_t answerBytes_ = 0;
};
