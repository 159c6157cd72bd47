#pragma once
// Getting tiles into the cells of the view from the source the layer's list
// line names (TileSourceFactory.h): a line in the original form, a URL
// template or an MBTiles file. A tile is asked for and decoded on one of the
// build's jobs, beside the build's thread; the build's thread reads the
// settings for it, and shows what came, in the order of the cells, through the
// build's sink.
#include <QImage>
#include <cstdint>
#include <string>

#include "map/MapInputs.h"
#include "map/MapJobs.h"
#include "map/TileCellFailure.h"
#include "map/TileSource.h"

class MapBuild;

// What became of one cell, for the window to tell the user.
struct TileOutcome {
  bool shown = false;  // the tile itself is in the cell (else the placeholder, or the cell as it was)
  TileFailure failure = TileFailure::kNone;
  // cp1251: the transfer's reason (HttpResult::reason) for a line in the
  // original form, the source's reason (TileReply::reason) for the others; also
  // set on a shown tile that came from a stale cache or could not be cached.
  std::string reason;
  // cp1251, for the message line: why the source gives no tiles at all (a bad
  // line or file, a server that sends no pictures) or a full disk; empty when
  // the tile says nothing the user must act on.
  std::string note;
};

// A tile as its job brought it: the reply and, when it came whole, its picture.
struct FetchedTile {
  TileSettings settings;  // as they were read for this tile
  TileReply reply;
  QImage picture;
};
using PendingTile = MapJobs::Job<FetchedTile>;

// Failures that will recur on every tile of the source until the user changes
// the line, the file or the server: worth the message line.
bool IsSourceFault(TileFailure failure);

// The list line of the layer the view shows.
const std::string& ShownSourceLine(const TileSettings& settings);

// Decodes a picture file by the layer's rules: the placeholder always as JPEG;
// in the satellite layer a missing file gives the placeholder, as JPEG; in any
// other layer the file as PNG. False when nothing could be decoded.
bool DecodeTileFile(const TileSettings& settings, const std::string& path, QImage& out);

// Whether a tile still goes out when "Стоп" was pressed before its request:
// the centre does, as it always has; the cells after it do not.
enum class AfterStop { kAsk, kDoNotAsk };

// On the build's thread: reads the settings and starts asking for tile
// (TileX, TileY) on jobs. Nothing is asked once a newer build has begun.
// Empty when the window no longer wants the build.
PendingTile StartTile(const MapBuild& build, MapJobs& jobs, int32_t TileX, int32_t TileY, AfterStop afterStop);

// On the build's thread: what came into the cell (1..9): the tile, or the
// placeholder when it cannot be had; the build notes why.
TileOutcome ShowFetchedTile(const MapBuild& build, const FetchedTile& tile, int cell);

// Counts what a tile the build no longer shows brought: traffic is the
// program's, not the view's.
void CountFetchedTile(const MapBuild& build, const FetchedTile& tile);
