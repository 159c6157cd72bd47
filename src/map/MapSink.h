#pragma once
// The window as a map build sees it: one call for every setting the build
// reads and every change it makes to what the user sees. A build runs on a
// worker thread, and makes every call from it but PostTransferProgress; the
// window carries out each call on the GUI thread and waits for it, except
// where a call says otherwise.
//
// A newer build supersedes an older one, and closing the window ends them all.
// The window decides, on the GUI thread and just before it would act, whether
// the caller is still the latest build; a call that returns false did nothing,
// and the build then stops as soon as it notices.
#include <QImage>
#include <cstdint>
#include <string>

#include "map/MapBuildNote.h"
#include "map/MapInputs.h"
#include "map/TileCellFailure.h"

class MapSink {
 public:
  virtual ~MapSink() = default;

  // Takes the next build number: from here on every older build changes
  // nothing. Called once, first, on the build's thread.
  virtual void Begin() = 0;
  // True while no newer build has begun and the window is open. Any thread.
  virtual bool Current() const = 0;

  // Scrolls the map box to its centred position, then reads the view inputs.
  // False also when the window refuses the point its fields hold: it has
  // said why, and the build ends there.
  virtual bool ReadViewInputs(ViewInputs& out) = 0;
  virtual bool ReadTileSettings(TileSettings& out) = 0;
  virtual bool ReadAddressInputs(AddressInputs& out) = 0;

  // The world pixel of the view's top-left corner and its level, which the
  // pointer's coordinates are reckoned from.
  virtual bool SetOrigin(int32_t x, int32_t y, int32_t level) = 0;
  // The background into all nine cells (a null picture leaves them as they
  // are), and the overlay cleared of the previous view's marker.
  virtual bool ShowBackground(const QImage& background) = 0;
  // A tile into cell 1..9, row by row.
  virtual bool ShowTile(int cell, const QImage& picture) = 0;
  // The first marker, on the centre cell's picture; (x, y) inside that cell.
  virtual bool DrawCentreMarker(int x, int y, MarkerKind kind) = 0;
  // The final marker, on the overlay; (x, y) inside the 768 x 768 block.
  virtual bool DrawOverlayMarker(int x, int y, MarkerKind kind) = 0;

  // The credit line of the shown source, drawn over the view; empty: none.
  virtual bool ShowAttribution(const std::string& text) = 0;

  // The count of tiles shown.
  virtual bool SetTileCount(int count) = 0;
  virtual bool StepTileCount() = 0;

  // The transfer in progress: back to nothing, and to full once a body is accepted.
  virtual bool ClearTransferProgress() = 0;
  virtual bool FillTransferProgress() = 0;
  // The byte count of a transfer in progress, from inside the transfer: on
  // one of the build's jobs (the tiles on their way, the address lookup), two
  // or three at once. Queued, not waited for; a window may drop counts while
  // one is still queued.
  virtual void PostTransferProgress(int64_t bytes) = 0;

  // Bytes received, added to the program's traffic counter. Counted for a
  // superseded build too: the counter belongs to the program, not to the view.
  virtual void AddTraffic(int64_t bytes) = 0;
  // The message line of the status bar.
  virtual bool ShowMessage(const std::string& text) = 0;
  // At the end of a build that was not stopped: how many cells show the
  // placeholder, and why the first of them does.
  virtual bool ShowTileFailures(int failedCells, const CellFailure& first) = 0;
  // Last of all, once a build that changed the view has ended, stopped
  // included: all it has to say, complete (MapBuildNoteText), or an empty
  // note when it has nothing to say. It replaces every note of the builds
  // before it. A sink that shows only the calls above may leave it.
  virtual bool ReplaceBuildNote(const MapBuildNote& note) {
    (void)note;
    return Current();
  }
};
