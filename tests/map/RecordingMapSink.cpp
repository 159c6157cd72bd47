/*
 * Stands in for the map window and writes down what a build asks of it, so that a test can compare
 * the whole sequence. The steps that draw, count or read inputs go through Change, which stores
 * the line while the build is current, runs the hook and tells the build whether to go on.
 * Credits, failure reports and build notes check the same flag but go to lists of their own and do
 * not reach the hook. One recursive mutex keeps each record whole.
 */
#include "map/RecordingMapSink.h"

namespace {

std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
// The normal marker is written as it always was.
std::string KindNote(MarkerKind kind) { return kind == MarkerKind::kLastKnown ? " last known" : ""; }

}  // namespace

void RecordingMapSink::Reset() {
  std::lock_guard lock(mutex_);
  onCall = nullptr;
  calls.clear();
  cells.clear();
  progress.clear();
  traffic = 0;
  attributions.clear();
  failureReports.clear();
  buildNotes.clear();
  current_ = true;
}

bool RecordingMapSink::Change(const std::string& line) {
  std::lock_guard lock(mutex_);
  // Read once, before the hook runs: a hook that calls Supersede on this line lets this step
  // through and stops the next one.
  const bool current = current_.load();
  if (current) calls.push_back(line);
  if (onCall) onCall(line);
  return current;
}

void RecordingMapSink::Begin() {
  // Works without looking at current_ and without setting it: after Supersede "begin" is still
  // recorded, yet changes stay refused until Reset.
  std::lock_guard lock(mutex_);
  calls.push_back("begin");
  if (onCall) onCall("begin");
}

bool RecordingMapSink::ReadViewInputs(ViewInputs& out) {
  if (!Change("read view")) return false;
  out = view;
  return true;
}

bool RecordingMapSink::ReadTileSettings(TileSettings& out) {
  if (!Change("read tile settings")) return false;
  out = tiles;
  return true;
}

bool RecordingMapSink::ReadAddressInputs(AddressInputs& out) {
  if (!Change("read address")) return false;
  out = address;
  return true;
}

bool RecordingMapSink::SetOrigin(int32_t x, int32_t y, int32_t level) {
  return Change("origin " + Point(x, y) + " " + std::to_string(level));
}

bool RecordingMapSink::ShowBackground(const QImage& background) {
  // Held across Change, which locks again, so that the line and the cells change together.
  std::lock_guard lock(mutex_);
  if (!Change(background.isNull() ? "background none" : "background")) return false;
  // A null background is recorded as "background none" and leaves the earlier pictures in their
  // cells.
  if (!background.isNull()) {
    for (int k = 1; k <= 9; ++k) cells[k] = background;
  }
  return true;
}

bool RecordingMapSink::ShowTile(int cell, const QImage& picture) {
  std::lock_guard lock(mutex_);
  if (!Change("tile " + std::to_string(cell))) return false;
  cells[cell] = picture;
  return true;
}

bool RecordingMapSink::DrawCentreMarker(int x, int y, MarkerKind kind) {
  return Change("centre marker " + Point(x, y) + KindNote(kind));
}

bool RecordingMapSink::DrawOverlayMarker(int x, int y, MarkerKind kind) {
  return Change("overlay marker " + Point(x, y) + KindNote(kind));
}

bool RecordingMapSink::SetTileCount(int count) { return Change("count " + std::to_string(count)); }

bool RecordingMapSink::StepTileCount() { return Change("count +1"); }

bool RecordingMapSink::ClearTransferProgress() { return Change("transfer 0"); }

bool RecordingMapSink::FillTransferProgress() { return Change("transfer full"); }

void RecordingMapSink::PostTransferProgress(int64_t bytes) {
  std::lock_guard lock(mutex_);
  if (current_.load()) progress.push_back(bytes);
  if (onCall) onCall("progress " + std::to_string(bytes));
}

void RecordingMapSink::AddTraffic(int64_t bytes) {
  std::lock_guard lock(mutex_);
  // Counted for a superseded build too, since the bytes were transferred all the same.
  traffic += bytes;
  calls.push_back("traffic " + std::to_string(bytes));
  if (onCall) onCall("traffic " + std::to_string(bytes));
}

bool RecordingMapSink::ShowMessage(const std::string& text) { return Change("message " + text); }

bool RecordingMapSink::ShowAttribution(const std::string& text) {
  std::lock_guard lock(mutex_);
  if (!current_.load()) return false;
  attributions.push_back(text);
  return true;
}

bool RecordingMapSink::ShowTileFailures(int failedCells, const CellFailure& first) {
  std::lock_guard lock(mutex_);
  if (!current_.load()) return false;
  failureReports.push_back({failedCells, first});
  return true;
}

bool RecordingMapSink::ReplaceBuildNote(const MapBuildNote& note) {
  std::lock_guard lock(mutex_);
  if (!current_.load()) return false;
  buildNotes.push_back(note);
  return true;
}
