#include "ui/MapTrack.h"

#include <QPainter>
#include <algorithm>
#include <string>

#include "history/HistoryLines.h"
#include "history/LinePosition.h"
#include "ui/MapCells.h"

void MapTrack::Insert(int row, const HistoryLines& lines, size_t first, size_t count) {
  row = std::clamp(row, 0, Rows());
  count = first < lines.size() ? std::min(count, lines.size() - first) : 0;
  // A list that grows at its end, as reports arrive, costs the new rows alone.
  if (static_cast<size_t>(row) == model_.Rows()) {
    for (size_t i = 0; i < count; ++i) model_.Append(Read(lines[first + i]));
    return;
  }
  std::vector<std::optional<GeoPoint>> points(count);
  for (size_t i = 0; i < count; ++i) points[i] = Read(lines[first + i]);
  model_.Insert(static_cast<size_t>(row), points);
}

void MapTrack::Remove(int row, int count) {
  if (count <= 0) return;
  model_.Remove(static_cast<size_t>(std::max(row, 0)), static_cast<size_t>(count));
}

void MapTrack::Replace(int row, std::string_view line) {
  if (row < 0) return;
  model_.Replace(static_cast<size_t>(row), Read(line));
}

void MapTrack::Clear() { model_.Clear(); }

std::optional<GeoPoint> MapTrack::Read(std::string_view line) {
  GeoPoint p;
  if (!HistoryLinePosition(std::string(line), p.lat, p.lon)) return std::nullopt;
  return p;
}

void MapTrack::Paint(QPainter& canvas, int32_t originX, int32_t originY, int32_t level) {
  if (model_.Rows() == 0) return;
  TrackFrame frame;
  frame.level = level;
  frame.originX = originX;
  frame.originY = originY;
  frame.width = MapOverlay::kSize;
  frame.height = MapOverlay::kSize;
  const QImage& picture = layer_.Render(model_, frame);
  const QRect drawn = layer_.Drawn();
  if (!drawn.isEmpty()) canvas.drawImage(drawn.topLeft(), picture, drawn);
}
