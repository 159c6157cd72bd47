// plover-bench-track [runs]
//
// Figures for the track: its redraw at 100,000 and 1,000,000 history lines,
// whole track in view and zoomed in, in the main window's 768 x 768 overlay
// and in the large map window, each beside the floor: a picture of the same
// pixels with nothing drawn on it, laid over the view. Then the cost of one
// new report line, and the large window itself: a whole repaint over cached
// tiles with the track, and a drag over cached tiles at 1920 x 1080 in frames
// a second. Run with QT_SCALE_FACTOR=2 for the window at device pixel ratio 2.
//
// Columns: "anew" draws the track's picture from nothing (after a jump or a
// change inside the history); "unchanged" is a repaint with nothing new;
// "pan 8 px" a move by 8 pixels; "level" working out a level's pixels, once
// per level before its first drawing; "points" what is left of the lines at
// that level after dropping those on the same pixel.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QTemporaryDir>
#include <QWidget>
#include <filesystem>

#include "SyntheticTrack.h"
#include "TileArt.h"
#include "map/TemplateTileCache.h"
#include "map/TileTemplate.h"
#include "ui/BigMapView.h"
#include "history/HistoryLines.h"
#include "map/TileGeometry.h"
#include "map/TrackLayer.h"
#include "map/TrackModel.h"
#include "ui/MapTrack.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Timed(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    times.push_back(Ms(start));
  }
  return Median(times);
}

std::string Load() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// Reports that move on from the last point, a few pixels apart at the levels measured.
std::vector<SyntheticPoint> Onwards(const SyntheticPoint& from, size_t count) {
  std::vector<SyntheticPoint> points;
  for (size_t i = 1; i <= count; ++i) {
    points.push_back({from.lat + 0.0007 * static_cast<double>(i % 7), from.lon + 0.0031 * static_cast<double>(i)});
  }
  return points;
}

HistoryLines LinesOf(const std::vector<SyntheticPoint>& points) {
  HistoryLines lines;
  for (const SyntheticPoint& p : points) lines.push_back(SyntheticLine(p));
  return lines;
}

struct View {
  int32_t level;
  double originX, originY;
};

// The deepest level at which the whole track fits the view, and the view centred on it.
View WholeTrack(const std::vector<SyntheticPoint>& points, int width, int height) {
  double south = 90, north = -90, west = 180, east = -180;
  for (const SyntheticPoint& p : points) {
    south = std::min(south, p.lat);
    north = std::max(north, p.lat);
    west = std::min(west, p.lon);
    east = std::max(east, p.lon);
  }
  for (int32_t level = 20; level >= 1; --level) {
    int32_t x0, y0, x1, y1;
    TrackModel::Project(north, west, level, x0, y0);
    TrackModel::Project(south, east, level, x1, y1);
    if (x1 - x0 + 16 <= width && y1 - y0 + 16 <= height) {
      return {level, (x0 + x1) / 2.0 - width / 2.0, (y0 + y1) / 2.0 - height / 2.0};
    }
  }
  return {1, 0, 0};
}

// Level 17 around the first place, where the tracker spends its nights.
View ZoomedIn(const std::vector<SyntheticPoint>& points, int width, int height) {
  int32_t x, y;
  TrackModel::Project(points.front().lat, points.front().lon, 17, x, y);
  return {17, x - width / 2.0, y - height / 2.0};
}

// A template source whose tiles round the point are all in its cache, fresh for years.
std::string StageCachedSource(const std::vector<SyntheticPoint>& points, int32_t level, int radius) {
  std::filesystem::create_directories("sat");
  const std::string pattern = "http://127.0.0.1:9/t/{z}/{x}/{y}.png";  // never asked: the cache is fresh
  const TemplateTileCache cache("sat", TemplateCacheName(pattern));
  int32_t px = 0, py = 0;
  TrackModel::Project(points.front().lat, points.front().lon, level, px, py);
  const int64_t cx = px / 256, cy = py / 256;
  for (int64_t x = cx - radius; x <= cx + radius; ++x) {
    for (int64_t y = cy - radius / 2; y <= cy + radius / 2; ++y) {
      const std::string png = EncodeImage(DrawTile(TileId{level, x, y}, false), "PNG");
      cache.Store(TemplateTile{level - 1, x, y}, png, PictureFormat::kPng, TileValidators{"", "", INT64_MAX / 2});
    }
  }
  return "Bench|" + pattern;
}

bool Settle(BigMapView& view) {
  const auto start = Clock::now();
  while (!view.Settled()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (Ms(start) > 60000) return false;
  }
  return true;
}

// Frames of a drag over the view, each moved and repainted at once, in milliseconds.
std::vector<double> DragFrames(BigMapView& view, int frames, int step) {
  std::vector<double> times;
  QPointF at(view.width() / 2.0 + frames * step / 2.0, view.height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&view, &press);
  for (int i = 0; i < frames; ++i) {
    const auto start = Clock::now();
    at -= QPointF(step, 0);
    QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);
    view.repaint();
    times.push_back(Ms(start));
  }
  QMouseEvent release(QEvent::MouseButtonRelease, at, view.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(&view, &release);
  return times;
}

// The large window's own figures over cached tiles.
void LargeWindow(const std::vector<SyntheticPoint>& points, int runs) {
  QTemporaryDir folder;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path().toStdString());
  const View whole = WholeTrack(points, 1920, 1080);
  const std::string line = StageCachedSource(points, whole.level, 12);
  MapTrack track;
  const HistoryLines lines = LinesOf(points);
  track.Insert(0, lines, 0, lines.size());

  BigMapView view;
  view.resize(1920, 1080);
  TileSettings settings;
  settings.mapServer = line;
  view.SetTileSettings(settings);
  view.ShowAt(GeoPoint{points.front().lat, points.front().lon}, whole.level);
  view.SetMarker(GeoPoint{points.back().lat, points.back().lon});
  view.show();
  const double ratio = view.devicePixelRatioF();
  if (!Settle(view)) std::fprintf(stderr, "tiles did not come\n");
  const double bare = Timed(runs, [&] { view.repaint(); });
  view.SetTrack(&track.Model());
  view.repaint();
  const double withTrack = Timed(runs, [&] { view.repaint(); });
  std::printf("\nlarge window 1920 x 1080 at ratio %.0f, level %d, %zu lines, cached tiles:\n", ratio, whole.level,
              points.size());
  std::printf("  repaint, tiles and marker only       %8.2f ms\n", bare);
  std::printf("  repaint with the track               %8.2f ms\n", withTrack);
  {
    const HistoryLines next = LinesOf(Onwards(points.back(), static_cast<size_t>(runs) * 4));
    size_t k = 0;
    const double perLine = Timed(runs, [&] {
      track.Insert(track.Rows(), next, k++, 1);
      view.TrackChanged();
      // What the window system paints next: the part the new step changed.
      view.repaint(view.TrackRepaint());
    });
    const QRect last = view.TrackRepaint();
    std::printf("  one new line and its repaint         %8.2f ms (the last repainted %d x %d pixels)\n", perLine,
                last.width(), last.height());
  }
  // Drag once over the ground to have every tile decoded, then measure the same drag.
  for (bool withLine : {false, true}) {
    view.SetTrack(withLine ? &track.Model() : nullptr);
    view.ShowAt(GeoPoint{points.front().lat, points.front().lon}, whole.level);
    DragFrames(view, 120, 8);
    Settle(view);
    view.ShowAt(GeoPoint{points.front().lat, points.front().lon}, whole.level);
    Settle(view);
    view.repaint();
    const std::vector<double> frames = DragFrames(view, 120, 8);
    const double median = Median(frames);
    std::printf("  drag by 8 px a frame%s %8.2f ms a frame, %6.0f frames a second (slowest %.2f ms)\n",
                withLine ? ", with the track " : ", no track       ", median, 1000 / median,
                *std::max_element(frames.begin(), frames.end()));
  }
  view.SetTrack(nullptr);
  std::filesystem::current_path(previous);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::printf("load average before: %s\n", Load().c_str());
  std::printf("median of %d runs, milliseconds\n\n", runs);
  std::printf("%-9s %-8s %-12s %5s %9s %9s %9s %9s %9s %9s\n", "lines", "window", "view", "level", "anew",
              "floor", "unchanged", "pan 8 px", "level", "points");
  for (size_t count : {size_t{100000}, size_t{1000000}}) {
    const std::vector<SyntheticPoint> points = SyntheticTrack(count);
    const HistoryLines lines = LinesOf(points);
    struct Window {
      const char* name;
      int width, height;
      double ratio;
    } const windows[] = {{"main", 768, 768, 1}, {"large", 1920, 1080, 1}, {"large@2", 1920, 1080, 2}};
    for (const Window& w : windows) {
      for (int zoomed = 0; zoomed < 2; ++zoomed) {
        const View v = zoomed ? ZoomedIn(points, w.width, w.height) : WholeTrack(points, w.width, w.height);
        MapTrack track;
        track.Insert(0, lines, 0, lines.size());
        QImage target(static_cast<int>(w.width * w.ratio), static_cast<int>(w.height * w.ratio),
                      QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(w.ratio);
        TrackLayer layer;
        TrackFrame frame{v.level, v.originX, v.originY, w.width, w.height, w.ratio};
        auto draw = [&](TrackModel& model) {
          QPainter p(&target);
          const QImage& picture = layer.Render(model, frame);
          p.drawImage(QPointF(0, 0), picture);
        };
        // The level's pixels, simplified: once per level, before its first drawing.
        const int32_t trackLevel = v.level + (w.ratio >= 2 ? 1 : 0);
        const auto levelStart = Clock::now();
        const size_t kept = track.Model().Level(trackLevel).X().size();
        const double levelMs = Ms(levelStart);
        const double anew = Timed(runs, [&] {
          layer.Invalidate();
          draw(track.Model());
        });
        const double unchanged = Timed(runs, [&] { draw(track.Model()); });
        const double pan = Timed(runs, [&] {
          frame.originX += 8;
          draw(track.Model());
        });
        // The floor: a picture of the same pixels laid over the view, nothing drawn on it.
        QImage blank(target.size(), QImage::Format_ARGB32_Premultiplied);
        blank.setDevicePixelRatio(w.ratio);
        const double floor = Timed(runs, [&] {
          blank.fill(Qt::transparent);
          QPainter p(&target);
          p.drawImage(QPointF(0, 0), blank);
        });
        std::printf("%-9zu %-8s %-12s %5d %9.2f %9.2f %9.2f %9.2f %9.2f %9zu\n", count, w.name,
                    zoomed ? "zoomed in" : "whole track", v.level, anew, floor, unchanged, pan, levelMs, kept);
      }
    }
    // One more report: the list grows by a line, the main view draws again.
    for (int zoomed = 0; zoomed < 2; ++zoomed) {
      const View v = zoomed ? ZoomedIn(points, 768, 768) : WholeTrack(points, 768, 768);
      MapTrack track;
      track.Insert(0, lines, 0, lines.size());
      QImage overlay(768, 768, QImage::Format_ARGB32_Premultiplied);
      auto paint = [&] {
        QPainter p(&overlay);
        track.Paint(p, static_cast<int32_t>(v.originX), static_cast<int32_t>(v.originY), v.level);
      };
      paint();
      HistoryLines next = LinesOf(Onwards(points.back(), static_cast<size_t>(runs) * 4));
      size_t k = 0;
      const double perLine = Timed(runs, [&] {
        track.Insert(track.Rows(), next, k++, 1);
        paint();
      });
      std::printf("%-9zu %-8s %-12s %5d %9.2f  (one new line and the view drawn again)\n", count, "main",
                  zoomed ? "zoomed in" : "whole track", v.level, perLine);
    }
  }
  LargeWindow(SyntheticTrack(1000000), runs);
  std::printf("\nload average after: %s\n", Load().c_str());
  return 0;
}
