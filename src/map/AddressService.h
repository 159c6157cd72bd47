#pragma once
// A service that names the place at a position, for status panel 2. The
// original form (AddressLookup) asks its service with the tracker's phone number
// and password; the services behind this interface get the position alone, so
// those never reach them.
#include <cstdint>
#include <string>

#include "map/HttpClient.h"

struct AddressQuery {
  double latitude = 0;    // degrees, north positive
  double longitude = 0;   // degrees, east positive
  std::string proxyHost;  // empty: direct connection
  int proxyPort = 0;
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
  // Blocks until the answer is there or has failed; runs on a worker thread.
  virtual AddressReply Lookup(const AddressQuery& query, const HttpClient::Progress& progress) = 0;
};
