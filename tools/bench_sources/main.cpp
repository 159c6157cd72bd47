// plover-bench-sources [rounds]
//
// Without a window, in one run: the nine tiles of the view around the worked
// example (level 18, lat 52.276246, lon 104.281969) fetched and decoded from a
// warm template cache (fresh tiles: no request may leave, and the source has no
// HTTP client to send one with), from an MBTiles file, and the same nine
// pictures decoded alone. Prints the median time of a view for each and the
// ratios to decoding alone.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "MbtilesWriter.h"
#include "TileArt.h"
#include "map/MbtilesTileSource.h"
#include "map/TemplateTileSource.h"
#include "map/TilePicture.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLevel = 18;
constexpr int kCentreX = 103503;
constexpr int kCentreY = 43131;
constexpr char kTemplateLine[] = "Bench|http://127.0.0.1:9/{z}/{x}/{y}.png";
constexpr int64_t kNow = 1700000000;

struct ViewTile {
  int32_t x, y;
  std::string bytes;
};

std::vector<ViewTile> DrawView() {
  std::vector<ViewTile> view;
  for (int k = 0; k < 9; ++k) {
    const TileId tile{kLevel, kCentreX - 1 + k % 3, kCentreY - 1 + k / 3};
    view.push_back(
        {static_cast<int32_t>(tile.x), static_cast<int32_t>(tile.y), EncodeImage(DrawTile(tile, false), "PNG")});
  }
  return view;
}

void WarmTemplateCache(const std::vector<ViewTile>& view) {
  const TemplateTileCache cache("sat", TemplateCacheName(ParseTileSourceLine(kTemplateLine).address));
  for (const ViewTile& t : view) {
    TemplateTile tile;
    ToTemplateTile(t.x, t.y, kLevel, {}, tile);
    if (!cache.Store(tile, t.bytes, PictureFormat::kPng, {"\"bench\"", "", kNow + 30 * 24 * 3600})) {
      std::fprintf(stderr, "cannot write the template cache\n");
      std::exit(1);
    }
  }
}

void WriteViewFile(const std::vector<ViewTile>& view) {
  MbtilesContent content;
  for (const ViewTile& t : view) content.tiles.push_back({kLevel - 1, t.x, t.y, t.bytes});
  std::string why;
  if (!WriteMbtiles("view.mbtiles", content, why)) {
    std::fprintf(stderr, "cannot write view.mbtiles: %s\n", why.c_str());
    std::exit(1);
  }
}

// One view from a source; exits when a tile does not come as it should.
void ViewFrom(TileSource& source, const std::vector<ViewTile>& view, TileOrigin origin) {
  for (const ViewTile& t : view) {
    QImage picture;
    const TileReply reply = FetchPicture(source, t.x, t.y, kLevel, {}, picture);
    if (!reply.Ok() || reply.origin != origin) {
      std::fprintf(stderr, "tile %d %d did not come as it should\n", t.x, t.y);
      std::exit(1);
    }
  }
}

void DecodeAlone(const std::vector<ViewTile>& view) {
  for (const ViewTile& t : view) {
    QImage picture;
    if (!DecodePicture(t.bytes, picture)) std::exit(1);
  }
}

double MedianMicroseconds(int rounds, const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  std::filesystem::current_path(dir.path().toStdString());
  std::filesystem::create_directory("sat");

  const std::vector<ViewTile> view = DrawView();
  WarmTemplateCache(view);
  WriteViewFile(view);
  TemplateSourceSettings settings;  // no HTTP client: a fresh cache must answer alone
  settings.now = [] { return kNow; };
  TemplateTileSource cached(ParseTileSourceLine(kTemplateLine), settings);
  MbtilesTileSource file(ParseTileSourceLine("view.mbtiles"));

  const double alone = MedianMicroseconds(rounds, [&] { DecodeAlone(view); });
  const double fromCache = MedianMicroseconds(rounds, [&] { ViewFrom(cached, view, TileOrigin::kFreshCache); });
  const double fromFile = MedianMicroseconds(rounds, [&] { ViewFrom(file, view, TileOrigin::kFile); });
  std::printf("nine tiles, median of %d views:\n", rounds);
  std::printf("  decoding alone        %9.1f us\n", alone);
  std::printf("  warm template cache   %9.1f us  (%.2f x decoding alone)\n", fromCache, fromCache / alone);
  std::printf("  MBTiles file          %9.1f us  (%.2f x decoding alone)\n", fromFile, fromFile / alone);
  std::filesystem::current_path("/");
  return 0;
}
