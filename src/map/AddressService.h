#pragma once
// A service that names the place at a position, for status panel 2. The
// original form (AddressLookup) asks its service with the tracker's phone number
// and password; the services behind this interface get the position alone, so
// those never reach them.
#include <chrono>
#include <cstdint>
#include <string>

#include "map/HttpClient.h"

// An address is worth a look while the view is new; one that takes longer is
// given up, whatever the rate it trickles in at.
inline constexpr std::chrono::milliseconds kAddressDeadline{10000};

struct AddressQuery {
  double latitude = 0;    // degrees, north positive
  double longitude = 0;   // degrees, east positive
  std::string proxyHost;  // empty: direct connection
  int proxyPort = 0;
  // The whole lookup, a wait for its turn included.
  std::chrono::milliseconds deadline = kAddressDeadline;
};

struct AddressReply {
  bool ok = false;
  std::string message;       // one line, cp1251, for the status panel
  std::string reason;        // why there is none, cp1251
  int64_t trafficBytes = 0;  // bodies that arrived, for the traffic counter
  bool fromCache = false;    // answered without a request
};

class AddressService {
 public:
  virtual ~AddressService() = default;
  // Blocks until the answer is there, has failed or is past the query's
  // deadline; runs on a worker thread, beside the tiles of the build that asks.
  virtual AddressReply Lookup(const AddressQuery& query, const HttpClient::Progress& progress) = 0;
};
