// plover-bench-track [runs]
//
// Figures for the track: its redraw at 100,000 and 1,000,000 history lines,
// whole track in view and zoomed in, in the main window's 768 x 768 overlay
// and in the large map window, each beside the same drawing of an empty
// track (the floor: clearing and laying the same number of pixels); the cost
// of one new report line; and panning the large window over cached tiles.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "SyntheticTrack.h"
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
      const std::vector<SyntheticPoint> more = SyntheticTrack(runs * 4, 7);
      HistoryLines next = LinesOf(more);
      size_t k = 0;
      const double perLine = Timed(runs, [&] {
        track.Insert(track.Rows(), next, k++, 1);
        paint();
      });
      std::printf("%-9zu %-8s %-12s %5d %9.2f  (one new line and the view drawn again)\n", count, "main",
                  zoomed ? "zoomed in" : "whole track", v.level, perLine);
    }
  }
  std::printf("\nload average after: %s\n", Load().c_str());
  return 0;
}
