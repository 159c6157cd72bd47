#pragma once
// The cache of one template source, apart from the caches of the original
// request forms: <cache folder>/src/<source>/<z>/<x>/<y>.<png|jpg>, and beside
// each picture <y>.meta with what the server said about it:
//
//   format=png
//   etag="5f3e-1a2b"
//   last-modified=Wed, 21 Oct 2015 07:28:00 GMT
//   fresh-until=1700000000
//   received=1699395200
//
// (Unix seconds; received is when the server gave or last confirmed the
// picture, and a .meta of an older Plover without it counts from its own
// modification time). A picture is written before its .meta file,
// each whole or not at all, so a tile without a readable .meta is missing and a
// .meta always describes a picture that was checked before it was written.
// Folders below the cache folder are made as needed; the cache folder itself
// comes with the installation.
//
// A validator goes back to the server in a request header, so only one that
// can stand there is kept or sent: at most kMaxValidatorBytes, and no control
// character (a CR or LF would start a header of its own). The tile itself is
// kept without it. A .meta file is read whole, or refused by its size.
#include <cstdint>
#include <string>
#include <vector>

#include "map/TilePicture.h"
#include "map/TileTemplate.h"

enum class TileState {
  kMissing,  // nothing usable in the cache
  kFresh,    // shown as it is, without asking the server
  kStale,    // shown only after the server confirmed it, or when the server cannot be asked
};

struct TileValidators {
  std::string etag;          // as the server sent it, quotes included
  std::string lastModified;  // as the server sent it
  int64_t freshUntil = 0;    // Unix seconds
  int64_t received = 0;      // Unix seconds: when the server gave or last confirmed the picture; 0 unknown
};

struct CachedTile {
  TileState state = TileState::kMissing;
  PictureFormat format = PictureFormat::kUnknown;
  TileValidators validators;
  bool inOldFolder = false;  // found in the folder the source had under its earlier name
};

inline constexpr size_t kMaxValidatorBytes = 1024;
// Far more than two validators at their longest and the other lines: one an
// older Plover wrote with a longer validator is still read whole, and that
// validator dropped. A larger file is no .meta of ours.
inline constexpr size_t kMaxMetaBytes = 64 * 1024;

// True for a validator that may be kept and sent back.
bool UsableValidator(const std::string& value);
// The conditional request's header lines for what the cache holds.
std::vector<std::string> ConditionalHeaders(const TileValidators& validators);

// "tile.openstreetmap.org-<32 hex digits>": the host of the template (for a
// person looking into the folder) and the first 128 bits of the SHA-256 of the
// whole template (so two sources on one host, or a source whose address
// changed, never share tiles). The address may hold a key; only its hash
// reaches the name.
std::string TemplateCacheName(const std::string& pattern);
// The name the same source's folder had before: the host and a 32-bit FNV-1a
// hash, which two templates can share. Its tiles are still read.
std::string OldTemplateCacheName(const std::string& pattern);

class TemplateTileCache {
 public:
  // cacheRoot is the cache folder ("sat"); name comes from TemplateCacheName,
  // oldName (read only, when given) from OldTemplateCacheName.
  TemplateTileCache(std::string cacheRoot, const std::string& name, const std::string& oldName = {});

  CachedTile Look(const TemplateTile& tile, int64_t now) const;
  // The picture of a tile that Look found; empty when it cannot be read.
  std::string ReadPicture(const TemplateTile& tile, const CachedTile& cached) const;

  // A checked picture and what its server said; false when either file could
  // not be written, and then error (when given) holds the errno of the step that failed.
  bool Store(const TemplateTile& tile, const std::string& picture, PictureFormat format,
             const TileValidators& validators, int* error = nullptr) const;
  // A 304: the picture stays, its validators and freshness are renewed. A
  // tile of the old folder moves into the source's folder with them.
  bool Renew(const TemplateTile& tile, const CachedTile& cached) const;

  const std::string& Folder() const { return folder_; }

 private:
  std::string Stem(const TemplateTile& tile) const;  // <folder>/<z>/<x>/<y>
  std::string OldStem(const TemplateTile& tile) const;
  CachedTile LookIn(const std::string& stem, int64_t now) const;
  // 0, or the errno of the failed write.
  int WriteMeta(const TemplateTile& tile, PictureFormat format, const TileValidators& validators) const;

  std::string cacheRoot_;
  std::string folder_;
  std::string oldFolder_;  // empty: none
};
