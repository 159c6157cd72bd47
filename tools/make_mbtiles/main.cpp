// plover-make-mbtiles FILE [--lat DEG] [--lon DEG] [--levels FIRST-LAST] [--radius N]
//
// Writes an MBTiles file with the tiles around a point, for the demo's offline
// map: levels are Plover's (the file holds zoom level - 1), radius the tiles on
// each side of the point's tile. Defaults: the demo's position, levels 15-18, radius 2.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DemoMbtiles.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: plover-make-mbtiles FILE [--lat DEG] [--lon DEG] [--levels FIRST-LAST] [--radius N]\n");
  return 2;
}

bool ParseLevels(const std::string& text, DemoArea& area) {
  return std::sscanf(text.c_str(), "%d-%d", &area.firstLevel, &area.lastLevel) == 2 && area.firstLevel >= 1 &&
         area.firstLevel <= area.lastLevel && area.lastLevel <= 20;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  DemoArea area;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--lat" && hasValue) {
      area.latitude = std::atof(argv[++i]);
    } else if (arg == "--lon" && hasValue) {
      area.longitude = std::atof(argv[++i]);
    } else if (arg == "--levels" && hasValue) {
      if (!ParseLevels(argv[++i], area)) return Usage();
    } else if (arg == "--radius" && hasValue) {
      area.radius = std::atoi(argv[++i]);
      if (area.radius < 0 || area.radius > 10) return Usage();
    } else if (path.empty() && !arg.starts_with("--")) {
      path = arg;
    } else {
      return Usage();
    }
  }
  if (path.empty()) return Usage();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const MbtilesContent content = DemoMbtilesContent(area);
  std::string why;
  if (!WriteMbtiles(path, content, why)) {
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), why.c_str());
    return 1;
  }
  std::printf("%zu tiles written to %s\n", content.tiles.size(), path.c_str());
  return 0;
}
