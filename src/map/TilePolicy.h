#pragma once
// What Plover promises public tile services (and every template source, so a
// private one is never treated worse): it says who it is, keeps tiles it was
// given for as long as it may and at least a week, asks again only with the
// validators it holds, and asks only for tiles the user looks at.
//
// Connections: every request goes through the one HttpClient, which opens at
// most two connections to a host, the limit such services set, and keeps them
// for the host's next tiles.
#include <cstdint>
#include <string>

#include "map/HttpClient.h"

// A tile stays fresh for at least this long, whatever its reply said.
inline constexpr int64_t kMinTileFreshnessSeconds = 7 * 24 * 60 * 60;

// "Plover/<version> (+<contact>)". The contact comes from plover.ini; bytes that
// cannot stand in a header (controls, non-ASCII, parentheses) are left out of it.
std::string TileUserAgent(const std::string& contact);

// How template sources reach their servers.
struct TileConnection {
  HttpClient* http = nullptr;
  std::string proxyHost;  // empty: direct connection
  int proxyPort = 0;
  std::string userAgent;  // from TileUserAgent
};
