#pragma once
// The main window as the sink of one map build. Each call hands its work to
// the GUI thread through the window's bridge; there the build's number is
// compared with the latest, so nothing of a superseded build lands after a
// newer build has begun.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "map/MapSink.h"

class TForm1;

// The point the window's fields hold, as a map build reads it: the signed
// latitude and longitude of ViewInputs, nothing else. GUI thread only.
ViewInputs ReadViewPoint(const TForm1& form);
// "latitude longitude" of a view, to tell whether two views show one point.
std::string PointText(const ViewInputs& in);

class WindowMapSink : public MapSink {
 public:
  explicit WindowMapSink(TForm1& form);
  WindowMapSink(const WindowMapSink&) = delete;
  WindowMapSink& operator=(const WindowMapSink&) = delete;

  void Begin() override;
  bool Current() const override;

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
  // At most one update waits on the GUI thread at a time; it shows the latest count.
  void PostTransferProgress(int64_t bytes) override;

  void AddTraffic(int64_t bytes) override;
  // The address lookup's answer. The build's own notes (an empty coordinate
  // field, the cells left with the placeholder) go to the message line while
  // it is free, and to its tool tip while it holds the answer or a text of
  // someone else's, such as a tracker report.
  bool ShowMessage(const std::string& text) override;
  bool ShowTileFailures(int failedCells, const CellFailure& first) override;

 private:
  struct ProgressRelay;

  // Runs fn on the GUI thread and waits for it, unless the build is no longer
  // the latest by then; false when fn did not run.
  bool OnGui(const std::function<void()>& fn) const;
  // On the line when it is free, else in its tool tip. GUI thread.
  void ShowNote(const std::string& note);

  TForm1& form_;
  uint64_t generation_ = 0;
  std::shared_ptr<ProgressRelay> relay_;
  // Written on the GUI thread while the build waits for it.
  std::string fieldNote_;   // what an empty coordinate field was taken as
  bool lineTaken_ = false;  // the message line holds a text that is not this build's
};
