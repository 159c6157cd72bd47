#include "map/MapViewBuild.h"

#include <charconv>
#include <deque>
#include <iterator>
#include <thread>
#include <utility>

#include "coords/CoordText.h"
#include "map/AddressLookup.h"
#include "map/HttpClient.h"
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

// Tiles on their way at once: as many as the client opens connections to a
// host, so neither waits for the other's connection.
constexpr size_t kTilesInFlight = HttpClient::kMaxConnectionsPerHost;
// The tiles on their way and the address lookup.
constexpr int kJobThreads = static_cast<int>(kTilesInFlight) + 1;
// The cells after the centre, row by row; the centre itself is shown again
// from its first fetch when its turn comes.
constexpr int kLoopCells[] = {1, 2, 3, 4, 6, 7, 8, 9};

// What the build has in flight beside its own thread.
struct InFlight {
  MapJobs jobs{kJobThreads};
  PendingAddress address;
  std::deque<std::pair<int, PendingTile>> tiles;  // started, in the order of their cells
  size_t nextLoopCell = 0;                        // into kLoopCells: the next to start
  bool noted = false;                             // the build's first note is on the message line
  bool failuresShown = false;                     // the end-of-build count is on the line or in its tool tip
};

int32_t ColumnOf(const TilePosition& p, int cell) { return p.TileX - 1 + (cell - 1) % 3; }
int32_t RowOf(const TilePosition& p, int cell) { return p.TileY - 1 + (cell - 1) / 3; }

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

// The tile's result once it is there; an address that comes first is shown meanwhile.
FetchedTile Take(const MapBuild& build, InFlight& flight, PendingTile& tile) {
  while (!tile.Done()) {
    flight.jobs.WaitUntil([&] { return tile.Done() || flight.address.Done(); });
    ShowAddressIfThere(build, flight);
  }
  return tile.Take();
}

// Keeps kTilesInFlight tiles of the loop on their way while the build goes on.
void StartMoreTiles(const MapBuild& build, InFlight& flight, const TilePosition& p) {
  while (flight.tiles.size() < kTilesInFlight && flight.nextLoopCell < std::size(kLoopCells) && !build.Stopped()) {
    const int cell = kLoopCells[flight.nextLoopCell++];
    PendingTile tile = StartTile(build, flight.jobs, ColumnOf(p, cell), RowOf(p, cell), AfterStop::kDoNotAsk);
    if (!tile.Started()) return;
    flight.tiles.emplace_back(cell, std::move(tile));
  }
}

// One cell, with the first note of the build (a bad source, a full disk) on
// the message line: once is enough, and the address stays readable otherwise.
void ShowCell(const MapBuild& build, InFlight& flight, const FetchedTile& tile, int cell, MapViewOutcome& outcome) {
  TileOutcome& result = outcome.cells[cell];
  result = ShowFetchedTile(build, tile, cell);
  if (!flight.noted && !result.note.empty()) flight.noted = build.Sink().ShowMessage(result.note);
  ShowAddressIfThere(build, flight);
}

// The centre in its turn of the loop: what its fetch gave, again, over the
// first marker. Neither asked for nor decoded twice.
void ShowCentreAgain(const MapBuild& build, const FetchedTile& centre, const TileOutcome& shown) {
  if (centre.reply.leaveCell) return;
  if (shown.shown) {
    build.Sink().ShowTile(kCentreCell, centre.picture);
  } else if (!centre.reply.Ok()) {
    build.ShowPlaceholder(centre.settings, kCentreCell);
  }
}

// The eight cells around the centre, row by row, two on their way at a time,
// each shown in its turn; the count steps for each of the eight.
void ShowLoopCells(const MapBuild& build, InFlight& flight, const TilePosition& p, const FetchedTile& centre,
                   MapViewOutcome& outcome) {
  StartMoreTiles(build, flight, p);
  for (int cell = 1; cell <= 9; ++cell) {
    if (build.Stopped()) return;
    if (cell == kCentreCell) {
      ShowCentreAgain(build, centre, outcome.cells[kCentreCell]);
      continue;
    }
    if (flight.tiles.empty() || flight.tiles.front().first != cell) return;  // the window let the build go
    PendingTile pending = std::move(flight.tiles.front().second);
    flight.tiles.pop_front();
    const FetchedTile tile = Take(build, flight, pending);
    // The next one goes out before this one is shown.
    StartMoreTiles(build, flight, p);
    ShowCell(build, flight, tile, cell, outcome);
    build.Sink().StepTileCount();
  }
}

// Tiles still on their way when the build stopped: their traffic is counted,
// nothing of them is shown, and the final marker comes after the last of them.
void CountTilesLeft(const MapBuild& build, InFlight& flight) {
  for (auto& [cell, pending] : flight.tiles) CountFetchedTile(build, pending.Take());
  flight.tiles.clear();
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
  TileSettings settings;
  if (!sink.ReadTileSettings(settings)) return;

  FillBackground(sink, settings);
  sink.SetTileCount(0);
  flight.address = StartAddressLookup(build, flight.jobs, lat, lon);

  // The centre first, alone: the first marker goes onto it.
  PendingTile pendingCentre = StartTile(build, flight.jobs, p.TileX, p.TileY, AfterStop::kAsk);
  if (!pendingCentre.Started()) return;
  const FetchedTile centre = Take(build, flight, pendingCentre);
  ShowCell(build, flight, centre, kCentreCell, outcome);
  sink.ShowAttribution(ShownAttribution(build, settings));
  sink.DrawCentreMarker(p.OffsetX, p.OffsetY, marker);
  sink.SetTileCount(1);

  ShowLoopCells(build, flight, p, centre, outcome);
  CountTilesLeft(build, flight);

  if (!build.Current()) return;
  std::this_thread::sleep_for(markerPause);
  sink.DrawOverlayMarker(p.OffsetX + kCellSize, p.OffsetY + kCellSize, marker);
  if (build.StopRequested()) return;
  sink.SetTileCount(9);
  if (build.Placeholders().Count() > 0) {
    flight.failuresShown = sink.ShowTileFailures(build.Placeholders().Count(), build.Placeholders().First());
  }
}

// Last of a build that changed the view, whatever ended it: all it found, in
// place of any earlier build's words. A stopped build counts no placeholders,
// as it never counted to the end.
void ReportNote(const MapBuild& build) {
  MapBuildNote note = build.Note();
  note.stopped = build.StopRequested();
  if (!note.stopped && build.Placeholders().Count() > 0) {
    note.failedCells = build.Placeholders().Count();
    note.firstFailure = build.Placeholders().First();
  }
  build.Sink().ReplaceBuildNote(note);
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
  if (!sink.SetOrigin(origin.MapOriginX, origin.MapOriginY, origin.MapZoom)) return outcome;

  InFlight flight;
  BuildView(build, flight, p, marker, lat, lon, markerPause, outcome);
  FinishAddress(build, flight);
  ReportNote(build);
  return outcome;
}
