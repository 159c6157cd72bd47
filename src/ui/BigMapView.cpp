/*
 * Keeps a map centre in world pixels of the current level and draws the tiles around it, with the
 * track, the marker, an arrow to a report out of view and the source's credit on top. A move, zoom
 * or resize changes the centre or level, brings the centre back into range with Clamp and ends in
 * ViewChanged, which gives the loader its list of wanted tiles, trims the cache, refreshes the
 * status text and schedules a repaint. Tiles come back through OnTileLoaded into cache_, and
 * paintEvent draws from that cache without asking for anything. World pixels belong to one level,
 * so level_ and the centre must change together. CurrentFrame turns them into device pixels, and
 * the code that requests, paints and reads the pointer shares it.
 */
#include "ui/BigMapView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "common/Cp1251.h"
#include "coords/PositionText.h"
#include "map/TileDecoder.h"
#include "map/TileFetch.h"
#include "map/TileGeometry.h"
#include "map/TileRequest.h"
#include "map/TileSourceLine.h"
#include "ui/MapMarker.h"

namespace {

constexpr int kWheelNotch = 120;  // eighths of a degree
// Shows above and below the map, where the view reaches past the north or south end of the world.
const QColor kOutsideWorld(224, 224, 224);
const QColor kNoPicture(200, 200, 200);
constexpr char kBackgroundPath[] = "fon.jpg";
constexpr int kArrowInset = 22;
constexpr int kArrowSize = 16;

// Stretches a picture to a square of side device pixels, so paintEvent can copy it instead of
// scaling it at each paint. A null picture is returned as it is; callers and paintEvent recognise
// a missing picture by that.
QImage Fitted(const QImage& picture, int side) {
  if (picture.isNull()) return picture;
  const QImage fitted = picture.size() == QSize(side, side)
                            ? picture
                            : picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return fitted.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

BigMapView::BigMapView(QWidget* parent, int connections, const HttpClient* connectionsOf)
    : QWidget(parent), loader_(new TileLoader(connections, this, connectionsOf)) {
  setObjectName(QStringLiteral("BigMapView"));
  // Moves must arrive with no button held too, since mouseMoveEvent also reports the position
  // under the pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Qt does not clear the widget before painting, so paintEvent has to cover the whole dirty area
  // itself; its first fillRect does that.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(160, 120);
  setCursor(Qt::OpenHandCursor);
  connect(loader_, &TileLoader::TileLoaded, this, &BigMapView::OnTileLoaded);
  connect(loader_, &TileLoader::AttributionChanged, this, [this](const QString& text) {
    attribution_ = text;
    update();
  });
  connect(loader_, &TileLoader::TrafficAdded, this, &BigMapView::TrafficAdded);
  // The signals are connected above first, so whatever the loader reports during this call is
  // received. The widget is not on the screen yet, so ViewChanged, reached from here and from
  // ShowAt, hands the loader an empty list.
  ApplyLoaderSettings();
  ShowAt(std::nullopt, level_);
}

BigMapView::~BigMapView() = default;

// The position is kept in opened_ as the last resort of RecentreOnReport. LevelChanged goes out
// even when the level is the same as before, unlike in ZoomAt.
void BigMapView::ShowAt(std::optional<GeoPoint> position, int level) {
  level_ = std::clamp(level, kMinLevel, kMaxLevel);
  // Empty coordinate fields read as 0.000000, and a build shows that point.
  opened_ = position.value_or(GeoPoint{0, 0});
  LatLonToWorld(level_, opened_->lat, opened_->lon, centreX_, centreY_);
  Clamp();
  ViewChanged();
  emit LevelChanged(level_);
}

GeoPoint BigMapView::Centre() const {
  GeoPoint at;
  WorldToLatLon(level_, centreX_, centreY_, at.lat, at.lon);
  return at;
}

// With the anchor in the middle of the widget its offset from the centre is zero, so the centre is
// merely scaled to the new level.
void BigMapView::SetLevel(int level) { ZoomAt(level, QPointF(width() / 2.0, height() / 2.0)); }

// Equal settings are not filtered out: each call empties the cache, and the tiles in view are
// asked for again.
void BigMapView::SetTileSettings(const TileSettings& settings) {
  tiles_ = settings;
  ApplyLoaderSettings();
}

// Runs for new settings and when the screen's pixel ratio changes, since both alter the size and
// content of the pictures. The loader gets its settings before ViewChanged at the end, because
// CurrentFrame takes the source's tile size from the loader and the new requests must go out under
// the new settings.
void BigMapView::ApplyLoaderSettings() {
  const double ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1;
  loaderRatio_ = ratio;
  const TileSourceEntry entry = ParseTileSourceLine(ShownSourceLine(tiles_));
  const bool large = entry.kind != TileSourceKind::kLegacyPrefix && entry.tileSize >= kLargeTileSize;
  // A source with large tiles keeps their full side on screens of a ratio below 2; otherwise the
  // side is that of a standard tile in device pixels, rounded to a whole number.
  pictureSide_ = large && ratio < 2 ? kLargeTileSize : static_cast<int>(std::lround(kStandardTileSize * ratio));
  TileLoaderSettings settings;
  settings.tiles = tiles_;
  settings.devicePixelRatio = ratio;
  settings.pictureSide = pictureSide_;
  loader_->SetSettings(settings);
  // The kept pictures were fetched and sized for the former settings. With the note gone as well,
  // the first note under the new settings can take its place.
  cache_.clear();
  note_.clear();
  // The installation's pictures, by the layer's rules as the 3 x 3 view decodes them.
  QImage picture;
  // The placeholder stands for a tile that failed, the background for one that has not arrived. If
  // a file cannot be decoded its picture stays null, and paintEvent fills the square with
  // kNoPicture.
  placeholder_ = DecodeJpegFile(kPlaceholderTilePath, picture) ? Fitted(picture, pictureSide_) : QImage();
  background_ = DecodeTileFile(tiles_, kBackgroundPath, picture) ? Fitted(picture, pictureSide_) : QImage();
  ViewChanged();
}

void BigMapView::SetMarker(std::optional<GeoPoint> at, MarkerKind kind) {
  marker_ = at;
  markerKind_ = kind;
  update();
}

void BigMapView::SetTrack(TrackModel* track) {
  track_ = track;
  // The layer's picture was drawn from the former model and must not be carried over to the new
  // one.
  layer_.Invalidate();
  update();
}

void BigMapView::SetTrackColour(QRgb colour) {
  layer_.SetColour(colour);
  update();
}

void BigMapView::TrackChanged() {
  // Set to the whole view first, so that TrackRepaint is right when the early return below asks
  // for a full repaint.
  trackRepaint_ = rect();
  if (!track_ || !isVisible()) {
    update();
    return;
  }
  // The picture of the track brought up to date now: a report added to it
  // repaints the few pixels of its step, not the whole map.
  const Frame f = CurrentFrame();
  layer_.Render(*track_, TrackFrame{level_, f.originX / f.ratio, f.originY / f.ratio, width(), height(), f.ratio});
  const QRect changed = layer_.Changed();
  // From device pixels to widget pixels, rounded outwards and widened by one for soft edges. At
  // ratio 2 a change at x 5 of width 3 covers 2.5 to 4, aligns to 2 to 4 and grows to 1 to 5.
  trackRepaint_ =
      QRectF(changed.x() / f.ratio, changed.y() / f.ratio, changed.width() / f.ratio, changed.height() / f.ratio)
          .toAlignedRect()
          .adjusted(-1, -1, 1, 1)
          .intersected(rect());
  if (!trackRepaint_.isEmpty()) update(trackRepaint_);
}

// Needs no repaint: the notation is used when the next mouse move writes the pointer's position.
void BigMapView::SetNotation(int notation) { notation_ = notation; }

void BigMapView::FollowReport(GeoPoint at, MarkerKind kind) {
  SetMarker(at, kind);
  lastReport_ = at;
  // Before the first user move lastUserMove_ is invalid and the map follows. A move 59.9 seconds
  // ago holds the map still; at exactly 60 seconds it follows again.
  const bool movedLately = lastUserMove_.isValid() && lastUserMove_.msecsTo(Now()) < kFollowPause.count() * 1000;
  if (movedLately) {
    reportAway_ = !InView(at);
    UpdateStatus();
    update();
    return;
  }
  reportAway_ = false;
  CentreOn(at);
}

// This does not go through UserMoved, so it neither starts nor ends the pause that FollowReport
// observes.
void BigMapView::RecentreOnReport() {
  reportAway_ = false;
  if (lastReport_) {
    CentreOn(*lastReport_);
  } else if (marker_) {
    CentreOn(*marker_);
  } else if (opened_) {
    CentreOn(*opened_);
  }
}

// Checks the view again because reportAway_ is only brought up to date at certain points.
// DrawReportArrow dereferences lastReport_ without a test and relies on this having returned true.
bool BigMapView::ReportArrowShown() const { return reportAway_ && lastReport_ && !InView(*lastReport_); }

void BigMapView::CentreOn(GeoPoint at) {
  LatLonToWorld(level_, at.lat, at.lon, centreX_, centreY_);
  Clamp();
  ViewChanged();
}

// Must run after each change of the centre, with level_ already set. In a world 1000 pixels wide,
// x -30 becomes 970 and 1030 becomes 30; floor keeps the result from going negative. Vertically
// the centre itself may reach the edge, so up to half the view can lie outside the world.
void BigMapView::Clamp() {
  const double world = WorldSize(level_);
  // East and west the world repeats; north and south it ends.
  centreX_ -= std::floor(centreX_ / world) * world;
  centreY_ = std::clamp(centreY_, 0.0, world);
}

BigMapView::Frame BigMapView::CurrentFrame() const {
  Frame f;
  f.ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1;
  f.grid = GridFor(level_, loader_->SourceTileSize(), f.ratio);
  f.side = f.grid.size * f.ratio;
  // The corner falls on a device pixel, so tiles are copied, never resampled.
  f.originX = std::llround((centreX_ - width() / 2.0) * f.ratio);
  f.originY = std::llround((centreY_ - height() / 2.0) * f.ratio);
  // Taken back from the rounded corner rather than from the centre, so tile choice and pointer
  // positions match what is painted. At ratio 1.5 with centre x 1000.3 and width 301, the corner
  // 849.8 is 1274.7 device pixels, rounds to 1275 and gives a left edge of 850.
  f.view = ViewRect{f.originX / f.ratio, f.originY / f.ratio, width(), height()};
  return f;
}

// Both edges are rounded on their own and the size is their difference, so neighbours share an
// edge with no gap or overlap. With a side of 281.6, column 0 runs from 0 to 282 and column 1 from
// 282 to 563, one pixel narrower.
QRect BigMapView::TileRect(const Frame& f, int64_t column, int32_t row) const {
  const int64_t x0 = std::llround(static_cast<double>(column) * f.side) - f.originX;
  const int64_t x1 = std::llround(static_cast<double>(column + 1) * f.side) - f.originX;
  const int64_t y0 = std::llround(static_cast<double>(row) * f.side) - f.originY;
  const int64_t y1 = std::llround(static_cast<double>(row + 1) * f.side) - f.originY;
  return QRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
}

std::vector<GridTile> BigMapView::VisibleTiles() const {
  const Frame f = CurrentFrame();
  return DistinctTiles(TilesForView(f.grid, level_, f.view), true);
}

bool BigMapView::Settled() const {
  if (loader_->Pending() > 0) return false;
  for (const GridTile& tile : VisibleTiles()) {
    const auto it = cache_.find(tile);
    if (it == cache_.end() || !it->second.done) return false;
  }
  return true;
}

void BigMapView::ViewChanged() {
  const Frame f = CurrentFrame();
  const std::vector<PlacedTile> placed = TilesForView(f.grid, level_, f.view);
  // Cached tiles in view or in its margin get the new stamp; an older stamp marks a tile that may
  // be dropped below, and tells how long ago it was last near.
  ++stamp_;
  for (const PlacedTile& p : placed) {
    if (auto it = cache_.find(p.tile); it != cache_.end()) it->second.used = stamp_;
  }
  const QDateTime now = Now();
  // Built anew each time as the full list of tiles still to fetch, not as additions to the last
  // one. A failed tile stays in the cache while it is asked for again, so its placeholder remains
  // on the screen.
  std::vector<GridTile> wanted;
  for (const GridTile& tile : DistinctTiles(placed, true)) {
    const auto it = cache_.find(tile);
    const bool retry =
        it != cache_.end() && it->second.failed && it->second.done && it->second.at.secsTo(now) >= kRetryAfter.count();
    if (it == cache_.end() || retry) wanted.push_back(tile);
  }
  // A window not on the screen shows nothing and asks for nothing.
  loader_->Want(isVisible() ? wanted : std::vector<GridTile>());
  // The oldest pictures out of view go first once more are kept than the view and its margin need.
  const size_t keep = DistinctTiles(placed, false).size() + kSpareTiles;
  // With 30 tiles placed and 64 spare, 94 are kept; a cache of 100 loses up to its 6 longest
  // unused. Tiles with the current stamp are never candidates, and collecting the others first
  // avoids erasing from the map while walking it.
  if (cache_.size() > keep) {
    std::vector<std::pair<uint64_t, GridTile>> old;
    for (const auto& [tile, cached] : cache_) {
      if (cached.used != stamp_) old.emplace_back(cached.used, tile);
    }
    std::sort(old.begin(), old.end());
    for (size_t i = 0; i < old.size() && cache_.size() > keep; ++i) cache_.erase(old[i].second);
  }
  // Once the report has been in view the arrow is done with: moving away from it again does not
  // bring the arrow back until another report arrives.
  if (reportAway_ && lastReport_ && InView(*lastReport_)) reportAway_ = false;
  UpdateStatus();
  update();
}

void BigMapView::OnTileLoaded(const LoadedTile& tile) {
  // Makes a new entry or overwrites an earlier one, such as a provisional picture or a failure
  // that was retried.
  Cached& c = cache_[tile.tile];
  c.picture = tile.picture;
  c.done = !tile.provisional;
  c.failed = tile.picture.isNull();
  c.counted = tile.counted && c.failed;
  c.why = tile.why;
  c.order = ++arrivals_;
  c.at = Now();
  // Counts as near the view until the next ViewChanged, which stamps it again or leaves it to age.
  c.used = stamp_;
  if (note_.empty() && !tile.note.empty()) note_ = tile.note;
  // Only the tile's own squares are drawn again.
  const Frame f = CurrentFrame();
  // The loop does not stop at the first match: where the world repeats in a wide view, the same
  // tile occupies several squares.
  for (const PlacedTile& p : TilesForView(f.grid, level_, f.view)) {
    if (!(p.tile == tile.tile) || !p.visible) continue;
    const QRect device = TileRect(f, p.column, p.tile.y);
    update(QRectF(device.x() / f.ratio, device.y() / f.ratio, device.width() / f.ratio, device.height() / f.ratio)
               .toAlignedRect());
  }
  UpdateStatus();
}

// One text is chosen by urgency: a report out of view, then failed tiles, then the source's note.
// It runs after each tile and each move, so the signal is sent only when the text differs.
void BigMapView::UpdateStatus() {
  QString text;
  if (ReportArrowShown()) {
    text = tr("Новое сообщение трекера: точка за краем карты, Home — перейти к ней.");
  } else {
    const std::vector<GridTile> visible = VisibleTiles();
    int failed = 0;
    const Cached* first = nullptr;
    for (const GridTile& tile : visible) {
      const auto it = cache_.find(tile);
      if (it == cache_.end() || !it->second.counted) continue;
      ++failed;
      // The visible tiles are not listed by arrival, so the earliest failure is found by its order
      // number; its reason is the one reported.
      if (!first || it->second.order < first->order) first = &it->second;
    }
    if (failed > 0) {
      text = FromCp1251(MapFailureText(failed, static_cast<int>(visible.size()), first->why));
    } else if (!note_.empty()) {
      text = FromCp1251(note_);
    }
  }
  if (text == status_) return;
  status_ = text;
  emit StatusChanged(status_);
}

QPointF BigMapView::WidgetPoint(GeoPoint at) const {
  double x = 0, y = 0;
  LatLonToWorld(level_, at.lat, at.lon, x, y);
  const double world = WorldSize(level_);
  // The copy of the world nearest the centre.
  x -= std::round((x - centreX_) / world) * world;
  return {x - centreX_ + width() / 2.0, y - centreY_ + height() / 2.0};
}

bool BigMapView::InView(GeoPoint at) const { return QRectF(rect()).contains(WidgetPoint(at)); }

void BigMapView::MoveBy(double dx, double dy) {
  centreX_ += dx;
  centreY_ += dy;
  Clamp();
  ViewChanged();
}

// Starts the pause during which FollowReport leaves the map where it is. Moves made by the
// program, such as CentreOn, do not pass through here.
void BigMapView::UserMoved() {
  lastUserMove_ = Now();
  emit UserPanned();
}

// Finds the world point under the anchor, scales it by a power of two and sets the centre so that
// the point lands under the anchor again. From level 10 to 11, with width 800, anchor x 600 and
// centre 1000, the point 1200 becomes 2400 and the centre 2200, again 200 pixels to its left. At
// the end of the range nothing changes and no signal is sent.
void BigMapView::ZoomAt(int newLevel, QPointF anchor) {
  newLevel = std::clamp(newLevel, kMinLevel, kMaxLevel);
  if (newLevel == level_) return;
  const double scale = std::ldexp(1.0, newLevel - level_);
  const double ax = centreX_ + anchor.x() - width() / 2.0, ay = centreY_ + anchor.y() - height() / 2.0;
  centreX_ = ax * scale - (anchor.x() - width() / 2.0);
  centreY_ = ay * scale - (anchor.y() - height() / 2.0);
  // Before Clamp, which measures the world at level_.
  level_ = newLevel;
  Clamp();
  ViewChanged();
  emit LevelChanged(level_);
}

void BigMapView::resizeEvent(QResizeEvent*) { ViewChanged(); }

// While the widget was hidden no tiles were asked for, so the wanted list is worked out again when
// it appears.
void BigMapView::showEvent(QShowEvent*) { ViewChanged(); }

void BigMapView::hideEvent(QHideEvent*) { ViewChanged(); }

void BigMapView::paintEvent(QPaintEvent* event) {
  if (devicePixelRatioF() != loaderRatio_ && !ratioChangeQueued_) {
    // The window went to a screen of another ratio: its tiles are of another size there.
    ratioChangeQueued_ = true;
    // Put off until this paint is over, because it empties the cache and replaces the pictures
    // being drawn here. The flag keeps further paints from queueing it again.
    QTimer::singleShot(0, this, [this] {
      ratioChangeQueued_ = false;
      ApplyLoaderSettings();
    });
  }
  QPainter painter(this);
  const Frame f = CurrentFrame();
  const QRect dirty = event->rect();
  const QRect device =
      QRectF(dirty.x() * f.ratio, dirty.y() * f.ratio, dirty.width() * f.ratio, dirty.height() * f.ratio)
          .toAlignedRect();
  painter.save();
  // From here to restore one painter unit is one device pixel, so a picture of the right size is
  // copied pixel for pixel. The track, marker, arrow and credit are then placed in widget pixels.
  painter.scale(1 / f.ratio, 1 / f.ratio);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.fillRect(device, kOutsideWorld);
  for (const PlacedTile& p : TilesForView(f.grid, level_, f.view)) {
    if (!p.visible) continue;
    const QRect r = TileRect(f, p.column, p.tile.y);
    if (!r.intersects(device)) continue;
    const auto it = cache_.find(p.tile);
    const QImage* picture = nullptr;
    if (it != cache_.end()) picture = it->second.failed ? &placeholder_ : &it->second.picture;
    if (!picture) picture = &background_;
    if (picture->isNull()) {
      painter.fillRect(r, kNoPicture);
    } else if (picture->size() == r.size()) {
      painter.drawImage(r.topLeft(), *picture);
    } else {
      painter.drawImage(r, *picture);
    }
  }
  painter.restore();

  if (track_ && track_->Rows() > 0) {
    const TrackFrame frame{level_, f.originX / f.ratio, f.originY / f.ratio, width(), height(), f.ratio};
    const QImage& picture = layer_.Render(*track_, frame);
    const QRect part = layer_.Drawn().intersected(device);
    if (!part.isEmpty()) painter.drawImage(QPointF(part.x() / f.ratio, part.y() / f.ratio), picture, part);
  }
  if (marker_) {
    const QPointF at = WidgetPoint(*marker_);
    const double world = WorldSize(level_);
    // Where the world repeats in the view, so does the marker.
    const double reach = kMarkerRadius + 5;
    // The whole numbers k for which the marker, shifted by k worlds, still touches the widget.
    // With x 100, a world of 512, width 1200 and a reach of 15, k runs from 0 to 2 and markers
    // appear at 100, 612 and 1124.
    const int64_t first = static_cast<int64_t>(std::ceil((-reach - at.x()) / world));
    const int64_t last = static_cast<int64_t>(std::floor((width() + reach - at.x()) / world));
    for (int64_t k = first; k <= last; ++k) {
      DrawMarker(static_cast<int>(std::floor(at.x() + static_cast<double>(k) * world)),
                 static_cast<int>(std::floor(at.y())), kMarkerRadius, painter, markerKind_);
    }
  }
  if (ReportArrowShown()) DrawReportArrow(painter);
  DrawAttribution(painter);
}

void BigMapView::DrawReportArrow(QPainter& painter) const {
  const QPointF centre(width() / 2.0, height() / 2.0);
  const QPointF to = WidgetPoint(*lastReport_) - centre;
  const double length = std::hypot(to.x(), to.y());
  // Too near the centre to have a direction, and a length of zero would divide by zero below.
  if (length < 1) return;
  const QPointF d(to.x() / length, to.y() / length);
  // Where the way from the centre to the report leaves the view, a little inside it.
  const double halfW = width() / 2.0 - kArrowInset, halfH = height() / 2.0 - kArrowInset;
  // The nearer border limits the way; 1e9 stands for no limit along an axis the direction does not
  // move on. In an 800 x 600 view the half sizes are 378 and 278; for the direction (0.6, 0.8) the
  // limits are 630 and 347.5, so the tip lies 208.5 right of and 278 below the centre.
  const double t = std::min(d.x() != 0 ? halfW / std::abs(d.x()) : 1e9, d.y() != 0 ? halfH / std::abs(d.y()) : 1e9);
  const QPointF tip = centre + d * t;
  const QPointF side(-d.y(), d.x());
  QPainterPath arrow;
  arrow.moveTo(tip);
  arrow.lineTo(tip - d * kArrowSize * 1.6 + side * kArrowSize * 0.7);
  arrow.lineTo(tip - d * kArrowSize * 1.6 - side * kArrowSize * 0.7);
  arrow.closeSubpath();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(Qt::white, 2));
  painter.setBrush(QColor(255, 0, 0));
  painter.drawPath(arrow);
  painter.restore();
}

void BigMapView::DrawAttribution(QPainter& painter) const {
  if (attribution_.isEmpty()) return;
  painter.save();
  QFont font = painter.font();
  // A font sized in pixels reports a point size of -1, which the lower bound of 7 also covers.
  font.setPointSizeF(std::max(7.0, font.pointSizeF() - 1));
  painter.setFont(font);
  const QFontMetrics metrics(font);
  const QRect text = metrics.boundingRect(attribution_).adjusted(-4, -2, 4, 2);
  // Only the size of the measured text is used; the box itself sits in the bottom right corner.
  const QRect box(width() - text.width(), height() - text.height(), text.width(), text.height());
  painter.fillRect(box, QColor(255, 255, 255, 190));
  painter.setPen(QColor(40, 40, 40));
  painter.drawText(box, Qt::AlignCenter, attribution_);
  painter.restore();
}

void BigMapView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  dragMoved_ = false;
  dragFrom_ = event->position();
  setCursor(Qt::ClosedHandCursor);
}

void BigMapView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  if (dragging_) {
    const QPointF delta = at - dragFrom_;
    // Each move is measured from the one before, so the map follows the pointer step by step.
    dragFrom_ = at;
    if (delta.x() != 0 || delta.y() != 0) {
      dragMoved_ = true;
      // Negated: pulling the map to the right moves its centre to the left.
      MoveBy(-delta.x(), -delta.y());
    }
  }
  // Taken after the move above, so the position written is that of the map as it now lies.
  const Frame f = CurrentFrame();
  const double world = WorldSize(level_);
  const double wx = std::floor(f.view.left + at.x()), wy = std::floor(f.view.top + at.y());
  if (wy < 0 || wy >= world) {
    emit PointerText(QString());
    return;
  }
  double lat = 0, lon = 0;
  // The column is wrapped into the world first: in a world 1000 wide, -30 is read as 970. The row
  // was checked above, since the world does not repeat vertically.
  PixelToLatLon(level_, static_cast<int32_t>(wx - std::floor(wx / world) * world), static_cast<int32_t>(wy), lat, lon);
  emit PointerText(FromCp1251(PositionText(lat, lon, notation_)));
}

void BigMapView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  setCursor(Qt::OpenHandCursor);
  // A plain click without movement does not hold back the next report.
  if (dragMoved_) UserMoved();
}

// Qt sends this instead of a second press, so dragging_ stays false and the release that follows
// is ignored.
void BigMapView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const Frame f = CurrentFrame();
  const double world = WorldSize(level_);
  const double wx = std::floor(f.view.left + event->position().x()),
               wy = std::floor(f.view.top + event->position().y());
  if (wy < 0 || wy >= world) return;
  double lat = 0, lon = 0;
  PixelToLatLon(level_, static_cast<int32_t>(wx - std::floor(wx / world) * world), static_cast<int32_t>(wy), lat, lon);
  emit PositionChosen(lat, lon);
}

void BigMapView::wheelEvent(QWheelEvent* event) {
  // Fine wheels and touchpads send parts of a notch, which add up here: three events of 50 make
  // 150, one level with 30 left over. A single event of 240 gives two levels.
  wheelRest_ += event->angleDelta().y();
  int steps = 0;
  while (wheelRest_ >= kWheelNotch) {
    wheelRest_ -= kWheelNotch;
    ++steps;
  }
  while (wheelRest_ <= -kWheelNotch) {
    wheelRest_ += kWheelNotch;
    --steps;
  }
  if (steps == 0) return;
  ZoomAt(level_ + steps, event->position());
  UserMoved();
}

void BigMapView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
      MoveBy(-kKeyStep, 0);
      UserMoved();
      return;
    case Qt::Key_Right:
      MoveBy(kKeyStep, 0);
      UserMoved();
      return;
    case Qt::Key_Up:
      MoveBy(0, -kKeyStep);
      UserMoved();
      return;
    case Qt::Key_Down:
      MoveBy(0, kKeyStep);
      UserMoved();
      return;
    case Qt::Key_Plus:
    // The plus sign shares its key with the equals sign on many keyboards, so zooming in works
    // without Shift.
    case Qt::Key_Equal:
      SetLevel(level_ + 1);
      return;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      SetLevel(level_ - 1);
      return;
    case Qt::Key_Home:
      RecentreOnReport();
      return;
    default:
      // Keys not used here go to the base class, which lets the parent widget have them.
      QWidget::keyPressEvent(event);
  }
}

void BigMapView::leaveEvent(QEvent*) { emit PointerText(QString()); }
