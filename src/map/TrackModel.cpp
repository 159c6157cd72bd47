#include "map/TrackModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "map/TrackSimplify.h"

namespace {

constexpr double kTileSide = 256.0;

// The same constants and the same order of operations as the tile geometry,
// so a point lands on exactly the pixel LatLonToTile gives it.
struct LevelScale {
  double half, ppd, ppr;
};

LevelScale ScaleOf(int32_t level) {
  const double w = kTileSide * std::ldexp(1.0, level - 1);
  return {w / 2, w / 360, w / (2 * std::numbers::pi)};
}

int32_t ToInt32(double v) {
  if (std::isnan(v)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(v, lo, hi));
}

int32_t ClampLevel(int32_t level) { return std::clamp(level, 1, TrackModel::kDeepestLevel); }

int64_t Modulo(int64_t v, int64_t n) {
  const int64_t r = v % n;
  return r < 0 ? r + n : r;
}

}  // namespace

// ---- TrackLevel ----

TrackLevel::TrackLevel(int32_t level) : level_(level), world_(static_cast<int64_t>(kTileSide) << (level - 1)) {}

bool TrackLevel::Bounds(int64_t& minX, int64_t& maxX, int32_t& minY, int32_t& maxY) const {
  if (blocks_.empty()) return false;
  minX = blocks_[0].minX;
  maxX = blocks_[0].maxX;
  minY = blocks_[0].minY;
  maxY = blocks_[0].maxY;
  for (const Block& b : blocks_) {
    minX = std::min(minX, b.minX);
    maxX = std::max(maxX, b.maxX);
    minY = std::min(minY, b.minY);
    maxY = std::max(maxY, b.maxY);
  }
  return true;
}

void TrackLevel::Add(int32_t pixelX, int32_t pixelY, uint32_t row) {
  const int64_t rawX = Modulo(pixelX, world_);
  int64_t x = rawX;
  if (!x_.empty()) {
    // Many reports fall on one pixel at a small scale; one point does for them all.
    if (rawX == lastRawX_ && pixelY == lastRawY_) return;
    int64_t step = rawX - lastRawX_;
    // The short way round: a step of more than half the world crosses the 180th meridian.
    if (step > world_ / 2) step -= world_;
    if (step < -world_ / 2) step += world_;
    x = x_.back() + step;
  }
  lastRawX_ = rawX;
  lastRawY_ = pixelY;
  const uint32_t index = static_cast<uint32_t>(x_.size());
  x_.push_back(x);
  y_.push_back(pixelY);
  rows_.push_back(row);

  if (blocks_.empty() || blocks_.back().last - blocks_.back().first == kBlockSteps) {
    // A new block starts on the last point of the full one before it.
    Block b;
    b.first = blocks_.empty() ? index : blocks_.back().last;
    b.last = b.first;
    b.minX = b.maxX = x_[b.first];
    b.minY = b.maxY = y_[b.first];
    b.lineBegin = static_cast<uint32_t>(line_.size());
    if (b.first != index) line_.push_back(b.first);
    blocks_.push_back(b);
  }
  Block& open = blocks_.back();
  open.last = index;
  open.minX = std::min(open.minX, x);
  open.maxX = std::max(open.maxX, x);
  open.minY = std::min(open.minY, pixelY);
  open.maxY = std::max(open.maxY, pixelY);
  // The last block keeps every point until it is full, so a new report only
  // adds a step to what is drawn; a full block is simplified once and for all.
  line_.push_back(index);
  open.lineEnd = static_cast<uint32_t>(line_.size());
  if (open.last - open.first == kBlockSteps) Simplify(open);
}

void TrackLevel::Simplify(Block& block) {
  line_.resize(block.lineBegin);
  SimplifyRun(x_.data(), y_.data(), block.first, block.last, kTolerance, line_);
  block.lineEnd = static_cast<uint32_t>(line_.size());
}

void TrackLevel::TruncateToRow(uint32_t row) {
  rowsDone_ = std::min<size_t>(rowsDone_, row);
  const size_t keep = static_cast<size_t>(std::lower_bound(rows_.begin(), rows_.end(), row) - rows_.begin());
  if (keep == x_.size()) return;
  x_.resize(keep);
  y_.resize(keep);
  rows_.resize(keep);
  while (!blocks_.empty() && blocks_.back().first >= keep) blocks_.pop_back();
  // A block holding only the shared point of the one before it is no block.
  if (!blocks_.empty() && keep > 0 && blocks_.back().first == keep - 1 && blocks_.size() > 1) blocks_.pop_back();
  if (blocks_.empty()) {
    line_.clear();
    return;
  }
  Block& open = blocks_.back();
  open.last = static_cast<uint32_t>(keep - 1);
  open.minX = open.maxX = x_[open.first];
  open.minY = open.maxY = y_[open.first];
  for (uint32_t i = open.first; i <= open.last; ++i) {
    open.minX = std::min(open.minX, x_[i]);
    open.maxX = std::max(open.maxX, x_[i]);
    open.minY = std::min(open.minY, y_[i]);
    open.maxY = std::max(open.maxY, y_[i]);
  }
  // Back to every point: the block is open again, unless it is full.
  line_.resize(open.lineBegin);
  for (uint32_t i = open.first; i <= open.last; ++i) line_.push_back(i);
  open.lineEnd = static_cast<uint32_t>(line_.size());
  if (open.last - open.first == kBlockSteps) Simplify(open);
  lastRawX_ = Modulo(x_.back(), world_);
  lastRawY_ = y_.back();
}

// ---- TrackModel ----

double TrackModel::MercatorOf(double lat) {
  // At the poles the row is infinite; keeping the sine just inside +-1 gives the finite limit instead.
  constexpr double kMaxSine = 1.0 - std::numeric_limits<double>::epsilon() / 2;
  const double s = std::clamp(std::sin(lat * std::numbers::pi / 180), -kMaxSine, kMaxSine);
  return 0.5 * std::log((1 + s) / (1 - s));
}

void TrackModel::Project(double lat, double lon, int32_t level, int32_t& pixelX, int32_t& pixelY) {
  const LevelScale sc = ScaleOf(ClampLevel(level));
  pixelX = ToInt32(std::floor(lon * sc.ppd + sc.half));
  pixelY = ToInt32(std::floor(sc.half - MercatorOf(lat) * sc.ppr));
}

void TrackModel::ChangedFrom(size_t row) {
  ++revision_;
  ++structure_;
  for (TrackLevel& level : levels_) level.TruncateToRow(static_cast<uint32_t>(std::min<size_t>(row, UINT32_MAX)));
}

void TrackModel::Insert(size_t row, const std::vector<std::optional<GeoPoint>>& points) {
  row = std::min(row, Rows());
  const bool atEnd = row == Rows();
  std::vector<double> lon(points.size()), mercator(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    lon[i] = points[i] ? points[i]->lon : std::numeric_limits<double>::quiet_NaN();
    mercator[i] = points[i] ? MercatorOf(points[i]->lat) : 0;
  }
  lon_.insert(lon_.begin() + static_cast<ptrdiff_t>(row), lon.begin(), lon.end());
  mercator_.insert(mercator_.begin() + static_cast<ptrdiff_t>(row), mercator.begin(), mercator.end());
  if (atEnd) {
    ++revision_;
  } else {
    ChangedFrom(row);
  }
}

void TrackModel::Append(const std::optional<GeoPoint>& point) {
  lon_.push_back(point ? point->lon : std::numeric_limits<double>::quiet_NaN());
  mercator_.push_back(point ? MercatorOf(point->lat) : 0);
  // Nothing taken in before changes: the levels take the new row when next asked.
  ++revision_;
}

void TrackModel::Remove(size_t row, size_t count) {
  row = std::min(row, Rows());
  count = std::min(count, Rows() - row);
  if (count == 0) return;
  lon_.erase(lon_.begin() + static_cast<ptrdiff_t>(row), lon_.begin() + static_cast<ptrdiff_t>(row + count));
  mercator_.erase(mercator_.begin() + static_cast<ptrdiff_t>(row),
                  mercator_.begin() + static_cast<ptrdiff_t>(row + count));
  ChangedFrom(row);
}

void TrackModel::Replace(size_t row, const std::optional<GeoPoint>& point) {
  if (row >= Rows()) return;
  lon_[row] = point ? point->lon : std::numeric_limits<double>::quiet_NaN();
  mercator_[row] = point ? MercatorOf(point->lat) : 0;
  ChangedFrom(row);
}

void TrackModel::Clear() {
  lon_.clear();
  mercator_.clear();
  lon_.shrink_to_fit();
  mercator_.shrink_to_fit();
  levels_.clear();
  ++revision_;
  ++structure_;
}

std::optional<GeoPoint> TrackModel::At(size_t row) const {
  if (row >= Rows() || std::isnan(lon_[row])) return std::nullopt;
  // The latitude back from the Mercator ordinate: the inverse of MercatorOf.
  const double lat = std::atan(std::sinh(mercator_[row])) * 180 / std::numbers::pi;
  return GeoPoint{lat, lon_[row]};
}

std::optional<GeoPoint> TrackModel::Last() const {
  for (size_t row = Rows(); row > 0; --row) {
    if (!std::isnan(lon_[row - 1])) return At(row - 1);
  }
  return std::nullopt;
}

const TrackLevel& TrackModel::Level(int32_t level) {
  level = ClampLevel(level);
  auto it = std::find_if(levels_.begin(), levels_.end(), [level](const TrackLevel& l) { return l.level_ == level; });
  if (it == levels_.end()) {
    if (levels_.size() >= kKeptLevels) levels_.erase(levels_.begin());
    levels_.push_back(TrackLevel(level));
  } else if (it + 1 != levels_.end()) {
    TrackLevel moved = std::move(*it);
    levels_.erase(it);
    levels_.push_back(std::move(moved));
  }
  TrackLevel& l = levels_.back();
  const LevelScale sc = ScaleOf(level);
  for (size_t row = l.rowsDone_; row < Rows(); ++row) {
    const double lon = lon_[row];
    if (std::isnan(lon)) continue;
    l.Add(ToInt32(std::floor(lon * sc.ppd + sc.half)), ToInt32(std::floor(sc.half - mercator_[row] * sc.ppr)),
          static_cast<uint32_t>(row));
  }
  l.rowsDone_ = Rows();
  return l;
}
