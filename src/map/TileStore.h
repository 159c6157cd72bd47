#pragma once
// Writing tiles into the cache. A cache file holds a response body byte for
// byte. It is written whole or not at all, so an interrupted write never
// leaves a truncated tile that later builds would take for a good one. The
// folders sat and sat/map come with the installation and are never created
// here: a missing folder makes the write fail.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "map/HttpClient.h"
#include "map/TileCellFailure.h"
#include "map/TileSource.h"

// True when the body is now the whole content of the file at path.
bool StoreTile(const std::string& path, const std::string& body);

// Why a tile could not be written, from WriteFileAtomically's errno, cp1251:
// a full disk says so, since nothing else the user sees would.
std::string CacheWriteFailureText(int error);

// True when path names an existing regular file (the cache is consulted by existence alone).
bool CachedTileExists(const std::string& path);

struct TileDownload {
  std::string url;        // from SatelliteTileUrl or StreetMapTileUrl
  std::string cachePath;  // from TileCachePath
  std::string proxyHost;  // empty: direct connection
  int proxyPort = 0;
};

struct TileDownloadHooks {
  std::function<void(int64_t bytes)> progress;    // the byte count of the transfer in progress
  std::function<void(int64_t bytes)> addTraffic;  // a body that arrived whole, before anything else happens to it
  std::function<void()> bodyAccepted;             // the body is about to be written (progress bar to its end)
  // Optional check of the body before it goes into the cache; a body it
  // refuses is not written and the download counts as failed.
  std::function<bool(const std::string& body)> accept;
  // Why a download that was not stopped wrote no tile.
  std::function<void(const CellFailure& failure)> failed;
};

struct TileDownloadOutcome {
  bool accepted = false;                     // a whole body arrived, no stop came and accept took it
  bool stored = false;                       // the body is now the cache file
  TileFailure failure = TileFailure::kNone;  // why no body was accepted
  std::string reason;  // cp1251: the transfer's failure (HttpResult::reason), or why the file was not written
};

// One tile download: switches the client to the tile user agent, fetches the
// tile, counts the body, drops it when a stop was requested meanwhile, and
// writes it to the cache.
TileDownloadOutcome DownloadTileOutcome(HttpClient& client, const TileDownload& request,
                                        const std::atomic<bool>& stopRequested, const TileDownloadHooks& hooks = {});

// The same; true only when the cache file was written.
bool DownloadTileToCache(HttpClient& client, const TileDownload& request, const std::atomic<bool>& stopRequested,
                         const TileDownloadHooks& hooks = {});
