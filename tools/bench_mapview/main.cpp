// plover-bench-mapview [builds]
//
// Stages a working folder whose tile cache holds the nine satellite tiles
// around one point, then runs whole map builds through the real main window
// (offscreen, without the pause before the final marker) and, in the same run,
// decodes the same nine files alone. The difference is what the build adds:
// the background, the hand-over of every picture to the GUI thread, the cells'
// bitmaps and the markers.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "TileArt.h"
#include "app/Program.h"
#include "map/TileDecoder.h"
#include "map/TileGeometry.h"
#include "ui/Form1.h"
#include "ui/MapCells.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLevel = 18;
constexpr int kCentreX = 103503;  // lat 52.276246, lon 104.281969
constexpr int kCentreY = 43131;

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::vector<std::string> StageFolder() {
  std::filesystem::create_directories("sat/map");
  std::vector<std::string> tiles;
  for (int k = 0; k < 9; ++k) {
    const TileId tile{kLevel, kCentreX - 1 + k % 3, kCentreY - 1 + k / 3};
    const std::string path =
        "sat/" + TileKey(static_cast<int32_t>(tile.x), static_cast<int32_t>(tile.y), kLevel, false) + ".jpg";
    WriteFile(path, EncodeImage(DrawTile(tile, true), "JPG"));
    tiles.push_back(path);
  }
  QImage plain(256, 256, QImage::Format_RGB32);
  plain.fill(Qt::darkGreen);
  WriteFile("fon.jpg", EncodeImage(plain, "JPG"));
  plain.fill(Qt::gray);
  WriteFile("sat/empty.jpg", EncodeImage(plain, "JPG"));
  return tiles;
}

// Until the build has ended and the window has shown everything it handed over.
double Build(Program& program, TForm1& form) {
  const auto start = Clock::now();
  form.Button1Click();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  } while (!program.session().Builds().Idle());
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double DecodeAll(const std::vector<std::string>& tiles) {
  QImage image;
  const auto start = Clock::now();
  for (const auto& path : tiles) {
    if (!DecodeJpegFile(path, image)) {
      std::fprintf(stderr, "could not decode %s\n", path.c_str());
      std::exit(1);
    }
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Summary {
  double median, mean, p95, min;
};

Summary Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (double x : v) sum += x;
  return {v[v.size() / 2], sum / static_cast<double>(v.size()), v[v.size() * 95 / 100], v.front()};
}

}  // namespace

int main(int argc, char** argv) {
  const int builds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  if (!folder.isValid()) return 1;
  std::filesystem::current_path(folder.path().toStdString());
  const std::vector<std::string> tiles = StageFolder();

  // Without options.dat the start-up reports a file error; the box is not wanted here.
  Program program;
  TForm1 form(program);
  form.hooks().showErrorBox = [](const QString&) {};
  form.hooks().shellOpen = [](const QString&, bool) {};
  QCoreApplication::processEvents();
  TForm1::SetTicked(form.mapTab->RadioButton4, true);
  form.settingsTab->CheckBox3->setChecked(true);
  form.settingsTab->CheckBox1->setChecked(false);
  form.mapTab->MaskEdit1->SetMaskedText("52.276246");
  form.mapTab->MaskEdit2->SetMaskedText("104.281969");
  program.session().Builds().SetMarkerPause(std::chrono::milliseconds(0));

  for (int i = 0; i < 5; ++i) {  // warm-up: file cache, first allocations
    Build(program, form);
    DecodeAll(tiles);
  }
  std::vector<double> buildTimes, decodeTimes;
  for (int i = 0; i < builds; ++i) {
    buildTimes.push_back(Build(program, form));
    decodeTimes.push_back(DecodeAll(tiles));
  }
  // A build that ended early would make a fine figure and mean nothing.
  QImage first;
  DecodeJpegFile(tiles.front(), first);
  if (form.mapTab->ProgressBar2->value() != 9 || form.mapTab->Cell(1)->Image().pixel(5, 5) != first.pixel(5, 5)) {
    std::fprintf(stderr, "the build did not fill the view\n");
    return 1;
  }
  const Summary b = Summarise(buildTimes);
  const Summary d = Summarise(decodeTimes);
  std::printf("%d runs of each, nine cached 256 x 256 JPEG tiles, level %d\n", builds, kLevel);
  std::printf("%-28s %10s %10s %10s %10s\n", "", "median ms", "mean ms", "p95 ms", "min ms");
  std::printf("%-28s %10.3f %10.3f %10.3f %10.3f\n", "cached 3 x 3 build", b.median, b.mean, b.p95, b.min);
  std::printf("%-28s %10.3f %10.3f %10.3f %10.3f\n", "decode of the nine files", d.median, d.mean, d.p95, d.min);
  std::printf("build / decode (median): %.2f\n", b.median / d.median);
  std::filesystem::current_path(folder.path().toStdString() + "/..");
  return 0;
}
