/*
 * Keeps one latitude and longitude per history row and paints them as dots joined by lines.
 * Insert, Remove, Replace and Clear change positions_ and then call Invalidate, which lowers
 * pixelsDone_. Paint has UpdatePixels project the rows from there on, or all of them after a
 * change of level, and then walks the rows in order. DrawStep and DrawDot shift pixels by whole
 * world widths, so the track shows in each copy of the world the view reaches. A change to
 * positions_ without Invalidate would leave old pixels in use.
 */
#include "ui/MapTrack.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "history/HistoryLines.h"
#include "history/LinePosition.h"
#include "map/TileGeometry.h"
#include "ui/MapCells.h"

namespace {

constexpr int kTileSize = 256;
constexpr int32_t kMaxLevel = 31;  // as the tile arithmetic clamps it

}  // namespace

// The view in world pixels, widened by what a dot or a line end reaches past its point.
struct MapTrack::View {
  double left, top, right, bottom;
  int64_t originX, originY;
};

void MapTrack::Insert(int row, const HistoryLines& lines, size_t first, size_t count) {
  row = std::clamp(row, 0, Rows());
  // A first beyond the end gives count 0 before the subtraction, which is unsigned and would wrap
  // to a huge number.
  count = first < lines.size() ? std::min(count, lines.size() - first) : 0;
  const auto at = positions_.insert(positions_.begin() + row, count, Position());
  for (size_t i = 0; i < count; ++i) at[static_cast<ptrdiff_t>(i)] = Read(lines[first + i]);
  Invalidate(row);
}

void MapTrack::Remove(int row, int count) {
  row = std::clamp(row, 0, Rows());
  count = std::clamp(count, 0, Rows() - row);
  positions_.erase(positions_.begin() + row, positions_.begin() + row + count);
  Invalidate(row);
}

void MapTrack::Replace(int row, std::string_view line) {
  if (row < 0 || row >= Rows()) return;
  positions_[static_cast<size_t>(row)] = Read(line);
  Invalidate(row);
}

MapTrack::Position MapTrack::Read(std::string_view line) {
  Position p;
  // NaN in both coordinates marks a line without a position; the entry is still stored, so row
  // numbers keep matching the list.
  if (!HistoryLinePosition(std::string(line), p.lat, p.lon)) p.lat = p.lon = std::numeric_limits<double>::quiet_NaN();
  return p;
}

void MapTrack::Clear() {
  positions_.clear();
  Invalidate(0);
}

// Entries of pixels_ below pixelsDone_ are valid for pixelLevel_. The mark only moves down here,
// so several changes between two paints leave it at the lowest changed row.
void MapTrack::Invalidate(int fromRow) { pixelsDone_ = std::min(pixelsDone_, static_cast<size_t>(fromRow)); }

void MapTrack::UpdatePixels(int32_t level) {
  if (level != pixelLevel_) {
    pixelLevel_ = level;
    pixelsDone_ = 0;
  }
  pixels_.resize(positions_.size());
  MapOrigin scratch;
  for (size_t i = pixelsDone_; i < positions_.size(); ++i) {
    // The pixel of an unknown row may be left over from another row; Paint skips such rows before
    // reading it.
    if (!positions_[i].Known()) continue;
    const TilePosition p = LatLonToTile(level, positions_[i].lat, positions_[i].lon, scratch);
    pixels_[i] = {p.PixelX, p.PixelY};
  }
  pixelsDone_ = positions_.size();
}

void MapTrack::Paint(QPainter& canvas, int32_t originX, int32_t originY, int32_t level) {
  level = std::clamp(level, 1, kMaxLevel);
  UpdatePixels(level);
  // The world is 256 pixels wide at level 1 and doubles with each level; at level 31 it is 2^38,
  // hence 64 bits.
  const int64_t world = int64_t{kTileSize} << (level - 1);
  const double reach = kDotRadius + kLineWidth;
  const View view{
      originX - reach, originY - reach, originX + MapOverlay::kSize + reach, originY + MapOverlay::kSize + reach,
      originX,         originY};
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setPen(QPen(QColor(colour_), kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  canvas.setBrush(QColor(colour_));
  bool havePrevious = false;
  Pixel previous;
  for (size_t i = 0; i < positions_.size(); ++i) {
    if (!positions_[i].Known()) continue;
    const Pixel at = pixels_[i];
    // Many points fall on one pixel at a small scale; one drawing does for them all.
    if (havePrevious && at == previous) continue;
    // Rows without a position were skipped above, so the line joins the known points on either
    // side of them.
    if (havePrevious) DrawStep(canvas, previous, at, world, view);
    DrawDot(canvas, at, world, view);
    previous = at;
    havePrevious = true;
  }
  canvas.restore();
}

namespace {

// The k for which [low + k * world, high + k * world] meets [left, right].
bool Copies(double low, double high, int64_t world, double left, double right, int64_t& first, int64_t& last) {
  // With world 256, low = high = 10 and a range of 0 to 768, k runs from ceil(-10/256) = 0 to
  // floor(758/256) = 2: copies at 10, 266 and 522.
  first = static_cast<int64_t>(std::ceil((left - high) / static_cast<double>(world)));
  last = static_cast<int64_t>(std::floor((right - low) / static_cast<double>(world)));
  return first <= last;
}

// Liang-Barsky: cuts the segment to the box; false when nothing of it is inside.
bool ClipToBox(double& x0, double& y0, double& x1, double& y1, double left, double top, double right, double bottom) {
  const double dx = x1 - x0, dy = y1 - y0;
  double t0 = 0, t1 = 1;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {x0 - left, right - x0, y0 - top, bottom - y0};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge: it is either wholly outside it or not limited by it,
    // and dividing by p[i] is impossible.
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
  // The end is computed first because both formulas need the uncut x0 and y0. From x 0 to 100 in a
  // box from 20 to 60, t0 = 0.2 and t1 = 0.6 give 20 and 60.
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = x0 + t0 * dx;
  y0 = y0 + t0 * dy;
  return true;
}

}  // namespace

void MapTrack::DrawStep(QPainter& canvas, Pixel from, Pixel to, int64_t world, const View& view) const {
  if (std::max(from.y, to.y) < view.top || std::min(from.y, to.y) > view.bottom) return;
  const int64_t fromX = from.x;
  // At level 1, a step from x 250 to x 5 differs by 245, more than 128, so toX becomes 261 and the
  // line is 11 pixels wide instead of 245.
  int64_t toX = to.x;
  // The short way round: a step of more than half the world crosses the 180th meridian.
  if (toX - fromX > world / 2) toX -= world;
  if (fromX - toX > world / 2) toX += world;
  int64_t first = 0, last = 0;
  if (!Copies(static_cast<double>(std::min(fromX, toX)), static_cast<double>(std::max(fromX, toX)), world, view.left,
              view.right, first, last)) {
    return;
  }
  for (int64_t k = first; k <= last; ++k) {
    double x0 = static_cast<double>(fromX + k * world), y0 = from.y;
    double x1 = static_cast<double>(toX + k * world), y1 = to.y;
    // Cutting keeps the painter's coordinates near the view, however long the step is at a deep
    // level.
    if (!ClipToBox(x0, y0, x1, y1, view.left, view.top, view.right, view.bottom)) continue;
    // Pixel centres, as the marker is drawn.
    canvas.drawLine(QPointF(x0 - view.originX + 0.5, y0 - view.originY + 0.5),
                    QPointF(x1 - view.originX + 0.5, y1 - view.originY + 0.5));
  }
}

void MapTrack::DrawDot(QPainter& canvas, Pixel at, int64_t world, const View& view) const {
  if (at.y < view.top || at.y > view.bottom) return;
  int64_t first = 0, last = 0;
  const double x = at.x;
  if (!Copies(x, x, world, view.left, view.right, first, last)) return;
  for (int64_t k = first; k <= last; ++k) {
    const QPointF centre(static_cast<double>(at.x + k * world - view.originX) + 0.5,
                         static_cast<double>(at.y - view.originY) + 0.5);
    canvas.drawEllipse(centre, kDotRadius, kDotRadius);
  }
}
