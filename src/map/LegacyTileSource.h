#pragma once
// The original request forms at a prefix from the list file, byte for byte as
// TileRequest builds them, with the user agent they have always been sent with.
// The source only asks: the original cache (TileStore) and the decoding by layer
// stay with the caller, as they were.
#include <cstdint>
#include <string>

#include "map/HttpClient.h"
#include "map/TileSource.h"

struct LegacyRequestForm {
  // The satellite form "kh?v=<version>&t=<quadtree key>"; otherwise the street
  // form "mt?v=w<map version>&x=..&y=..&zoom=<18 - L>".
  bool satellite = false;
  int32_t satelliteVersion = 0;
  std::string mapVersion;
};

class LegacyTileSource : public TileSource {
 public:
  LegacyTileSource(std::string prefix, LegacyRequestForm form, HttpClient& http, std::string proxyHost, int proxyPort);

  std::string Url(int32_t x, int32_t y, int32_t level) const;
  TileReply Fetch(int32_t x, int32_t y, int32_t level, const TileFetchHooks& hooks) override;
  std::string DisplayName() const override { return prefix_; }

 private:
  std::string prefix_;
  LegacyRequestForm form_;
  HttpClient& http_;
  std::string proxyHost_;
  int proxyPort_ = 0;
};
