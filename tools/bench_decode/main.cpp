// plover-bench-decode [iterations]
//
// Writes the nine tiles of one view (the test server's drawings, satellite
// JPEG and street-map PNG) into a temporary folder and decodes them from the
// files over and over, as a map build does with a warm cache.
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "TileArt.h"
#include "map/TileDecoder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Tiles run row by row: k % 3 moves the column and k / 3 the row, so k = 5 is x 103504, y 43131.
std::vector<std::string> WriteView(const QString& folder, bool satellite) {
  std::vector<std::string> paths;
  for (int k = 0; k < 9; ++k) {
    TileId tile{18, 103502 + k % 3, 43130 + k / 3};
    std::string path = (folder + QString("/%1_%2").arg(satellite ? "sat" : "map").arg(k)).toStdString() +
                       (satellite ? ".jpg" : ".png");
    // The unnamed stream dies at the end of this statement, which flushes and closes the file
    // before anything decodes it.
    std::ofstream(path, std::ios::binary) << EncodeImage(DrawTile(tile, satellite), satellite ? "JPG" : "PNG");
    paths.push_back(path);
  }
  return paths;
}

// Takes one sample per pass over all paths, not per file. Needs iterations of at least 1, since it
// divides by it and indexes the samples; the printed text and the division by 9 expect nine paths.
void Measure(const char* name, const std::vector<std::string>& paths, bool (*decode)(const std::string&, QImage&),
             int iterations) {
  std::vector<double> perView;
  perView.reserve(static_cast<size_t>(iterations));
  QImage image;
  for (int i = 0; i < iterations; ++i) {
    auto start = Clock::now();
    for (const auto& path : paths) {
      if (!decode(path, image)) {
        std::fprintf(stderr, "%s: could not decode %s\n", name, path.c_str());
        std::exit(1);
      }
    }
    perView.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  // Sorted, the percentiles can be read by index: 500 samples give the median at 250 and p95 at
  // 475.
  std::sort(perView.begin(), perView.end());
  double sum = 0;
  for (double v : perView) sum += v;
  std::printf("%-4s nine tiles: mean %.3f ms, median %.3f ms, p95 %.3f ms, min %.3f ms (%.3f ms a tile), %d runs\n",
              name, sum / iterations, perView[perView.size() / 2], perView[perView.size() * 95 / 100], perView.front(),
              sum / iterations / 9, iterations);
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is no number, and max lifts that to one run.
  int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  // Must precede the application object, which picks its platform plugin on construction; a value
  // already set wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir folder;
  if (!folder.isValid()) return 1;
  auto jpeg = WriteView(folder.path(), true);
  auto png = WriteView(folder.path(), false);
  Measure("JPEG", jpeg, DecodeJpegFile, iterations);
  Measure("PNG", png, DecodePngFile, iterations);
  return 0;
}
