#pragma once
// The positions of the history list, in order, drawn on the map's overlay as a
// line with small dots. The list's lines are read once, as rows arrive, into
// the track model, which keeps each zoom level's pixels thinned to what the
// view can show; a drawing visits only the part of the track in the view.
// The large map window draws the same model.
#include <QColor>
#include <cstdint>
#include <string_view>

#include "map/TrackLayer.h"
#include "map/TrackModel.h"

class HistoryLines;
class QPainter;

class MapTrack {
 public:
  static constexpr QRgb kColour = TrackLayer::kColour;
  static constexpr int kLineWidth = TrackLayer::kLineWidth;
  static constexpr int kDotRadius = TrackLayer::kDotRadius;

  // The colour of its tracker; kColour until set.
  void SetColour(QRgb colour) { layer_.SetColour(colour); }
  QRgb Colour() const { return layer_.Colour(); }

  // Keeping step with the list: count lines of lines from first inserted
  // before row, rows removed from row on, one replaced, or all gone. A line
  // without a position keeps its row.
  void Insert(int row, const HistoryLines& lines, size_t first, size_t count);
  void Remove(int row, int count);
  void Replace(int row, std::string_view line);
  void Clear();
  int Rows() const { return static_cast<int>(model_.Rows()); }

  // Draws the track where it crosses the 768 x 768 view whose top-left corner
  // is world pixel (originX, originY) at level L; nothing else is touched. A
  // step between two points goes the short way round the world, so a track
  // over the 180th meridian is no line across the whole map.
  void Paint(QPainter& canvas, int32_t originX, int32_t originY, int32_t level);

  TrackModel& Model() { return model_; }

 private:
  static std::optional<GeoPoint> Read(std::string_view line);

  TrackModel model_;
  TrackLayer layer_;
};
