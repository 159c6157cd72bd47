/*
 * Prepares a map build that needs no window and lets a test read its outcome from plain members.
 * The constructor stages the pictures and points both tile services at the local server; a test
 * then changes the sink's inputs, fills the cache or sets a hook before Build passes sink, client
 * and stop flag to the engine. Afterwards the server's log, the cache folder and the sink's cells
 * show what happened.
 */
#include "map/MapEngineFixture.h"

#include <chrono>
#include <filesystem>
#include <memory>

#include "map/MapViewBuild.h"
#include "map/TileGeometry.h"

MapEngineTest::MapEngineTest() {
  work.write("fon.jpg", Encoded(Solid(kBackgroundColour), "JPG"));
  work.write("sat/empty.jpg", Encoded(Solid(kPlaceholderColour), "JPG"));
  std::filesystem::create_directories(std::filesystem::path(work.path()) / "sat" / "map");
  sink.view = {kExampleLat, kExampleLon, "18"};
  sink.tiles.satellite = true;
  sink.tiles.streetMapKey = false;
  sink.tiles.useCache = true;
  sink.tiles.satelliteServer = server.base() + "/";
  sink.tiles.satelliteVersion = 24;
  sink.tiles.mapServer = server.base() + "/";
  sink.tiles.mapVersion = "2.87";
}

void MapEngineTest::Build() { BuildMapView(sink, http, stopRequested, std::chrono::milliseconds(0)); }

void MapEngineTest::CacheView(const QColor* colours) {
  // Cells run row by row: k = 6 gives column 5 % 3 = 2 and row 5 / 3 = 1, so x is kCentreX + 1 and
  // y is kCentreY. The caller must pass nine colours.
  for (int k = 1; k <= 9; ++k) {
    const int x = kCentreX - 1 + (k - 1) % 3;
    const int y = kCentreY - 1 + (k - 1) / 3;
    work.write("sat/" + TileKey(x, y, 18, false) + ".jpg", Encoded(Solid(colours[k - 1]), "JPG"));
  }
}

void MapEngineTest::ConfigureAddressService() {
  sink.address.base = server.base();
  sink.address.phone = "89001234567";
  sink.address.password = "p&ss w=1";
  sink.address.wanted = true;
  sink.address.latitude = "52.276246";
  sink.address.longitude = "104.281969";
}

ScriptedReply MapEngineTest::AboveTheRateFloor() {
  return {.body = std::string(100000, 'a'),
          .ending = ScriptedReply::Ending::kTrickle,
          .sentBytes = 100,
          .trickleInterval = std::chrono::milliseconds(10)};
}

void MapEngineTest::At(const std::string& prefix, int occurrence, std::function<void()> hook) {
  // The lambda captures by value and std::function may copy it, so the count is shared through a
  // pointer. A second At replaces the first hook.
  auto seen = std::make_shared<int>(0);
  sink.onCall = [=](const std::string& line) {
    // Only lines with the prefix raise the count, which starts at 1 for the first match.
    if (line.rfind(prefix, 0) == 0 && ++*seen == occurrence) hook();
  };
}

int MapEngineTest::CachedTiles() const {
  int count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(work.path()) / "sat")) {
    if (entry.is_regular_file() && entry.path().filename() != "empty.jpg") ++count;
  }
  return count;
}

void MapEngineTest::EmptyCache() {
  // Paths are gathered first because it is unspecified whether a running directory iterator
  // notices removals.
  std::vector<std::filesystem::path> tiles;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(work.path()) / "sat")) {
    if (entry.is_regular_file() && entry.path().filename() != "empty.jpg") tiles.push_back(entry.path());
  }
  for (const auto& tile : tiles) std::filesystem::remove(tile);
}

std::vector<std::string> MapEngineTest::Targets() const {
  std::vector<std::string> targets;
  for (const RecordedRequest& r : server.Requests()) targets.push_back(r.target);
  return targets;
}

::testing::AssertionResult MapEngineTest::CellShows(int cell, const QColor& colour) const {
  const auto shown = sink.cells.find(cell);
  if (shown == sink.cells.end()) return ::testing::AssertionFailure() << "cell " << cell << " shows nothing";
  const QColor at = shown->second.pixelColor(10, 240);
  // JPEG shifts colours slightly, so an exact comparison could fail.
  if (Near(at, colour)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cell " << cell << " shows " << at.name().toStdString() << ", expected "
                                       << colour.name().toStdString();
}
