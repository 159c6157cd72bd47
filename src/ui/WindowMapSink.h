#pragma once
// The main window as the sink of one map build. The view, the tile settings
// and the address inputs are read when the build starts, on the GUI thread:
// the build never waits for the GUI thread (a wait per tile cost a cached
// build half the time of its decoding), and it is one build of one set of
// settings; a change made meanwhile applies from the next build. Every change
// is handed to the GUI thread without waiting for it. There the build's number is compared with
// the latest, so nothing of a superseded build lands after a newer build has
// begun, and nothing at all once the window has closed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/Mailbox.h"
#include "common/SessionMemory.h"
#include "map/MapSink.h"
#include "map/TrackModel.h"

class MapBuilds;
class TForm1;

// The point the window's fields hold, as a map build reads it: the signed
// latitude and longitude of ViewInputs, nothing else. GUI thread only.
ViewInputs ReadViewPoint(const TForm1& form);
// "latitude longitude" of a view, to tell whether two views show one point.
std::string PointText(const ViewInputs& in);
// The point a map build started now would show: none when the window would
// refuse the fields or they do not read as numbers. GUI thread only.
std::optional<GeoPoint> BuildPoint(const TForm1& form);
// The layer, its list lines and the tile settings, as every tile request of a
// build reads them. GUI thread only.
TileSettings ReadTileControls(const TForm1& form);
// The layer the map tab's buttons choose. GUI thread only.
ViewLayer ShownLayer(const TForm1& form);
// Adds bytes received to the traffic counter of the status bar. GUI thread only.
void AddToTrafficCounter(TForm1& form, int64_t bytes);

class WindowMapSink : public MapSink {
 public:
  // On the GUI thread; generation is the build's number (MapBuilds::Begin).
  WindowMapSink(TForm1& form, uint64_t generation);
  WindowMapSink(const WindowMapSink&) = delete;
  WindowMapSink& operator=(const WindowMapSink&) = delete;

  // On the GUI thread, as the build starts: the previous build's note taken
  // back, the fields checked, the map box scrolled, the view and the settings read. False
  // when the window refuses the point: it has said why, and there is no build.
  bool ReadViewNow();

  // The number was taken as the build started.
  void Begin() override {}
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
  // At most one update waits for the GUI thread at a time; it shows the latest count.
  void PostTransferProgress(int64_t bytes) override;

  void AddTraffic(int64_t bytes) override;
  // The address lookup's answer. The build's own notes (an empty coordinate
  // field, the cells left with the placeholder) go to the message line while
  // it is free, and to its tool tip while it holds the answer or a text of
  // someone else's, such as a tracker report.
  bool ShowMessage(const std::string& text) override;
  // The notice over the map: the build's whole note, in place of the one
  // before it; hidden when there is nothing to say. Kept in the journal too.
  bool ReplaceBuildNote(const MapBuildNote& note) override;
  bool ShowTileFailures(int failedCells, const CellFailure& first) override;

 private:
  struct ProgressRelay;
  struct GuiSide;

  // Hands fn to the GUI thread, where it runs unless the build is no longer
  // the latest by then; false when the build is no longer current already.
  bool OnGui(std::function<void(TForm1& form, GuiSide& gui)> fn) const;

  TForm1* form_;
  MapBuilds& builds_;
  Mailbox::Outlet outlet_;
  uint64_t generation_;
  ViewInputs view_;
  TileSettings tiles_;
  AddressInputs address_;
  ViewLayer layer_ = ViewLayer::kNone;
  std::shared_ptr<ProgressRelay> relay_;
  // What the GUI thread keeps of this build between its calls.
  std::shared_ptr<GuiSide> gui_;
};
