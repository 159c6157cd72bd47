#pragma once
// Everything one build of the view has to say to the user, gathered while it
// runs and reported whole once it ends, also when there is nothing to say: the
// window shows it in place of whatever an earlier build said, so no word of
// an older view stays over a newer one.
#include <cstdint>
#include <optional>
#include <string>

#include "map/TileCellFailure.h"

struct MapBuildNote {
  bool stopped = false;      // "Стоп" ended the build; the cells it did not reach are not counted
  int cells = 9;             // the cells of the view
  int failedCells = 0;       // cells left with the placeholder; none are counted after a stop
  CellFailure firstFailure;  // why the first of them is, when there are any
  // The first failure that recurs on every tile until the user mends the
  // source: a bad line or file, a server that sends no pictures.
  std::optional<CellFailure> sourceFault;
  std::string uncached;    // a tile shown that the cache could not keep, in the cache's words; cp1251
  int staleCells = 0;      // cells that show a cached copy because the server gave no new one
  int64_t staleSince = 0;  // the oldest of those copies, Unix seconds; 0 when unknown
  CellFailure staleWhy;    // why the server gave none, for the first of them

  // While the build goes, on its thread: each finding as a cell brings it.
  void NoteSourceFault(const CellFailure& why);
  void NoteUncached(const std::string& text);
  void NoteStale(int64_t cachedAt, const CellFailure& why);

  bool Empty() const { return failedCells == 0 && staleCells == 0 && !sourceFault && uncached.empty(); }
};

// The whole note, a sentence for each finding, placeholders first; cp1251.
// Empty when the build has nothing to say.
std::string MapBuildNoteText(const MapBuildNote& note);
