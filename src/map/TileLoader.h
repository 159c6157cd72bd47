#pragma once
// Tiles for a map view of any size, fetched on threads of the loader's own and
// handed back as decoded pictures on the thread that owns the loader.
//
// A tile comes from the source the shown layer's list line names, through the
// same sources, caches and tile policy as the 3 x 3 view: a line in the
// original form through the sat/ cache (used while the cache option is on)
// and its request forms, a template through its own cache with freshness and
// validators, an MBTiles file from the file. Only the tiles the view asks for
// are fetched, nearest its centre first; a tile it no longer wants is dropped
// from the queue before it is asked for. The loader has at most two
// connections, one per worker, so it never holds more than two to a host; given
// the program's client, its workers take their connections from that one's,
// and the program as a whole then holds no more than two to a host. A
// template tile whose freshness has run out is shown from the cache at once
// and again when the server has confirmed or replaced it.
//
// Every change of settings starts a new generation: what is queued is
// dropped, transfers in flight are broken off, and a tile of an older
// generation that still arrives is not delivered. The destructor drops the
// queue, breaks off the transfers and joins the workers.
#include <QImage>
#include <QObject>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/Mailbox.h"
#include "common/Workers.h"
#include "map/MapInputs.h"
#include "map/TileCellFailure.h"
#include "map/TileSource.h"
#include "map/ViewportTiles.h"

class HttpClient;

struct TileLoaderSettings {
  TileSettings tiles;              // the layer, its list lines, versions, proxy, contact and cache option
  double devicePixelRatio = 1;     // a template's {r} asks for the sharper tiles from 2 on
  std::string cacheRoot = "sat";   // the tile cache folder
  std::function<int64_t()> now;    // Unix seconds, for template caches; the system clock when empty
  // The side in device pixels a tile is drawn at: pictures of another size are
  // scaled to it smoothly on the worker, so the view only copies them. 0: as decoded.
  int pictureSide = 0;
};

struct LoadedTile {
  GridTile tile;
  uint64_t generation = 0;
  QImage picture;  // the tile; null when there is none to show (then the placeholder is)
  // A picture from the cache whose freshness ran out, shown while its server
  // is asked again; the tile is delivered once more when the answer is in.
  bool provisional = false;
  TileFailure failure = TileFailure::kNone;
  // The failure counts among the view's cells without their tile, as the 3 x 3
  // view counts them; a level or row the source does not cover does not.
  bool counted = false;
  CellFailure why;  // when counted
  // cp1251, for the message line: a source that gives no tiles at all, a
  // tile shown that the cache could not keep, or one shown from the cache
  // because its server gave no new one (with the copy's date); empty otherwise.
  std::string note;
};

class TileLoader : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxConnections = 2;

  // connections: 1 or 2 workers, each with an HTTP client of its own. With
  // connectionsOf, each worker's client is a sibling of that one
  // (HttpClient::Sibling): the workers and everyone else asking through it
  // share its connections to a host, and the loader breaks off its own
  // transfers only.
  explicit TileLoader(int connections = kMaxConnections, QObject* parent = nullptr,
                      const HttpClient* connectionsOf = nullptr);
  ~TileLoader() override;
  TileLoader(const TileLoader&) = delete;
  TileLoader& operator=(const TileLoader&) = delete;

  // New settings, a new generation.
  void SetSettings(const TileLoaderSettings& settings);
  uint64_t Generation() const { return generation_; }
  // The side of the shown source's pictures as its list line names it (256 or 512).
  int32_t SourceTileSize() const { return sourceTileSize_; }

  // The tiles wanted now, in the order given: the queue becomes these, less
  // those being fetched. Tiles queued before and not among them are dropped.
  void Want(const std::vector<GridTile>& tiles);
  // Tiles queued or being fetched.
  size_t Pending() const;

  // The stall limit of the loader's HTTP clients (HttpClient::SetStallLimit).
  void SetStallLimit(std::chrono::seconds limit);

 signals:
  // On the owner's thread, for the current generation only.
  void TileLoaded(const LoadedTile& tile);
  // The credit line of the shown source, once known; empty for lines in the original form.
  void AttributionChanged(const QString& text);
  // Bodies that arrived, for the program's traffic counter.
  void TrafficAdded(qint64 bytes);

 private:
  struct Snapshot;
  struct Worker;

  void StartWorkers();  // under mutex_
  void Run(int index);
  void Fetch(Worker& worker, const Snapshot& snapshot, const GridTile& tile);
  void FetchFromSource(Worker& worker, const Snapshot& snapshot, const GridTile& tile);
  // Hands a result to the owner's thread; last when the tile is done with.
  void Post(const Snapshot& snapshot, LoadedTile tile, bool last, qint64 traffic, std::string attribution);
  void DeliverAll();  // on the owner's thread
  void Deliver(LoadedTile tile, bool last, qint64 traffic, const std::string& attribution);

  struct Result {
    LoadedTile tile;
    bool last = true;
    qint64 traffic = 0;
    std::string attribution;
  };

  mutable std::mutex mutex_;  // guards what follows, up to the workers
  std::deque<GridTile> queue_;
  // Being fetched, or on the way to the owner's thread, with their generation.
  std::set<std::pair<uint64_t, GridTile>> inFlight_;
  std::shared_ptr<const Snapshot> snapshot_;
  std::deque<Result> results_;  // on their way to the owner's thread
  bool wakeQueued_ = false;     // DeliverAll is queued on the owner's thread
  std::vector<std::unique_ptr<Worker>> workers_;
  std::atomic<bool> closing_{false};
  std::atomic<uint64_t> generation_{0};
  int32_t sourceTileSize_ = 256;
  std::string attribution_;  // the owner's thread only
  // Hands a wake-up to the owner's thread, under a lock the race checker sees.
  Mailbox mailbox_{this};
  // One thread a worker while it has tiles to fetch, joined when the loader goes.
  Workers threads_;
};
