#pragma once
// The map of the large window: the shown layer's tiles filling the widget at
// any size, the track, the marker, the source's credit, and a mouse and keys
// to move about: drag to pan, the wheel zooms round the pointer, arrows pan,
// + and - zoom, Home goes back to the last report.
//
// Tiles come from a TileLoader of the view's own (its threads; two
// connections of its own, or those it shares with the program's client);
// decoded pictures are kept for the tiles in view, the margin round it and the
// most recent others, so dragging back and forth asks for nothing again. A
// tile that arrives repaints its own square alone. Everything is drawn at the
// screen's device pixel ratio: tiles at their device size (the sharper ones
// where the source has them, others scaled smoothly once, on the loader's
// thread), track and marker as vectors.
//
// It takes plain values and the track model; it never sees the main window.
#include <QDateTime>
#include <QImage>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "map/MapInputs.h"
#include "map/TileCellFailure.h"
#include "map/TileLoader.h"
#include "map/TrackLayer.h"
#include "map/TrackModel.h"
#include "map/ViewportTiles.h"

class BigMapView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinLevel = 1;
  static constexpr int kMaxLevel = 20;
  static constexpr int kKeyStep = 128;  // pixels an arrow key moves the map
  // A report recentres the map unless the user moved it this recently.
  static constexpr std::chrono::seconds kFollowPause{60};
  // A tile that could not be had is asked for again after this, if still in view.
  static constexpr std::chrono::seconds kRetryAfter{60};
  // Decoded tiles kept beyond those in view and round it.
  static constexpr size_t kSpareTiles = 64;

  // connectionsOf: the program's HTTP client, whose connections the loader
  // shares (TileLoader); none: connections of the view's own.
  explicit BigMapView(QWidget* parent = nullptr, int connections = TileLoader::kMaxConnections,
                      const HttpClient* connectionsOf = nullptr);
  ~BigMapView() override;

  // Centres the map on a position at a level (clamped to 1..20); without a
  // position, on the one a map build of empty coordinate fields shows.
  void ShowAt(std::optional<GeoPoint> position, int level);
  void SetLevel(int level);  // round the centre
  int Level() const { return level_; }
  GeoPoint Centre() const;
  // The layer, its list lines and the tile settings, as the 3 x 3 view reads them.
  void SetTileSettings(const TileSettings& settings);
  // The marker of the shown point; nothing hides it.
  void SetMarker(std::optional<GeoPoint> at, MarkerKind kind = MarkerKind::kNormal);
  // The track drawn under the marker; not owned, nullptr for none. The owner
  // calls TrackChanged after each change of the model.
  void SetTrack(TrackModel* track);
  // The colour of the track's line and dots.
  void SetTrackColour(QRgb colour);
  void TrackChanged();
  // What the last TrackChanged asked to repaint, in the view's pixels: the
  // step a new report added, or all of the view.
  QRect TrackRepaint() const { return trackRepaint_; }
  // How the pointer's position is written: 1, 2 or 3 as the settings store it.
  void SetNotation(int notation);

  // A new tracker report: the marker moves to it, and the map with it unless
  // the user moved the map in the last kFollowPause; then an arrow on the
  // edge points to the report while it is out of view.
  void FollowReport(GeoPoint at, MarkerKind kind);
  // Back to the last report (or the marker, or where the view was opened).
  void RecentreOnReport();
  bool ReportArrowShown() const;
  void SetClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

  TileLoader& Loader() { return *loader_; }
  // The distinct tiles in view now, nearest the centre first.
  std::vector<GridTile> VisibleTiles() const;
  // Every tile in view has come (its picture or the placeholder) and nothing is on its way.
  bool Settled() const;
  // What the status line says about the map: a report out of view, the tiles
  // without their picture, or a source's note; empty when all is well.
  QString Status() const { return status_; }
  QString Attribution() const { return attribution_; }
  // The world pixel at the view's centre, at its level.
  QPointF CentrePixel() const { return {centreX_, centreY_}; }

 signals:
  // A double click: the position under the pointer, for the main view.
  void PositionChosen(double lat, double lon);
  // The user moved the map (drag, arrow keys, the wheel).
  void UserPanned();
  void LevelChanged(int level);
  // The position under the pointer in the chosen notation; empty when it left the map.
  void PointerText(const QString& text);
  void StatusChanged(const QString& text);
  // Bodies that arrived, for the program's traffic counter.
  void TrafficAdded(qint64 bytes);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct Cached {
    QImage picture;        // device size; null when the tile has none
    bool done = false;     // false while only a provisional picture is in
    bool failed = false;   // shows the placeholder
    bool counted = false;  // counts among the cells without their tile
    CellFailure why;
    uint64_t order = 0;  // when it arrived, for the first failure
    uint64_t used = 0;   // when it was last in view or round it
    QDateTime at;        // when it arrived
  };
  // The view in device pixels: its top-left corner, and the grid of the source.
  struct Frame {
    double ratio = 1;
    int64_t originX = 0, originY = 0;  // device pixels of the view's level
    TileGrid grid;
    double side = 256;  // a tile's side in device pixels
    ViewRect view;      // in pixels of the view's level
  };

  Frame CurrentFrame() const;
  // The device rectangle of a placed tile.
  QRect TileRect(const Frame& frame, int64_t column, int32_t row) const;
  void ApplyLoaderSettings();
  void ViewChanged();  // after any move or resize: ask for tiles, keep what is near
  void UserMoved();
  void MoveBy(double dx, double dy);  // pixels of the view's level
  void CentreOn(GeoPoint at);
  void ZoomAt(int newLevel, QPointF anchor);  // anchor in widget pixels stays on its point
  void Clamp();
  void OnTileLoaded(const LoadedTile& tile);
  void UpdateStatus();
  bool InView(GeoPoint at) const;
  QPointF WidgetPoint(GeoPoint at) const;  // the copy nearest the view's centre
  void DrawReportArrow(QPainter& painter) const;
  void DrawAttribution(QPainter& painter) const;
  QDateTime Now() const { return clock_ ? clock_() : QDateTime::currentDateTimeUtc(); }

  TileLoader* loader_;
  TileSettings tiles_;
  double loaderRatio_ = 0;
  bool ratioChangeQueued_ = false;
  int level_ = 18;
  double centreX_ = 0, centreY_ = 0;  // world pixels of the level
  std::map<GridTile, Cached> cache_;
  uint64_t stamp_ = 0;
  uint64_t arrivals_ = 0;
  QImage placeholder_, background_;  // at the device side of a tile
  int pictureSide_ = 0;
  std::string note_;  // the first note of the settings in use, cp1251

  TrackModel* track_ = nullptr;
  TrackLayer layer_;
  QRect trackRepaint_;
  std::optional<GeoPoint> marker_;
  MarkerKind markerKind_ = MarkerKind::kNormal;
  std::optional<GeoPoint> lastReport_;
  std::optional<GeoPoint> opened_;
  bool reportAway_ = false;
  int notation_ = 1;
  QString attribution_;
  QString status_;

  std::function<QDateTime()> clock_;
  QDateTime lastUserMove_;
  bool dragging_ = false;
  bool dragMoved_ = false;
  QPointF dragFrom_;
  int wheelRest_ = 0;  // eighths of a degree not yet turned into a level
};
