#pragma once
// One map build as its steps see it: the window (through its sink), the HTTP
// client, the stop flag of "Стоп" and the zoom level. A newer build supersedes
// an older one; from then on the older one changes nothing in the window and
// sends no further request.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "map/HttpClient.h"
#include "map/MapBuildNote.h"
#include "map/MapInputs.h"
#include "map/TileCellFailure.h"
#include "map/TileSource.h"

class AddressService;
class MapSink;

class MapBuild {
 public:
  // Takes the next build number and breaks off the transfer of the build
  // this one supersedes.
  MapBuild(MapSink& sink, HttpClient& http, const std::atomic<bool>& stopRequested);
  MapBuild(const MapBuild&) = delete;
  MapBuild& operator=(const MapBuild&) = delete;

  MapSink& Sink() const { return sink_; }
  HttpClient& Http() const { return http_; }
  const std::atomic<bool>& StopRequested() const { return stopRequested_; }
  int32_t Level() const { return level_; }
  void SetLevel(int32_t level) { level_ = level; }

  // True while no newer build has started and the window is open.
  bool Current() const;
  // The check between tiles: "Стоп" was pressed or the build is no longer current.
  bool Stopped() const;
  // Hands the byte count of a transfer to the window's progress bar.
  HttpClient::Progress TransferProgress() const;
  // The cells left with the placeholder. The steps of a build take the build
  // as const, and only the build's own thread notes cells.
  PlaceholderCells& Placeholders() const { return placeholders_; }
  // What the build has found to say so far: bad sources, stale tiles, a cache
  // that cannot keep tiles. The build's thread only.
  MapBuildNote& Note() const { return note_; }
  // The placeholder picture into the cell (1..9), decoded once per build;
  // without one the cell stays as it was. The build's thread only.
  void ShowPlaceholder(const TileSettings& settings, int cell) const;

  // The source a list line names, made on the first tile of the build that
  // asks for it and kept for the rest, so a file is opened once per build.
  // Settings are read afresh for every tile: a line, layer option, version,
  // proxy or contact changed meanwhile gets a source of its own. Never null.
  // The build's thread only.
  TileSource* SourceFor(const std::string& line, const TileSettings& settings) const;

  // The address service chosen instead of the original form; none when null.
  AddressService* Geocoder() const { return geocoder_; }
  void SetGeocoder(AddressService* geocoder) { geocoder_ = geocoder; }
  // How long the address lookup may take altogether (kAddressDeadline).
  std::chrono::milliseconds AddressDeadline() const { return addressDeadline_; }
  void SetAddressDeadline(std::chrono::milliseconds deadline) { addressDeadline_ = deadline; }

 private:
  MapSink& sink_;
  HttpClient& http_;
  const std::atomic<bool>& stopRequested_;
  int32_t level_ = 0;
  AddressService* geocoder_ = nullptr;
  std::chrono::milliseconds addressDeadline_;
  mutable std::map<std::string, std::unique_ptr<TileSource>> sources_;
  mutable PlaceholderCells placeholders_;
  mutable MapBuildNote note_;
  mutable std::optional<QImage> placeholder_;  // null when it does not decode
};
