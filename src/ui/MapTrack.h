#pragma once
// The positions of the history list, in order, drawn on the map's overlay as a
// line with small dots. The list's lines are read once, as rows arrive, and
// their world pixels once per zoom level, so a history of 100,000 lines costs
// a pass over plain numbers per drawing; only what falls in the view is drawn.
#include <QColor>
#include <cstdint>
#include <string_view>
#include <vector>

class HistoryLines;
class QPainter;

class MapTrack {
 public:
  static constexpr QRgb kColour = qRgb(0, 102, 255);
  static constexpr int kLineWidth = 2;
  static constexpr int kDotRadius = 3;

  // The colour of its tracker; kColour until set.
  void SetColour(QRgb colour) { colour_ = colour; }
  QRgb Colour() const { return colour_; }

  // Keeping step with the list: count lines of lines from first inserted
  // before row, rows removed from row on, one replaced, or all gone. A line
  // without a position keeps its row.
  void Insert(int row, const HistoryLines& lines, size_t first, size_t count);
  void Remove(int row, int count);
  void Replace(int row, std::string_view line);
  void Clear();
  int Rows() const { return static_cast<int>(positions_.size()); }

  // Draws the track where it crosses the 768 x 768 view whose top-left corner
  // is world pixel (originX, originY) at level L; nothing else is touched. A
  // step between two points goes the short way round the world, so a track
  // over the 180th meridian is no line across the whole map.
  void Paint(QPainter& canvas, int32_t originX, int32_t originY, int32_t level);

 private:
  // A line without a position has NaN degrees: a history of a million lines
  // keeps a million of these.
  struct Position {
    double lat = 0, lon = 0;
    bool Known() const { return lat == lat; }
  };
  struct Pixel {
    int32_t x = 0, y = 0;
    bool operator==(const Pixel&) const = default;
  };
  struct View;

  static Position Read(std::string_view line);
  void UpdatePixels(int32_t level);
  void Invalidate(int fromRow);
  void DrawStep(QPainter& canvas, Pixel from, Pixel to, int64_t world, const View& view) const;
  void DrawDot(QPainter& canvas, Pixel at, int64_t world, const View& view) const;

  std::vector<Position> positions_;
  std::vector<Pixel> pixels_;  // of the first pixelsDone_ positions at pixelLevel_
  size_t pixelsDone_ = 0;
  int32_t pixelLevel_ = 0;
  QRgb colour_ = kColour;
};
