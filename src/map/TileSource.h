#pragma once
// One place tiles come from: the original request forms, a URL template, or an
// MBTiles file. A source is asked for Plover's tile (x, y) at level L and gives
// the picture's bytes or the reason it has none. Sources are asked from map
// build workers; each implementation says what it shares between threads.
#include <QImage>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "map/HttpClient.h"
#include "map/TileCellFailure.h"

enum class TileFailure {
  kNone,
  kUnusableSource,  // the list line was refused
  kZoomOutOfRange,  // the source has no tiles at this level; nothing was asked
  kOutsideWorld,    // a row north or south of the world; nothing was asked
  kUnreachable,     // no reply: no connection, a transfer broken off
  kHttpStatus,      // an error status, or a 304 to a request that was not conditional
  kRedirect,        // another 3xx reply: redirects are not followed
  kNotAPicture,     // a body that is no whole JPEG or PNG within 4096 x 4096
  kNoSuchTile,      // the file has no tile there
  kFileUnusable,    // the file is absent or no MBTiles file
  kStopped,         // the user stopped the build while the tile was on its way
};

// Where the bytes came from.
enum class TileOrigin { kNone, kNetwork, kFreshCache, kStaleCache, kFile };

struct TileReply {
  std::string bytes;
  TileFailure failure = TileFailure::kNone;
  TileOrigin origin = TileOrigin::kNone;
  // Which source and why, cp1251, for the status line: set on failure, and
  // when a stale cached tile stands in for one the server did not give.
  std::string reason;
  // The same failure as the status line words it for every source
  // (TileCellFailure.h), naming the source but for the original forms: set
  // with reason, also for the failure a stale cached tile stands in for.
  CellFailure why;
  // A stale cached tile: when its server gave or last confirmed it, Unix
  // seconds; 0 when the cache does not know.
  int64_t cachedAt = 0;
  // The picture arrived but could not be cached; reason then says why (a full disk, ...).
  bool uncached = false;
  int64_t trafficBytes = 0;  // bodies that arrived, for the traffic counter
  bool asked = false;        // a request went out for the tile, whatever became of it
  QImage decoded;            // the picture, when the source decoded it already to check it
  // The source holds a file for the tile that does not decode: the cell keeps
  // what it shows. Only the original forms' cache gives this, as it always did.
  bool leaveCell = false;
  // Set by the original forms on a failure that is not a stop: the client's
  // own reason (HttpResult::reason) for the cell's outcome, as the window has
  // always had it. Their failures are never a fault of the source as such.
  std::optional<std::string> originalReason;
  bool Ok() const { return failure == TileFailure::kNone; }
};

struct TileFetchHooks {
  HttpClient::Progress progress;                     // the body's byte count as it arrives
  const std::atomic<bool>* stopRequested = nullptr;  // a body that arrives after a stop is dropped
  // Called just before a request goes out; false: the build no longer wants
  // the tile, and nothing is asked.
  std::function<bool()> beforeRequest;
  // True once a newer build has begun: the original forms then keep no body
  // that arrives, as they never did for a build the user no longer sees.
  std::function<bool()> superseded;

  bool Stopped() const { return stopRequested && stopRequested->load(); }
  bool Superseded() const { return superseded && superseded(); }
};

class TileSource {
 public:
  virtual ~TileSource() = default;
  virtual TileReply Fetch(int32_t x, int32_t y, int32_t level, const TileFetchHooks& hooks) = 0;
  virtual std::string DisplayName() const = 0;
  virtual std::string Attribution() const { return {}; }
};

// "Источник «name»: why", the form of every reason a source gives; why
// continues the sentence, in lower case.
std::string SourceReason(const std::string& sourceName, const std::string& why);
// A reply that failed: reason and why from the same failure of the named source.
TileReply FailedReply(TileFailure failure, const std::string& sourceName, CellFailure why);
// A failure that has no kind of its own (a stop, a level the source lacks): its reason alone.
CellFailure PlainFailure(const std::string& reason);

// What a tile's picture must be, as the status line says it.
std::string PictureRuleText();

// The reply as a picture: fetched, then decoded by what the bytes are. On a
// failure of either step picture is left alone and the reply says why.
TileReply FetchPicture(TileSource& source, int32_t x, int32_t y, int32_t level, const TileFetchHooks& hooks,
                       QImage& picture);
