#pragma once
// Tiles read from an MBTiles file (an SQLite database with the tables metadata
// and tiles, rows numbered from the south as in TMS). No network is involved.
// The file is opened read-only on the first request and again on later ones
// for as long as it cannot be opened, so a file copied in while Plover runs is
// found. One connection, guarded by a mutex, serves every thread.
//
// The file comes from anywhere, and `tiles` may be a view (files that share
// equal pictures between tiles are made so): every read is bounded. A query
// ends when the build is stopped or superseded, or after kQueryDeadline, and a
// file that did not answer within it is not asked again by this source; no
// text or blob over kMaxTileBytes is ever made or read; a virtual table is
// refused, and the file's schema may call no function with side effects.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "map/TileSource.h"
#include "map/TileSourceLine.h"

struct sqlite3;
struct sqlite3_stmt;

class MbtilesTileSource : public TileSource {
 public:
  // No tile comes near this; the HTTP client and the template cache take no more either.
  static constexpr int64_t kMaxTileBytes = 16 * 1024 * 1024;
  static constexpr std::chrono::milliseconds kQueryDeadline{5000};

  explicit MbtilesTileSource(TileSourceEntry entry, std::chrono::milliseconds queryDeadline = kQueryDeadline);
  ~MbtilesTileSource() override;
  MbtilesTileSource(const MbtilesTileSource&) = delete;
  MbtilesTileSource& operator=(const MbtilesTileSource&) = delete;

  TileReply Fetch(int32_t x, int32_t y, int32_t level, const TileFetchHooks& hooks) override;
  // The line's name, else the file's metadata name, else the file.
  std::string DisplayName() const override;
  // The line's attribution, else the file's metadata attribution.
  std::string Attribution() const override;

 private:
  // What ended the query in progress, when the progress handler ended it.
  enum class Interrupt { kNone, kStopped, kDeadline };
  static int OnProgress(void* self);

  // Under mutex_. Empty when the file is open, else why it cannot be.
  std::optional<CellFailure> OpenLocked(const TileFetchHooks& hooks);
  void CloseLocked();
  std::string MetadataLocked(const char* name);
  // Why the tiles of this file cannot be read, if they cannot.
  std::optional<CellFailure> CheckTilesLocked();
  // Why a statement of the file could not be made or run, by SQLite's code.
  CellFailure SqliteFailureLocked(int code) const;
  // The query about to run may take until now + queryDeadline_ and ends on hooks' stop.
  void BeginQueryLocked(const TileFetchHooks* hooks);
  std::string UnresponsiveText() const;

  TileSourceEntry entry_;
  const std::chrono::milliseconds queryDeadline_;
  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  std::string metadataName_;         // code page 1251
  std::string metadataAttribution_;  // code page 1251
  // Read by the progress handler, on the thread of the query, under mutex_.
  const TileFetchHooks* queryHooks_ = nullptr;
  std::chrono::steady_clock::time_point queryDeadlineAt_;
  Interrupt interrupt_ = Interrupt::kNone;
  bool unresponsive_ = false;  // the file is no longer asked, once it did not answer in time
};
