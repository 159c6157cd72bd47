#pragma once
// The track drawn for one view: a transparent picture of the view's size in
// device pixels holding the line and a dot on each point, in one colour and
// without smoothing, so the order of line and dots does not matter.
//
// Only the blocks of the track that reach into the view are visited. Their
// simplified line is laid into the picture's memory as one polyline without
// caps or joins: a square brush of the line's width along each step, every
// pixel of the line's centre brushed once however often the track passes it
// (the painter's stroker spends its time on the path of every step: 60 ms for
// 100,000 steps of 2 pixels, where this takes about one). The dots are copies
// of one dot the painter draws once. On a screen of two device pixels to a
// pixel the track is taken from the next level down, whose pixels are the
// device's: line and dots are then as sharp as the screen.
//
// GUI-free (QImage and QPainter on an image work on any thread); one layer
// belongs to one view and its owner's thread.
#include <QColor>
#include <QImage>
#include <QRect>
#include <cstdlib>
#include <cstdint>
#include <vector>

class TrackLevel;
class TrackModel;

struct TrackFrame {
  int32_t level = 1;      // the view's level
  double originX = 0;     // the view's top-left corner in world pixels of that level
  double originY = 0;
  int width = 0;          // the view's size in its own (logical) pixels
  int height = 0;
  double devicePixelRatio = 1;
};

class TrackLayer {
 public:
  static constexpr QRgb kColour = qRgb(0, 102, 255);
  static constexpr int kLineWidth = 2;
  static constexpr int kDotRadius = 3;

  // The picture of the track in the frame: width x height times the ratio,
  // the ratio set on the picture. Valid until the next call. A frame moved by
  // whole device pixels from the last one, or a track that only grew since,
  // costs what came into view or what was added; anything else draws anew.
  const QImage& Render(TrackModel& track, const TrackFrame& frame);
  // Draws anew at the next Render.
  void Invalidate() { valid_ = false; }
  // The colour of the line and dots (its tracker's); kColour until set.
  void SetColour(QRgb colour) {
    if (colour != colour_) valid_ = false;
    colour_ = colour;
  }
  QRgb Colour() const { return colour_; }
  // Walks every step, also those the dots at their ends cover wholly; the
  // picture is the same, only slower. For holding the two against each other.
  void SetWalkEveryStep(bool walk) {
    walkEveryStep_ = walk;
    valid_ = false;
  }
  const QImage& Image() const { return image_; }
  // What Render drew on, in device pixels; empty when it drew nothing.
  QRect Drawn() const { return drawn_; }
  // What the last Render changed, in device pixels: all of the picture when it
  // drew anew or moved, what was added when the track only grew; empty when nothing.
  QRect Changed() const { return changed_; }

 private:
  struct DeviceMapping;
  class Raster;
  struct Stamp {
    int radius = -1;
    std::vector<std::pair<int, int>> spans;  // per row from -radius: first and last column offset
    // For a step of (dx, dy) within the radius each way: true when the dots at
    // its two ends cover every pixel the line would lay, so it need not be walked.
    std::vector<uint8_t> covered;
    bool Covers(int dx, int dy) const {
      return std::abs(dx) <= radius && std::abs(dy) <= radius &&
             covered[static_cast<size_t>((dy + radius) * (2 * radius + 1) + dx + radius)];
    }
  };
  static DeviceMapping MappingFor(const TrackFrame& frame, double ratio);
  void PrepareImage(const TrackFrame& frame);
  void MakeStamp(int radius, double penWidth);
  // Moves what the picture shows by (sx, sy) device pixels; what comes into view is empty.
  void Shift(int sx, int sy);
  // Draws every block that reaches into the region (device pixels).
  void RenderRegion(const TrackLevel& level, const DeviceMapping& m, const QRect& region);
  // Draws the points of rows from row on and the step to each.
  void RenderRowsFrom(const TrackLevel& level, const DeviceMapping& m, size_t row);
  void Note(const Raster& raster);

  QImage image_;
  QRect drawn_;
  QRect changed_;
  Stamp stamp_;
  double stampRatio_ = 0;
  int brush_ = 1;
  bool walkEveryStep_ = false;
  QRgb colour_ = kColour;
  // What the picture shows: the model, the level its pixels came from, the
  // device pixel of its corner, and how much of the model.
  bool valid_ = false;
  const TrackModel* model_ = nullptr;
  uint64_t structure_ = 0;
  size_t rowsTaken_ = 0;
  int32_t trackLevel_ = 0;
  double shownX_ = 0, shownY_ = 0;
  std::vector<uint8_t> marks_;  // one byte per device pixel: the line's centre or a dot's has been there
};
