#pragma once
// A tracker's track as the map draws it: one position per history row (or
// none, for a row that names no place), and for each zoom level the world
// pixels of those positions in order, thinned to what a screen can show.
//
// At a level the positions go through two steps: a point on the same pixel as
// the one before it is dropped, and what is left is Douglas-Peucker simplified
// at half a pixel in blocks of kBlockSteps steps. Each block keeps its first
// and last point and a bounding box, so drawing visits only the blocks in view.
// The last block keeps all its points until it is full: a new report adds one
// step to it, and a drawing of the track so far stays true with that step
// drawn on top. The
// level's x runs on past the 180th meridian instead of jumping back, each step
// taken the short way round the world; a view sees the track once for every
// time the world repeats in it.
//
// Not safe to share between threads: the owner's thread changes and reads it.
// Levels are worked out when first asked for and kept up to date as rows
// change; only the few levels asked for last are kept.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct GeoPoint {
  double lat = 0;
  double lon = 0;
};

class TrackLevel {
 public:
  static constexpr uint32_t kBlockSteps = 64;
  // Half a pixel: what lies closer to the line than that would change no pixel of it.
  static constexpr double kTolerance = 0.5;

  struct Block {
    uint32_t first = 0, last = 0;          // points [first, last]; last is also the next block's first
    uint32_t lineBegin = 0, lineEnd = 0;   // its vertices in Line(), first and last included
    int64_t minX = 0, maxX = 0;            // bounding box of its points
    int32_t minY = 0, maxY = 0;
  };

  int32_t Level() const { return level_; }
  int64_t World() const { return world_; }  // pixels round the world at the level
  // The points after the first step: x unwrapped, y as projected.
  const std::vector<int64_t>& X() const { return x_; }
  const std::vector<int32_t>& Y() const { return y_; }
  // The history row each point came from.
  const std::vector<uint32_t>& Rows() const { return rows_; }
  // Indices into X() and Y() of the simplified line, block after block.
  const std::vector<uint32_t>& Line() const { return line_; }
  const std::vector<Block>& Blocks() const { return blocks_; }
  // The bounding box of every point; false when there is none.
  bool Bounds(int64_t& minX, int64_t& maxX, int32_t& minY, int32_t& maxY) const;

 private:
  friend class TrackModel;
  explicit TrackLevel(int32_t level);
  void Add(int32_t pixelX, int32_t pixelY, uint32_t row);
  // Forgets the points of rows from row on; they are added again afterwards.
  void TruncateToRow(uint32_t row);
  void Simplify(Block& block);

  int32_t level_ = 0;
  int64_t world_ = 0;
  std::vector<int64_t> x_;
  std::vector<int32_t> y_;
  std::vector<uint32_t> rows_;
  std::vector<uint32_t> line_;
  std::vector<Block> blocks_;
  size_t rowsDone_ = 0;       // rows of the model taken in
  int64_t lastRawX_ = 0;      // the last point's pixel, x inside the world
  int32_t lastRawY_ = 0;
};

class TrackModel {
 public:
  // Levels from 1 (the world one tile wide) to this: at 23 the world is
  // 2^31 pixels round, the last whose rows fit in 32 bits.
  static constexpr int32_t kDeepestLevel = 23;
  // Both windows' levels and the one zoomed to last.
  static constexpr size_t kKeptLevels = 4;

  TrackModel() = default;
  TrackModel(const TrackModel&) = delete;
  TrackModel& operator=(const TrackModel&) = delete;

  size_t Rows() const { return lon_.size(); }
  // Goes up with every change, so a window can tell that its drawing is out of date.
  uint64_t Revision() const { return revision_; }
  // Goes up with every change but rows added at the end: while it stays, a
  // drawing of the first rows needs only the rows added since.
  uint64_t Structure() const { return structure_; }

  // count rows before row (clamped to the end), each a position or nothing.
  void Insert(size_t row, const std::vector<std::optional<GeoPoint>>& points);
  void Append(const std::optional<GeoPoint>& point);
  void Remove(size_t row, size_t count);
  void Replace(size_t row, const std::optional<GeoPoint>& point);
  void Clear();

  // The position of a row; nothing for a row without one or beyond the end.
  std::optional<GeoPoint> At(size_t row) const;
  // The last row that has a position.
  std::optional<GeoPoint> Last() const;

  // The track at a level (clamped to 1..kDeepestLevel), brought up to date.
  // Valid until the next call of Level or change of the model.
  const TrackLevel& Level(int32_t level);

  // The world pixel of a position at a level, exactly as the tile geometry
  // computes it (LatLonToTile), without recording any origin.
  static void Project(double lat, double lon, int32_t level, int32_t& pixelX, int32_t& pixelY);

 private:
  void ChangedFrom(size_t row);
  static double MercatorOf(double lat);

  // Per row: longitude and the Mercator ordinate 0.5 ln((1 + s) / (1 - s)),
  // computed once; NaN longitude for a row without a position.
  std::vector<double> lon_;
  std::vector<double> mercator_;
  std::vector<TrackLevel> levels_;  // most recently used last
  uint64_t revision_ = 0;
  uint64_t structure_ = 0;
};
