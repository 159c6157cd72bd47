#include "map/TileLoader.h"

#include <algorithm>
#include <chrono>

#include "common/Cp1251.h"
#include "map/HttpClient.h"
#include "map/LegacyTileSource.h"
#include "map/TemplateTileSource.h"
#include "map/TileDecoder.h"
#include "map/TileFetch.h"
#include "map/TileGeometry.h"
#include "map/TilePicture.h"
#include "map/TilePolicy.h"
#include "map/TileRequest.h"
#include "map/TileSourceFactory.h"
#include "map/TileSourceLine.h"
#include "map/TileStore.h"
#include "map/TileTemplate.h"

// What a generation of the loader fetches with; shared by the workers, never changed.
struct TileLoader::Snapshot {
  TileLoaderSettings settings;
  uint64_t generation = 0;
  std::string line;       // the shown layer's list line, {r} resolved for the screen
  bool original = false;  // a line in the original form
  TileSourceEntry entry;  // the line read
};

// One connection and what it fetches through; touched only by the worker's own runs.
struct TileLoader::Worker {
  explicit Worker(const HttpClient* connectionsOf)
      : http(connectionsOf ? connectionsOf->Sibling() : std::make_unique<HttpClient>()) {}
  std::unique_ptr<HttpClient> http;
  bool running = false;  // under the loader's mutex
  uint64_t generation = 0;
  std::unique_ptr<TileSource> source;
};

namespace {

int64_t NowOf(const TileLoaderSettings& settings) {
  if (settings.now) return settings.now();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The picture at the side it is drawn at, in a format the painter copies without conversion.
QImage Fitted(const QImage& picture, int side) {
  if (picture.isNull()) return picture;
  QImage fitted = side > 0 && (picture.width() != side || picture.height() != side)
                      ? picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      : picture;
  const QImage::Format format = fitted.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  return fitted.format() == format ? fitted : fitted.convertToFormat(format);
}

}  // namespace

TileLoader::TileLoader(int connections, QObject* parent, const HttpClient* connectionsOf) : QObject(parent) {
  connections = std::clamp(connections, 1, kMaxConnections);
  for (int i = 0; i < connections; ++i) workers_.push_back(std::make_unique<Worker>(connectionsOf));
  SetSettings(TileLoaderSettings{});
}

TileLoader::~TileLoader() {
  closing_ = true;
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
  }
  for (auto& worker : workers_) worker->http->Disconnect();
  threads_.Join();
  // Each run's last step is under the mutex: taking it here orders the
  // workers' sources and clients before their destruction on this thread.
  std::lock_guard lock(mutex_);
}

void TileLoader::SetSettings(const TileLoaderSettings& settings) {
  auto snapshot = std::make_shared<Snapshot>();
  snapshot->settings = settings;
  snapshot->generation = ++generation_;
  const std::string& line = ShownSourceLine(settings.tiles);
  snapshot->original = ParseTileSourceLine(line).kind == TileSourceKind::kLegacyPrefix;
  snapshot->line = snapshot->original ? line : ResolveScalePlaceholder(line, settings.devicePixelRatio);
  snapshot->entry = ParseTileSourceLine(snapshot->line);
  sourceTileSize_ = snapshot->original ? kStandardTileSize : snapshot->entry.tileSize;
  {
    std::lock_guard lock(mutex_);
    snapshot_ = snapshot;
    queue_.clear();
  }
  // What the older settings still fetch is of no use now.
  for (auto& worker : workers_) worker->http->Disconnect();
  attribution_ = snapshot->original ? std::string() : snapshot->entry.attribution;
  emit AttributionChanged(FromCp1251(attribution_));
}

void TileLoader::Want(const std::vector<GridTile>& tiles) {
  std::lock_guard lock(mutex_);
  queue_.clear();
  const uint64_t generation = generation_;
  std::set<GridTile> queued;
  for (const GridTile& tile : tiles) {
    // No tile outside the world is ever asked for.
    const int64_t n = tile.level >= 1 && tile.level <= 31 ? int64_t{1} << (tile.level - 1) : 0;
    if (tile.x < 0 || tile.y < 0 || tile.x >= n || tile.y >= n) continue;
    if (inFlight_.count({generation, tile}) || !queued.insert(tile).second) continue;
    queue_.push_back(tile);
  }
  StartWorkers();
}

size_t TileLoader::Pending() const {
  std::lock_guard lock(mutex_);
  const uint64_t generation = generation_;
  size_t n = queue_.size();
  for (const auto& [g, tile] : inFlight_) n += g == generation ? 1 : 0;
  return n;
}

void TileLoader::SetStallLimit(std::chrono::seconds limit) {
  for (auto& worker : workers_) worker->http->SetStallLimit(limit);
}

void TileLoader::StartWorkers() {
  size_t wanted = queue_.size();
  for (size_t i = 0; i < workers_.size() && wanted > 0; ++i) {
    if (workers_[i]->running) {
      --wanted;
      continue;
    }
    workers_[i]->running = true;
    --wanted;
    const int index = static_cast<int>(i);
    if (!threads_.Start([this, index] { Run(index); })) workers_[i]->running = false;
  }
}

void TileLoader::Run(int index) {
  Worker& worker = *workers_[static_cast<size_t>(index)];
  for (;;) {
    GridTile tile;
    std::shared_ptr<const Snapshot> snapshot;
    {
      std::lock_guard lock(mutex_);
      if (closing_ || queue_.empty()) {
        worker.running = false;
        return;
      }
      tile = queue_.front();
      queue_.pop_front();
      snapshot = snapshot_;
      inFlight_.insert({snapshot->generation, tile});
    }
    if (worker.generation != snapshot->generation) {
      worker.source.reset();
      worker.generation = snapshot->generation;
    }
    if (!worker.source) {
      TileSourceContext context;
      const TileSettings& s = snapshot->settings.tiles;
      context.connection = TileConnection{worker.http.get(), s.proxyHost, s.proxyPort, TileUserAgent(s.tileContact)};
      context.legacyForm = LegacyRequestForm{s.satellite, s.satelliteVersion, s.mapVersion, s.streetMapKey, s.useCache};
      context.cacheRoot = snapshot->settings.cacheRoot;
      context.now = snapshot->settings.now;
      worker.source = MakeTileSource(snapshot->line, context);
    }
    Fetch(worker, *snapshot, tile);
  }
}

// Every line through its source, as the 3 x 3 view fetches it: a line in the
// original form by its request form, cache and decoder, the others by theirs.
void TileLoader::Fetch(Worker& worker, const Snapshot& snapshot, const GridTile& tile) {
  FetchFromSource(worker, snapshot, tile);
}

void TileLoader::FetchFromSource(Worker& worker, const Snapshot& snapshot, const GridTile& tile) {
  LoadedTile out;
  out.tile = tile;
  out.generation = snapshot.generation;
  TileSource& source = *worker.source;
  // A tile whose freshness ran out is shown from the cache while its server is asked.
  if (auto* cached = dynamic_cast<TemplateTileSource*>(&source); cached && snapshot.entry.Usable()) {
    TemplateTile t;
    if (ToTemplateTile(tile.x, tile.y, tile.level, snapshot.entry.zoom, t) == TileAddressFailure::kNone) {
      const CachedTile look = cached->Cache().Look(t, NowOf(snapshot.settings));
      QImage stale;
      if (look.state == TileState::kStale && DecodePicture(cached->Cache().ReadPicture(t, look), stale)) {
        LoadedTile provisional = out;
        provisional.picture = stale;
        provisional.provisional = true;
        Post(snapshot, std::move(provisional), false, 0, {});
      }
    }
  }
  const TileFetchHooks hooks{{}, &closing_};
  QImage picture;
  const TileReply reply = FetchPicture(source, tile.x, tile.y, tile.level, hooks, picture);
  out.failure = reply.failure;
  // The original forms' failures are counted in the words the 3 x 3 view has
  // always used for them, and none is a fault of the source as such.
  if (!reply.originalReason && IsSourceFault(reply.failure)) out.note = reply.reason;
  if (reply.Ok()) {
    // A cached file of the original forms that does not decode shows nothing.
    if (!reply.leaveCell) out.picture = picture;
    if (reply.uncached) out.note = reply.reason;
    // An old copy shown for want of a new one says so, with its date.
    if (reply.origin == TileOrigin::kStaleCache) out.note = StaleTilesText(reply.cachedAt, reply.why);
  } else {
    // As the 3 x 3 view counts them: a level or row the source does not cover is no failure of it.
    out.counted = reply.failure != TileFailure::kZoomOutOfRange && reply.failure != TileFailure::kOutsideWorld &&
                  reply.failure != TileFailure::kStopped;
    out.why = reply.why;
  }
  Post(snapshot, std::move(out), true, reply.trafficBytes, source.Attribution());
}

void TileLoader::Post(const Snapshot& snapshot, LoadedTile tile, bool last, qint64 traffic, std::string attribution) {
  tile.picture = Fitted(tile.picture, snapshot.settings.pictureSide);
  // Results go through a queue of the loader's own, under its mutex, so what a
  // worker made is handed over in plain sight; the event only wakes the owner.
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    results_.push_back(Result{std::move(tile), last, traffic, std::move(attribution)});
    wake = !wakeQueued_;
    wakeQueued_ = true;
  }
  if (wake) mailbox_.Post([this] { DeliverAll(); });
}

void TileLoader::DeliverAll() {
  std::deque<Result> results;
  {
    std::lock_guard lock(mutex_);
    results.swap(results_);
    wakeQueued_ = false;
  }
  for (Result& r : results) Deliver(std::move(r.tile), r.last, r.traffic, r.attribution);
}

void TileLoader::Deliver(LoadedTile tile, bool last, qint64 traffic, const std::string& attribution) {
  if (last) {
    std::lock_guard lock(mutex_);
    inFlight_.erase({tile.generation, tile.tile});
  }
  // The counter belongs to the program: bodies of an older generation count too.
  if (traffic > 0) emit TrafficAdded(traffic);
  if (tile.generation != generation_) return;
  // An MBTiles file names its credit in its metadata, known once it is open.
  if (!attribution.empty() && attribution != attribution_) {
    attribution_ = attribution;
    emit AttributionChanged(FromCp1251(attribution_));
  }
  emit TileLoaded(tile);
}
