#pragma once
// A map sink without a window: it answers the build's reads from its fields
// and records every change the build makes, in order, as a line of text. Once
// told that a newer build has begun it refuses every change as the window
// does, except the traffic count. Calls may come from the build's jobs too
// (progress of a transfer beside the build's thread): each is recorded whole,
// one at a time, and the hook runs while it is.
#include <QImage>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "map/MapSink.h"

class RecordingMapSink : public MapSink {
 public:
  // What the build reads.
  ViewInputs view;
  TileSettings tiles;
  AddressInputs address;

  // Called with each call's line, also for refused calls and posted progress
  // ("progress <bytes>", never in calls): a test stops or supersedes the build
  // at a chosen step from here.
  std::function<void(const std::string& line)> onCall;

  // "begin", "read view", "origin 26496512 11041280 18", "tile 5", "count +1",
  // "centre marker 231 47", "overlay marker 487 303 last known", ...
  std::vector<std::string> calls;
  std::map<int, QImage> cells;  // what each cell shows, the background included
  std::vector<int64_t> progress;
  int64_t traffic = 0;
  // Each credit line the build asked for, in order. Kept apart from calls, whose
  // order the build tests pin down cell by cell.
  std::vector<std::string> attributions;
  // Each end-of-build report of placeholder cells, kept apart from calls so
  // the recorded sequences of the steps stay as they are.
  struct FailureReport {
    int cells;
    CellFailure first;
  };
  std::vector<FailureReport> failureReports;
  // Each whole note a build reported at its end, apart from calls too.
  std::vector<MapBuildNote> buildNotes;

  // The window's view of the build from now on: a newer one has begun.
  void Supersede() { current_ = false; }
  // Forgets what was recorded and the hook, and takes the next build as current; the inputs stay.
  void Reset();

  void Begin() override;
  bool Current() const override { return current_.load(); }
  bool ReadViewInputs(ViewInputs& out) override;
  bool ReadTileSettings(TileSettings& out) override;
  bool ReadAddressInputs(AddressInputs& out) override;
  bool SetOrigin(int32_t x, int32_t y, int32_t level) override;
  bool ShowBackground(const QImage& background) override;
  bool ShowTile(int cell, const QImage& picture) override;
  bool DrawCentreMarker(int x, int y, MarkerKind kind) override;
  bool DrawOverlayMarker(int x, int y, MarkerKind kind) override;
  bool ShowAttribution(const std::string& text) override;
  bool SetTileCount(int count) override;
  bool StepTileCount() override;
  bool ClearTransferProgress() override;
  bool FillTransferProgress() override;
  void PostTransferProgress(int64_t bytes) override;
  void AddTraffic(int64_t bytes) override;
  bool ShowMessage(const std::string& text) override;
  bool ShowTileFailures(int failedCells, const CellFailure& first) override;
  bool ReplaceBuildNote(const MapBuildNote& note) override;

 private:
  // Records the line unless the build is superseded; true when recorded.
  bool Change(const std::string& line);

  std::atomic<bool> current_{true};
  // Recursive: a hook may read what is recorded.
  std::recursive_mutex mutex_;
};
