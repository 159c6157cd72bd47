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

// The eight cells around the centre, row by row, with the centre fetched again
// in its turn; the count steps for each of the eight.
void FetchAllCells(const MapBuild& build, const TilePosition& p) {
  int cell = 1;
  for (int32_t row = p.TileY - 1; row <= p.TileY + 1 && !build.Stopped(); ++row) {
    for (int32_t column = p.TileX - 1; column <= p.TileX + 1; ++column, ++cell) {
      if (build.Stopped()) break;
      FetchTile(build, column, row, cell);
      if (cell != kCentreCell) build.Sink().StepTileCount();
    }
  }
}

}  // namespace

void BuildMapView(MapSink& sink, HttpClient& http, std::atomic<bool>& stopRequested,
                  std::chrono::milliseconds markerPause) {
  stopRequested = false;
  MapBuild build(sink, http, stopRequested);

  double lat = 0;
  double lon = 0;
  int32_t level = 0;
  MarkerKind marker = MarkerKind::kNormal;
  if (!ReadPosition(sink, lat, lon, level, marker)) return;
  build.SetLevel(level);

  MapOrigin origin;
  const TilePosition p = LatLonToTile(level, lat, lon, origin);
  if (!sink.SetOrigin(origin.MapOriginX.load(), origin.MapOriginY.load(), origin.MapZoom.load())) return;
  TileSettings settings;
  if (!sink.ReadTileSettings(settings)) return;

  FillBackground(sink, settings);
  sink.SetTileCount(0);
  ShowAddress(build);

  FetchTile(build, p.TileX, p.TileY, kCentreCell);
  sink.DrawCentreMarker(p.OffsetX, p.OffsetY, marker);
  sink.SetTileCount(1);

  FetchAllCells(build, p);

  if (!build.Current()) return;
  std::this_thread::sleep_for(markerPause);
  sink.DrawOverlayMarker(p.OffsetX + kCellSize, p.OffsetY + kCellSize, marker);
  if (stopRequested) return;
  sink.SetTileCount(9);
  if (build.Placeholders().Count() > 0)
    sink.ShowTileFailures(build.Placeholders().Count(), build.Placeholders().First());
}
