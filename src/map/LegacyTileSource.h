#pragma once
// A line in the original form: the prefix from the list file with the layer's
// request form appended, byte for byte as TileRequest builds it, under the user
// agent these forms have always been sent with; the tile cache of these forms
// (sat/<key>.jpg, sat/map/<L>_<x>_<y>.png), taken by the file's existence while
// the cache option is ticked; and the layer's decoder. A body is written to
// the cache only once it decodes as the layer's picture.
//
// Holds no state of its own between tiles: safe to use from several threads.
#include <cstdint>
#include <string>

#include "map/HttpClient.h"
#include "map/TileSource.h"

// The layer options and settings of the original forms, read for the build
// that asks.
struct LegacyRequestForm {
  // The satellite form "kh?v=<version>&t=<quadtree key>", JPEG, ".jpg";
  // otherwise the street form "mt?v=w<map version>&x=..&y=..&zoom=<18 - L>",
  // PNG, ".png".
  bool satellite = false;
  int32_t satelliteVersion = 0;
  std::string mapVersion;
  bool streetMapKey = false;  // cache names "map/L_x_y" instead of quadtree keys
  bool useCache = true;       // a cached file is taken instead of asking
};

class LegacyTileSource : public TileSource {
 public:
  LegacyTileSource(std::string prefix, LegacyRequestForm form, HttpClient& http, std::string proxyHost, int proxyPort);

  std::string Url(int32_t x, int32_t y, int32_t level) const;
  // The cache file of a tile, relative to the working folder.
  std::string CachePath(int32_t x, int32_t y, int32_t level) const;
  TileReply Fetch(int32_t x, int32_t y, int32_t level, const TileFetchHooks& hooks) override;
  std::string DisplayName() const override { return prefix_; }

 private:
  TileReply Download(int32_t x, int32_t y, int32_t level, const TileFetchHooks& hooks) const;
  bool Decode(const std::string& body, QImage& out) const;

  std::string prefix_;
  LegacyRequestForm form_;
  HttpClient& http_;
  std::string proxyHost_;
  int proxyPort_ = 0;
};
