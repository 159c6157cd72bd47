#include "map/TrackLayer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "map/TrackModel.h"

struct TrackLayer::DeviceMapping {
  int32_t trackLevel;  // the level whose pixels the track is taken at
  double scale;        // device pixels per pixel of that level
  double originX, originY;  // the picture's corner in device pixels
  int64_t world;            // pixels round the world at the track's level
  // Device position of the centre of a pixel of the track's level, one world to the east per copy.
  double DX(int64_t x, int64_t copy) const { return (static_cast<double>(x + copy * world) + 0.5) * scale - originX; }
  double DY(int32_t y) const { return (y + 0.5) * scale - originY; }
};

namespace {


// Liang-Barsky: cuts the segment to the box; false when nothing of it is inside.
bool ClipToBox(double& x0, double& y0, double& x1, double& y1, double left, double top, double right, double bottom) {
  const double dx = x1 - x0, dy = y1 - y0;
  double t0 = 0, t1 = 1;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {x0 - left, right - x0, y0 - top, bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = x0 + t0 * dx;
  y0 = y0 + t0 * dy;
  return true;
}

}  // namespace

TrackLayer::DeviceMapping TrackLayer::MappingFor(const TrackFrame& frame, double ratio) {
  // One level down doubles the pixels: as many levels as the ratio needs, so the
  // track's pixels are at least as fine as the device's.
  int steps = 0;
  while (std::ldexp(1.0, steps) < ratio - 1e-9 && frame.level + steps < TrackModel::kDeepestLevel) ++steps;
  TrackLayer::DeviceMapping m;
  m.trackLevel = std::clamp(frame.level + steps, 1, TrackModel::kDeepestLevel);
  m.scale = ratio / std::ldexp(1.0, m.trackLevel - std::clamp(frame.level, 1, TrackModel::kDeepestLevel));
  m.originX = frame.originX * ratio;
  m.originY = frame.originY * ratio;
  m.world = 0;
  return m;
}

// Lays the line and the dots into the picture's memory. Every pixel the
// line's centre passes and every dot's centre is marked once, so a track that
// goes over the same road a thousand times costs its pixels once; what a
// stroke of the painter would cost for each step (its caps, its joins, its
// path) is never paid.
class TrackLayer::Raster {
 public:
  static constexpr uint8_t kLineDone = 1;
  static constexpr uint8_t kDotDone = 2;

  Raster(QImage& image, uint8_t* marks, int brushWidth, QRgb ink, const Stamp& stamp, bool skipCovered = true)
      : stamp_(stamp),
        skipCovered_(skipCovered),
        bits_(reinterpret_cast<QRgb*>(image.bits())),
        stride_(static_cast<int>(image.bytesPerLine() / 4)),
        w_(image.width()),
        h_(image.height()),
        marks_(marks),
        // A line of even width lies half a pixel off its centre pixel, to the right and below.
        before_((brushWidth - 1) / 2),
        after_(brushWidth / 2),
        ink_(ink) {}

  // The segment between two pixel centres, in device pixels. Its pixels depend
  // on its ends alone, never on where the picture cuts it, so a step drawn
  // in two parts (a strip brought into view by a move) is the step drawn whole.
  void Segment(double ax, double ay, double bx, double by) {
    const double margin = after_ + before_ + 2;
    const double l = -margin, t = -margin, r = w_ + margin, b = h_ + margin;
    // Most steps lie wholly off the picture on one side, or wholly on it.
    if ((ax < l && bx < l) || (ax > r && bx > r) || (ay < t && by < t) || (ay > b && by > b)) return;
    // Ends beyond any picture are pulled in, so the walk's arithmetic stays in range.
    constexpr double kFar = 1 << 24;
    if (std::max({std::abs(ax), std::abs(ay), std::abs(bx), std::abs(by)}) > kFar) {
      if (!ClipToBox(ax, ay, bx, by, -kFar, -kFar, kFar, kFar)) return;
    }
    const int64_t x0 = static_cast<int64_t>(std::floor(ax)), y0 = static_cast<int64_t>(std::floor(ay));
    const int64_t x1 = static_cast<int64_t>(std::floor(bx)), y1 = static_cast<int64_t>(std::floor(by));
    // The dots on both ends are drawn in any case; a step they cover adds nothing.
    if (skipCovered_ && std::llabs(x1 - x0) <= stamp_.radius && std::llabs(y1 - y0) <= stamp_.radius &&
        stamp_.Covers(static_cast<int>(x1 - x0), static_cast<int>(y1 - y0))) {
      return;
    }
    if (std::llabs(x1 - x0) >= std::llabs(y1 - y0)) {
      Walk(x0, y0, x1, y1, false);
    } else {
      Walk(y0, x0, y1, x1, true);
    }
  }

  // A dot centred on device pixel (cx, cy) from the stamp's rows.
  void Dot(int cx, int cy, const std::vector<std::pair<int, int>>& spans, int reach) {
    if (cx < -reach || cy < -reach || cx >= w_ + reach || cy >= h_ + reach) return;
    if (Inside(cx, cy)) {
      uint8_t& mark = marks_[static_cast<size_t>(cy) * w_ + cx];
      if (mark & kDotDone) return;
      mark |= kDotDone;
    }
    Touch(cx - reach, cy - reach, cx + reach, cy + reach);
    for (int dy = -reach; dy <= reach; ++dy) {
      const auto [from, to] = spans[static_cast<size_t>(dy + reach)];
      Fill(cy + dy, cx + from, cx + to);
    }
  }

  // What was drawn on, as left, top, right, bottom; empty when right < left.
  int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;

 private:
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

  void Touch(int l, int t, int r, int b) {
    left = std::min(left, std::max(l, 0));
    top = std::min(top, std::max(t, 0));
    right = std::max(right, std::min(r, w_ - 1));
    bottom = std::max(bottom, std::min(b, h_ - 1));
  }

  void Fill(int y, int from, int to) {
    if (y < 0 || y >= h_) return;
    from = std::max(from, 0);
    to = std::min(to, w_ - 1);
    QRgb* row = bits_ + static_cast<ptrdiff_t>(y) * stride_;
    for (int x = from; x <= to; ++x) row[x] = ink_;
  }

  // The whole brush of a centre pixel lies on the picture.
  bool Safe(int x, int y) const { return x >= before_ && y >= before_ && x < w_ - after_ && y < h_ - after_; }

  void Plot(int x, int y) {
    if (Inside(x, y)) {
      uint8_t& mark = marks_[static_cast<size_t>(y) * w_ + x];
      if (mark & kLineDone) return;
      mark |= kLineDone;
    }
    for (int r = y - before_; r <= y + after_; ++r) Fill(r, x - before_, x + after_);
  }

  // One pixel for each step along the major axis (u), the minor one (v)
  // rounded from the line through the ends: v = v0 + floor((2 (u - u0) dv + du) / (2 du)).
  // Only the steps whose brush can reach the picture are walked.
  void Walk(int64_t u0, int64_t v0, int64_t u1, int64_t v1, bool swapped) {
    const int64_t du = u1 - u0, dv = v1 - v0;
    const int64_t step = du >= 0 ? 1 : -1;
    const int64_t span = du * step;  // |du|
    const int64_t uLimit = swapped ? h_ : w_;
    // The centre pixels whose brush can touch the picture along the major axis.
    const int64_t lowest = -after_, highest = uLimit - 1 + before_;
    int64_t first = 0, last = span;  // steps from the first end
    if (step > 0) {
      first = std::max<int64_t>(first, lowest - u0);
      last = std::min<int64_t>(last, highest - u0);
    } else {
      first = std::max<int64_t>(first, u0 - highest);
      last = std::min<int64_t>(last, u0 - lowest);
    }
    if (first > last) return;
    if (span == 0) {
      Put(u0, v0, swapped);
      TouchWalk(u0, u0, v0, v0, swapped);
      return;
    }
    const int64_t twice = 2 * span;
    // numerator of the rounding at step k: 2 k dv + span
    int64_t numerator = 2 * first * dv + span;
    int64_t q = numerator >= 0 ? numerator / twice : -((-numerator + twice - 1) / twice);
    int64_t rest = numerator - q * twice;
    const int64_t vFirst = v0 + q;
    for (int64_t k = first; k <= last; ++k) {
      Put(u0 + k * step, v0 + q, swapped);
      rest += 2 * dv;
      if (rest >= twice) {
        rest -= twice;
        ++q;
      } else if (rest < 0) {
        rest += twice;
        --q;
      }
    }
    // The box of what was walked: the minor axis moves one way only.
    const int64_t uA = u0 + first * step, uB = u0 + last * step, vLast = v0 + q;
    TouchWalk(std::min(uA, uB), std::max(uA, uB), std::min(vFirst, vLast) - 1, std::max(vFirst, vLast) + 1, swapped);
  }

  void TouchWalk(int64_t uMin, int64_t uMax, int64_t vMin, int64_t vMax, bool swapped) {
    auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    if (swapped) {
      Touch(clamp(vMin - before_), clamp(uMin - before_), clamp(vMax + after_), clamp(uMax + after_));
    } else {
      Touch(clamp(uMin - before_), clamp(vMin - before_), clamp(uMax + after_), clamp(vMax + after_));
    }
  }

  void Put(int64_t u, int64_t v, bool swapped) {
    const int64_t x = swapped ? v : u, y = swapped ? u : v;
    if (x < -after_ || y < -after_ || x > w_ - 1 + before_ || y > h_ - 1 + before_) return;
    const int xi = static_cast<int>(x), yi = static_cast<int>(y);
    if (!Safe(xi, yi)) {
      Plot(xi, yi);
      return;
    }
    uint8_t& mark = marks_[static_cast<size_t>(yi) * w_ + xi];
    if (mark & kLineDone) return;
    mark |= kLineDone;
    QRgb* row = bits_ + static_cast<ptrdiff_t>(yi - before_) * stride_ + (xi - before_);
    const int side = before_ + after_ + 1;
    for (int r = 0; r < side; ++r, row += stride_) {
      for (int c = 0; c < side; ++c) row[c] = ink_;
    }
  }

  const Stamp& stamp_;
  bool skipCovered_;
  QRgb* bits_;
  int stride_, w_, h_;
  uint8_t* marks_;
  int before_, after_;
  QRgb ink_;
};

void TrackLayer::PrepareImage(const TrackFrame& frame) {
  const double ratio = frame.devicePixelRatio > 0 ? frame.devicePixelRatio : 1;
  const int w = std::max(0, static_cast<int>(std::ceil(frame.width * ratio - 1e-9)));
  const int h = std::max(0, static_cast<int>(std::ceil(frame.height * ratio - 1e-9)));
  if (image_.width() != w || image_.height() != h || image_.format() != QImage::Format_ARGB32_Premultiplied) {
    image_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    marks_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  } else if (!drawn_.isEmpty()) {
    // Only what the last drawing touched needs clearing.
    const QRect r = drawn_.intersected(image_.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
      std::memset(image_.scanLine(y) + r.left() * 4, 0, static_cast<size_t>(r.width()) * 4);
      std::memset(marks_.data() + static_cast<size_t>(y) * w + r.left(), 0, static_cast<size_t>(r.width()));
    }
  }
  image_.setDevicePixelRatio(ratio);
  drawn_ = QRect();
  valid_ = false;
}

void TrackLayer::MakeStamp(int radius, double penWidth) {
  // One dot drawn by the painter, as the track has always drawn its dots;
  // every other dot is a copy of its rows.
  const int reach = radius + static_cast<int>(std::ceil(penWidth)) + 1;
  const int side = 2 * reach + 1;
  QImage dot(side, side, QImage::Format_ARGB32_Premultiplied);
  dot.fill(Qt::transparent);
  {
    QPainter p(&dot);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(kColour), penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(kColour));
    p.drawEllipse(QPointF(reach + 0.5, reach + 0.5), radius, radius);
  }
  stamp_.radius = reach;
  stamp_.spans.assign(static_cast<size_t>(side), {1, 0});
  for (int y = 0; y < side; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(dot.constScanLine(y));
    int first = -1, last = -1;
    for (int x = 0; x < side; ++x) {
      if (qAlpha(row[x]) == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first >= 0) stamp_.spans[static_cast<size_t>(y)] = {first - reach, last - reach};
  }
  // Which short steps lie wholly under the dots at their ends: each walked
  // by the raster itself on a scratch picture, its pixels held against the
  // dots. Tracks stand still or crawl much of the time; their steps then cost nothing.
  const int brush = std::max(1, static_cast<int>(std::lround(penWidth)));
  auto underDot = [&](int x, int y, int cx, int cy) {
    const int row = y - cy;
    if (row < -reach || row > reach) return false;
    const auto [from, to] = stamp_.spans[static_cast<size_t>(row + reach)];
    return x - cx >= from && x - cx <= to;
  };
  const int scratchSide = 4 * reach + 4;
  const int c = 2 * reach + 1;  // the first end's pixel on the scratch picture
  QImage scratch(scratchSide, scratchSide, QImage::Format_ARGB32_Premultiplied);
  std::vector<uint8_t> marks(static_cast<size_t>(scratchSide * scratchSide));
  stamp_.covered.assign(static_cast<size_t>(side * side), 0);
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      scratch.fill(Qt::transparent);
      std::fill(marks.begin(), marks.end(), 0);
      Raster walk(scratch, marks.data(), brush, colour_, stamp_, false);
      walk.Segment(c + 0.5, c + 0.5, c + dx + 0.5, c + dy + 0.5);
      bool all = true;
      for (int y = 0; y < scratchSide && all; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < scratchSide && all; ++x) {
          if (qAlpha(row[x]) != 0) all = underDot(x, y, c, c) || underDot(x, y, c + dx, c + dy);
        }
      }
      stamp_.covered[static_cast<size_t>((dy + reach) * side + dx + reach)] = all ? 1 : 0;
    }
  }
}

namespace {

// The view in pixels of the track's level, widened by what a dot or the line reaches.
struct LevelBox {
  double left, top, right, bottom;
};

// scale device pixels to a pixel of the level, (originX, originY) the device pixel of the picture's corner.
LevelBox BoxOf(double scale, double originX, double originY, const QRect& device, int reach) {
  const double pad = (reach + 1) / scale;
  return {(originX + device.left()) / scale - 0.5 - pad, (originY + device.top()) / scale - 0.5 - pad,
          (originX + device.right() + 1) / scale - 0.5 + pad, (originY + device.bottom() + 1) / scale - 0.5 + pad};
}

bool Integral(double v) { return std::abs(v - std::round(v)) < 1e-6; }

}  // namespace

void TrackLayer::Shift(int sx, int sy) {
  // In place, rows taken in the order that never overwrites one still to be moved.
  const int w = image_.width(), h = image_.height();
  const int x0 = std::max(0, sx), x1 = std::min(w, w + sx);  // destination columns
  const size_t moved = x1 > x0 ? static_cast<size_t>(x1 - x0) : 0;
  uchar* bits = image_.bits();
  const qsizetype stride = image_.bytesPerLine();
  auto shiftRow = [&](int y) {
    uchar* pixels = bits + y * stride;
    uint8_t* marks = marks_.data() + static_cast<size_t>(y) * w;
    const int from = y - sy;
    if (from < 0 || from >= h || moved == 0) {
      std::memset(pixels, 0, static_cast<size_t>(w) * 4);
      std::memset(marks, 0, static_cast<size_t>(w));
      return;
    }
    std::memmove(pixels + x0 * 4, bits + from * stride + (x0 - sx) * 4, moved * 4);
    std::memmove(marks + x0, marks_.data() + static_cast<size_t>(from) * w + (x0 - sx), moved);
    // What came into view at the side is empty.
    if (x0 > 0) {
      std::memset(pixels, 0, static_cast<size_t>(x0) * 4);
      std::memset(marks, 0, static_cast<size_t>(x0));
    }
    if (x1 < w) {
      std::memset(pixels + x1 * 4, 0, static_cast<size_t>(w - x1) * 4);
      std::memset(marks + x1, 0, static_cast<size_t>(w - x1));
    }
  };
  if (sy > 0) {
    for (int y = h - 1; y >= 0; --y) shiftRow(y);
  } else {
    for (int y = 0; y < h; ++y) shiftRow(y);
  }
  // A dot or a brush centred beside what came into view reaches into it: its
  // centre must be drawn again, so it is no longer marked as done.
  const int reach = std::max(stamp_.radius, brush_) + 1;
  auto unmark = [&](const QRect& band) {
    const QRect r = band.intersected(image_.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
      std::memset(marks_.data() + static_cast<size_t>(y) * w + r.left(), 0, static_cast<size_t>(r.width()));
    }
  };
  if (sx > 0) unmark(QRect(sx, 0, reach, h));
  if (sx < 0) unmark(QRect(w + sx - reach, 0, reach, h));
  if (sy > 0) unmark(QRect(0, sy, w, reach));
  if (sy < 0) unmark(QRect(0, h + sy - reach, w, reach));
  drawn_ = drawn_.translated(sx, sy).intersected(image_.rect());
}

void TrackLayer::RenderRegion(const TrackLevel& level, const DeviceMapping& m, const QRect& region) {
  const int reach = stamp_.radius;
  const LevelBox box = BoxOf(m.scale, m.originX, m.originY, region, reach);
  int64_t minX = 0, maxX = 0;
  int32_t minY = 0, maxY = 0;
  if (!level.Bounds(minX, maxX, minY, maxY) || maxY < box.top || minY > box.bottom) return;
  const double world = static_cast<double>(m.world);
  const int64_t firstCopy = static_cast<int64_t>(std::ceil((box.left - static_cast<double>(maxX)) / world));
  const int64_t lastCopy = static_cast<int64_t>(std::floor((box.right - static_cast<double>(minX)) / world));
  const auto& xs = level.X();
  const auto& ys = level.Y();
  const auto& line = level.Line();
  const auto& blocks = level.Blocks();
  Raster raster(image_, marks_.data(), brush_, colour_, stamp_, !walkEveryStep_);
  for (int64_t copy = firstCopy; copy <= lastCopy; ++copy) {
    const double shift = static_cast<double>(copy) * world;
    for (size_t bi = 0; bi < blocks.size(); ++bi) {
      const TrackLevel::Block& b = blocks[bi];
      if (static_cast<double>(b.maxX) + shift < box.left || static_cast<double>(b.minX) + shift > box.right ||
          b.maxY < box.top || b.minY > box.bottom) {
        continue;
      }
      for (uint32_t v = b.lineBegin; v + 1 < b.lineEnd; ++v) {
        const uint32_t i = line[v], j = line[v + 1];
        raster.Segment(m.DX(xs[i], copy), m.DY(ys[i]), m.DX(xs[j], copy), m.DY(ys[j]));
      }
      // Each block's last point is the next one's first.
      const uint32_t end = bi + 1 == blocks.size() ? b.last + 1 : b.last;
      for (uint32_t i = b.first; i < end; ++i) {
        raster.Dot(static_cast<int>(std::floor(m.DX(xs[i], copy))), static_cast<int>(std::floor(m.DY(ys[i]))),
                   stamp_.spans, reach);
      }
    }
  }
  Note(raster);
}

void TrackLayer::RenderRowsFrom(const TrackLevel& level, const DeviceMapping& m, size_t row) {
  const auto& rows = level.Rows();
  const size_t first = static_cast<size_t>(std::lower_bound(rows.begin(), rows.end(), row) - rows.begin());
  if (first >= rows.size()) return;
  const int reach = stamp_.radius;
  const LevelBox box = BoxOf(m.scale, m.originX, m.originY, image_.rect(), reach);
  const auto& xs = level.X();
  const auto& ys = level.Y();
  int64_t minX = xs[first], maxX = xs[first];
  for (size_t i = first > 0 ? first - 1 : 0; i < xs.size(); ++i) {
    minX = std::min(minX, xs[i]);
    maxX = std::max(maxX, xs[i]);
  }
  const double world = static_cast<double>(m.world);
  const int64_t firstCopy = static_cast<int64_t>(std::ceil((box.left - static_cast<double>(maxX)) / world));
  const int64_t lastCopy = static_cast<int64_t>(std::floor((box.right - static_cast<double>(minX)) / world));
  Raster raster(image_, marks_.data(), brush_, colour_, stamp_, !walkEveryStep_);
  for (int64_t copy = firstCopy; copy <= lastCopy; ++copy) {
    for (size_t i = first; i < xs.size(); ++i) {
      // The step from the point before, drawn as it stands: the block it lies in is still open.
      if (i > 0) raster.Segment(m.DX(xs[i - 1], copy), m.DY(ys[i - 1]), m.DX(xs[i], copy), m.DY(ys[i]));
      raster.Dot(static_cast<int>(std::floor(m.DX(xs[i], copy))), static_cast<int>(std::floor(m.DY(ys[i]))),
                 stamp_.spans, reach);
    }
  }
  Note(raster);
}

void TrackLayer::Note(const Raster& raster) {
  if (raster.right < raster.left || raster.bottom < raster.top) return;
  const QRect touched(QPoint(raster.left, raster.top), QPoint(raster.right, raster.bottom));
  drawn_ = drawn_.united(touched);
  changed_ = changed_.united(touched);
}

const QImage& TrackLayer::Render(TrackModel& track, const TrackFrame& frame) {
  const double ratio = frame.devicePixelRatio > 0 ? frame.devicePixelRatio : 1;
  DeviceMapping m = MappingFor(frame, ratio);
  const int w = std::max(0, static_cast<int>(std::ceil(frame.width * ratio - 1e-9)));
  const int h = std::max(0, static_cast<int>(std::ceil(frame.height * ratio - 1e-9)));
  changed_ = QRect();
  if (track.Rows() == 0 || w == 0 || h == 0) {
    const bool hadInk = !drawn_.isEmpty() || image_.size() != QSize(w, h);
    PrepareImage(frame);
    drawn_ = QRect();
    valid_ = false;
    if (hadInk) changed_ = image_.rect();
    return image_;
  }
  const TrackLevel& level = track.Level(m.trackLevel);
  m.world = level.World();
  const double penWidth = kLineWidth * ratio;
  if (stamp_.radius < 0 || stampRatio_ != ratio) {
    MakeStamp(static_cast<int>(std::lround(kDotRadius * ratio)), penWidth);
    stampRatio_ = ratio;
  }
  brush_ = std::max(1, static_cast<int>(std::lround(penWidth)));

  // What the picture already shows stays when only the view moved by whole
  // device pixels or rows were added: the rest is drawn on top of it.
  const double dx = m.originX - shownX_, dy = m.originY - shownY_;
  const bool keep = valid_ && model_ == &track && structure_ == track.Structure() && rowsTaken_ <= track.Rows() &&
                    trackLevel_ == m.trackLevel && image_.width() == w && image_.height() == h &&
                    image_.devicePixelRatio() == ratio && Integral(dx) && Integral(dy) && std::abs(dx) < w &&
                    std::abs(dy) < h;
  if (!keep) {
    PrepareImage(frame);
    RenderRegion(level, m, image_.rect());
    changed_ = image_.rect();
  } else {
    const int sx = -static_cast<int>(std::lround(dx)), sy = -static_cast<int>(std::lround(dy));
    if (sx != 0 || sy != 0) {
      Shift(sx, sy);
      changed_ = image_.rect();
      // The strips the move brought into view.
      if (sx > 0) RenderRegion(level, m, QRect(0, 0, sx, h));
      if (sx < 0) RenderRegion(level, m, QRect(w + sx, 0, -sx, h));
      if (sy > 0) RenderRegion(level, m, QRect(0, 0, w, sy));
      if (sy < 0) RenderRegion(level, m, QRect(0, h + sy, w, -sy));
    }
    if (track.Rows() > rowsTaken_) RenderRowsFrom(level, m, rowsTaken_);
  }
  valid_ = true;
  model_ = &track;
  structure_ = track.Structure();
  rowsTaken_ = track.Rows();
  trackLevel_ = m.trackLevel;
  shownX_ = m.originX;
  shownY_ = m.originY;
  return image_;
}
