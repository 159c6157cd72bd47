#include "map/MapViewBuild.h"

#include <charconv>
#include <thread>

#include "coords/CoordText.h"
#include "map/AddressLookup.h"
#include "map/MapBuild.h"
#include "map/MapJobs.h"
#include "map/MapSink.h"
#include "map/TileFetch.h"
#include "map/TileGeometry.h"

namespace {

constexpr char kBackgroundPath[] = "fon.jpg";
constexpr int kCellSize = 256;
constexpr int kCentreCell = 5;
constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 20;
// The address lookup; tiles on their way are added to these later.
constexpr int kJobThreads = 1;

// Only a whole number of the zoom box's range makes a level; a damaged
// settings file can leave anything else there.
bool ParseLevel(const std::string& text, int32_t& level) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < kMinLevel || value > kMaxLevel) return false;
  level = value;
  return true;
}

// The point, level and marker of the view, or false when the window's texts make none.
bool ReadPosition(MapSink& sink, double& lat, double& lon, int32_t& level, MarkerKind& marker) {
  ViewInputs in;
  if (!sink.ReadViewInputs(in)) return false;
  if (!TryParseFloat(in.latitude, lat) || !TryParseFloat(in.longitude, lon)) return false;
  marker = in.marker;
  return ParseLevel(in.zoom, level);
}

// The background goes into all nine cells; the previous build's final marker
// goes with the old view.
void FillBackground(MapSink& sink, const TileSettings& settings) {
  QImage background;
  const bool decoded = DecodeTileFile(settings, kBackgroundPath, background);
  sink.ShowBackground(decoded ? background : QImage());
}

// What the build has in flight beside its own thread.
struct InFlight {
  MapJobs jobs{kJobThreads};
  PendingAddress address;
  bool failuresShown = false;  // the end-of-build count is on the line or in its tool tip
};

// The address as soon as it is there, between tiles.
void ShowAddressIfThere(const MapBuild& build, InFlight& flight) {
  if (flight.address.Done()) ShowAddressAnswer(build, flight.address);
}

// At the end of the build, whatever ended it: the traffic of the lookup is
// counted even for a build that no longer shows it. An address that arrives
// after the count of failed cells takes the line; the count then goes to the
// line's tool tip, as any note of the build does behind someone else's text.
void FinishAddress(const MapBuild& build, InFlight& flight) {
  if (!ShowAddressAnswer(build, flight.address) || !flight.failuresShown) return;
  build.Sink().ShowTileFailures(build.Placeholders().Count(), build.Placeholders().First());
}

// One cell, with the first note of the build (a bad source, a full disk) on
// the message line: once is enough, and the address stays readable otherwise.
void FetchCell(const MapBuild& build, InFlight& flight, int32_t column, int32_t row, int cell, MapViewOutcome& outcome,
               bool& noted) {
  TileOutcome& result = outcome.cells[cell];
  result = FetchTile(build, column, row, cell);
  if (!noted && !result.note.empty()) noted = build.Sink().ShowMessage(result.note);
  ShowAddressIfThere(build, flight);
}

// The eight cells around the centre, row by row, with the centre fetched again
// in its turn; the count steps for each of the eight.
void FetchAllCells(const MapBuild& build, InFlight& flight, const TilePosition& p, MapViewOutcome& outcome,
                   bool& noted) {
  int cell = 1;
  for (int32_t row = p.TileY - 1; row <= p.TileY + 1 && !build.Stopped(); ++row) {
    for (int32_t column = p.TileX - 1; column <= p.TileX + 1; ++column, ++cell) {
      if (build.Stopped()) break;
      FetchCell(build, flight, column, row, cell, outcome, noted);
      if (cell != kCentreCell) build.Sink().StepTileCount();
    }
  }
}

// Read after the centre tile, when an MBTiles file has been opened and its
// metadata is known. Lines in the original form carry none.
std::string ShownAttribution(const MapBuild& build, const TileSettings& settings) {
  TileSource* source = build.SourceFor(ShownSourceLine(settings), settings);
  return source ? source->Attribution() : std::string();
}

// The view from the background on, with the address on its way beside it.
void BuildView(const MapBuild& build, InFlight& flight, const TilePosition& p, MarkerKind marker, double lat,
               double lon, std::chrono::milliseconds markerPause, MapViewOutcome& outcome) {
  MapSink& sink = build.Sink();
  bool noted = false;
  TileSettings settings;
  if (!sink.ReadTileSettings(settings)) return;

  FillBackground(sink, settings);
  sink.SetTileCount(0);
  flight.address = StartAddressLookup(build, flight.jobs, lat, lon);

  FetchCell(build, flight, p.TileX, p.TileY, kCentreCell, outcome, noted);
  sink.ShowAttribution(ShownAttribution(build, settings));
  sink.DrawCentreMarker(p.OffsetX, p.OffsetY, marker);
  sink.SetTileCount(1);

  FetchAllCells(build, flight, p, outcome, noted);

  if (!build.Current()) return;
  std::this_thread::sleep_for(markerPause);
  sink.DrawOverlayMarker(p.OffsetX + kCellSize, p.OffsetY + kCellSize, marker);
  if (build.StopRequested()) return;
  sink.SetTileCount(9);
  if (build.Placeholders().Count() > 0) {
    flight.failuresShown = sink.ShowTileFailures(build.Placeholders().Count(), build.Placeholders().First());
  }
}

}  // namespace

MapViewOutcome BuildMapView(MapSink& sink, HttpClient& http, std::atomic<bool>& stopRequested,
                            std::chrono::milliseconds markerPause, AddressService* geocoder) {
  stopRequested = false;
  MapBuild build(sink, http, stopRequested);
  build.SetGeocoder(geocoder);
  MapViewOutcome outcome;

  double lat = 0;
  double lon = 0;
  int32_t level = 0;
  MarkerKind marker = MarkerKind::kNormal;
  if (!ReadPosition(sink, lat, lon, level, marker)) return outcome;
  build.SetLevel(level);

  MapOrigin origin;
  const TilePosition p = LatLonToTile(level, lat, lon, origin);
  if (!sink.SetOrigin(origin.MapOriginX.load(), origin.MapOriginY.load(), origin.MapZoom.load())) return outcome;

  InFlight flight;
  BuildView(build, flight, p, marker, lat, lon, markerPause, outcome);
  FinishAddress(build, flight);
  return outcome;
}
