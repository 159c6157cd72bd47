#include "map/MapViewBuild.h"

#include <charconv>
#include <thread>

#include "coords/CoordText.h"
#include "map/AddressLookup.h"
#include "map/MapBuild.h"
#include "map/MapSink.h"
#include "map/TileFetch.h"
#include "map/TileGeometry.h"

namespace {

constexpr char kBackgroundPath[] = "fon.jpg";
constexpr int kCellSize = 256;
constexpr int kCentreCell = 5;
constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 20;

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

// One cell, with the first note of the build (a bad source, a full disk) on
// the message line: once is enough, and the address stays readable otherwise.
void FetchCell(const MapBuild& build, int32_t column, int32_t row, int cell, MapViewOutcome& outcome, bool& noted) {
  TileOutcome& result = outcome.cells[cell];
  result = FetchTile(build, column, row, cell);
  if (!noted && !result.note.empty()) noted = build.Sink().ShowMessage(result.note);
}

// The eight cells around the centre, row by row, with the centre fetched again
// in its turn; the count steps for each of the eight.
void FetchAllCells(const MapBuild& build, const TilePosition& p, MapViewOutcome& outcome, bool& noted) {
  int cell = 1;
  for (int32_t row = p.TileY - 1; row <= p.TileY + 1 && !build.Stopped(); ++row) {
    for (int32_t column = p.TileX - 1; column <= p.TileX + 1; ++column, ++cell) {
      if (build.Stopped()) break;
      FetchCell(build, column, row, cell, outcome, noted);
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

}  // namespace

MapViewOutcome BuildMapView(MapSink& sink, HttpClient& http, std::atomic<bool>& stopRequested,
                            std::chrono::milliseconds markerPause, AddressService* geocoder) {
  stopRequested = false;
  MapBuild build(sink, http, stopRequested);
  build.SetGeocoder(geocoder);
  MapViewOutcome outcome;
  bool noted = false;

  double lat = 0;
  double lon = 0;
  int32_t level = 0;
  MarkerKind marker = MarkerKind::kNormal;
  if (!ReadPosition(sink, lat, lon, level, marker)) return outcome;
  build.SetLevel(level);

  MapOrigin origin;
  const TilePosition p = LatLonToTile(level, lat, lon, origin);
  if (!sink.SetOrigin(origin.MapOriginX.load(), origin.MapOriginY.load(), origin.MapZoom.load())) return outcome;
  TileSettings settings;
  if (!sink.ReadTileSettings(settings)) return outcome;

  FillBackground(sink, settings);
  sink.SetTileCount(0);
  ShowAddress(build, lat, lon);

  FetchCell(build, p.TileX, p.TileY, kCentreCell, outcome, noted);
  sink.ShowAttribution(ShownAttribution(build, settings));
  sink.DrawCentreMarker(p.OffsetX, p.OffsetY, marker);
  sink.SetTileCount(1);

  FetchAllCells(build, p, outcome, noted);

  if (!build.Current()) return outcome;
  std::this_thread::sleep_for(markerPause);
  sink.DrawOverlayMarker(p.OffsetX + kCellSize, p.OffsetY + kCellSize, marker);
  if (stopRequested) return outcome;
  sink.SetTileCount(9);
  if (build.Placeholders().Count() > 0)
    sink.ShowTileFailures(build.Placeholders().Count(), build.Placeholders().First());
  return outcome;
}
