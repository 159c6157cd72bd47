#pragma once
// Tiles read from an MBTiles file (an SQLite database with the tables metadata
// and tiles, rows numbered from the south as in TMS). No network is involved.
// The file is opened read-only on the first request and again on later ones
// for as long as it cannot be opened, so a file copied in while Plover runs is
// found. One connection, guarded by a mutex, serves every thread.
#include <cstdint>
#include <mutex>
#include <string>

#include "map/TileSource.h"
#include "map/TileSourceLine.h"

struct sqlite3;
struct sqlite3_stmt;

class MbtilesTileSource : public TileSource {
 public:
  explicit MbtilesTileSource(TileSourceEntry entry);
  ~MbtilesTileSource() override;
  MbtilesTileSource(const MbtilesTileSource&) = delete;
  MbtilesTileSource& operator=(const MbtilesTileSource&) = delete;

  TileReply Fetch(int32_t x, int32_t y, int32_t level, const TileFetchHooks& hooks) override;
  // The line's name, else the file's metadata name, else the file.
  std::string DisplayName() const override;
  // The line's attribution, else the file's metadata attribution.
  std::string Attribution() const override;

 private:
  // Under mutex_. Empty when the file is open, else why it cannot be.
  std::string OpenLocked();
  void CloseLocked();
  std::string MetadataLocked(const char* name);

  TileSourceEntry entry_;
  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  std::string metadataName_;         // code page 1251
  std::string metadataAttribution_;  // code page 1251
};
