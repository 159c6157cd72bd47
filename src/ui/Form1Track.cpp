// The trackers' tracks in the main window: each drawn on the map's overlay in
// its tracker's colour, kept in step with its history's rows; with several
// trackers each one's marker and name at its last position; and the
// trackers' notifications.
#include <QPainter>
#include <QTimer>

#include "app/Program.h"
#include "history/HistoryModel.h"
#include "history/LinePosition.h"
#include "map/TileGeometry.h"
#include "shell/TrackerListModel.h"
#include "ui/BigMapLink.h"
#include "ui/Form1.h"
#include "ui/MapCells.h"
#include "ui/MapMarker.h"
#include "ui/MapTab.h"
#include "ui/MapTrack.h"
#include "ui/StatusBar.h"

namespace {

QRgb RgbOf(const Tracker& tracker) {
  return qRgb(static_cast<int>((tracker.rgb >> 16) & 0xff), static_cast<int>((tracker.rgb >> 8) & 0xff),
              static_cast<int>(tracker.rgb & 0xff));
}

// The position of the last row that has one; false when none has.
bool LastPosition(const HistoryModel& history, double& lat, double& lon) {
  const HistoryLines& lines = history.Lines();
  for (size_t row = lines.size(); row > 0; --row) {
    if (HistoryLinePosition(std::string(lines[row - 1]), lat, lon)) return true;
  }
  return false;
}

}  // namespace

TForm1::TrackerTrack::TrackerTrack() = default;
TForm1::TrackerTrack::~TrackerTrack() {
  for (const QMetaObject::Connection& connection : rows) QObject::disconnect(connection);
}
TForm1::TrackerTrack::TrackerTrack(TrackerTrack&&) noexcept = default;

void TForm1::SetUpTrack() {
  TrackerState& trackers = program_.tracker();
  connect(&trackers, &TrackerState::Notification, this, [this](const std::string& summary, const std::string& body) {
    if (hooks_.notify) hooks_.notify(summary, body);
  });
  connect(&trackers, &TrackerState::StatusShown, this,
          [this](const std::string& text) { ShowMessage(JournalSource::kFiles, text); });
  // After the tracker state, which makes each tracker's history first.
  TrackerListModel& list = trackers.List();
  connect(&list, &QAbstractItemModel::modelReset, this, &TForm1::SyncTracks);
  connect(&list, &QAbstractItemModel::layoutChanged, this, &TForm1::SyncTracks);
  connect(&list, &QAbstractItemModel::rowsInserted, this, &TForm1::SyncTracks);
  connect(&list, &QAbstractItemModel::rowsRemoved, this, &TForm1::SyncTracks);
  connect(&list, &QAbstractItemModel::rowsMoved, this, &TForm1::SyncTracks);
  connect(&list, &QAbstractItemModel::dataChanged, this, &TForm1::SyncTracks);
  SyncTracks();
}

void TForm1::SyncTracks() {
  TrackerState& trackers = program_.tracker();
  const std::vector<Tracker>& listed = trackers.List().Trackers();
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    const bool kept = std::any_of(listed.begin(), listed.end(), [&](const Tracker& t) {
      return t.id == it->first && trackers.HistoryOf(t.id) == it->second.history;
    });
    it = kept ? std::next(it) : tracks_.erase(it);
  }
  for (const Tracker& tracker : listed) {
    auto it = tracks_.find(tracker.id);
    if (it == tracks_.end()) {
      HistoryModel* history = trackers.HistoryOf(tracker.id);
      if (!history) continue;
      TrackerTrack drawn;
      drawn.track = std::make_unique<MapTrack>();
      drawn.history = history;
      drawn.track->Insert(0, history->Lines(), 0, history->Lines().size());
      drawn.rows = FollowHistoryRows(*drawn.track, *history);
      it = tracks_.emplace(tracker.id, std::move(drawn)).first;
    }
    it->second.track->SetColour(RgbOf(tracker));
  }
  FollowChosenTrack();
  ScheduleOverlayRedraw();
}

// The large window draws the track of the tracker chosen on the map tab.
void TForm1::FollowChosenTrack() {
  if (!bigMap_) return;
  const TrackerListModel& list = program_.tracker().List();
  const int row = ChosenTrackerRow();
  const auto it = row < list.rowCount() ? tracks_.find(list.At(row).id) : tracks_.end();
  if (it == tracks_.end()) {
    bigMap_->SetTrack(nullptr, MapTrack::kColour);
  } else {
    bigMap_->SetTrack(&it->second.track->Model(), it->second.track->Colour());
  }
}

std::vector<QMetaObject::Connection> TForm1::FollowHistoryRows(MapTrack& track, HistoryModel& model) {
  MapTrack* drawn = &track;
  HistoryModel* rows = &model;
  std::vector<QMetaObject::Connection> followed;
  followed.push_back(connect(
      rows, &QAbstractItemModel::rowsInserted, this, [this, drawn, rows](const QModelIndex&, int first, int last) {
        drawn->Insert(first, rows->Lines(), static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
        ScheduleOverlayRedraw();
      }));
  followed.push_back(
      connect(rows, &QAbstractItemModel::rowsRemoved, this, [this, drawn](const QModelIndex&, int first, int last) {
        drawn->Remove(first, last - first + 1);
        ScheduleOverlayRedraw();
      }));
  // A loaded file replaces the list whole.
  followed.push_back(connect(rows, &QAbstractItemModel::modelReset, this, [this, drawn, rows] {
    drawn->Clear();
    drawn->Insert(0, rows->Lines(), 0, rows->Lines().size());
    ScheduleOverlayRedraw();
  }));
  followed.push_back(connect(rows, &QAbstractItemModel::dataChanged, this,
                             [this, drawn, rows](const QModelIndex& from, const QModelIndex& to) {
                               for (int row = from.row(); row <= to.row(); ++row) {
                                 drawn->Replace(row, rows->Lines()[static_cast<size_t>(row)]);
                               }
                               ScheduleOverlayRedraw();
                             }));
  return followed;
}

void TForm1::RedrawOverlay() {
  MapOverlay* overlay = mapTab->PaintBox1;
  overlay->Clear();
  const MapOrigin& origin = program_.session().origin;
  // No view yet: nothing to place the tracks in.
  if (origin.MapZoom <= 0) return;
  const TrackerListModel& list = program_.tracker().List();
  overlay->Paint([this, &origin, &list](QPainter& canvas) {
    // The first tracker's track on top of the others'.
    for (int row = list.rowCount() - 1; row >= 0; --row) {
      const auto it = tracks_.find(list.At(row).id);
      if (it != tracks_.end()) it->second.track->Paint(canvas, origin.MapOriginX, origin.MapOriginY, origin.MapZoom);
    }
    if (overlayMarker_) DrawMarker(overlayMarker_->x(), overlayMarker_->y(), kMarkerRadius, canvas, overlayMarkerKind_);
    // One tracker needs no name: the view's own marker is where it reported.
    // Several are each marked over it, so that the one in the middle shows whose it is.
    if (list.rowCount() > 1) {
      MapOrigin scratch;
      for (int row = list.rowCount() - 1; row >= 0; --row) {
        const Tracker& tracker = list.At(row);
        const auto it = tracks_.find(tracker.id);
        double lat = 0, lon = 0;
        if (it == tracks_.end() || !LastPosition(*it->second.history, lat, lon)) continue;
        const TilePosition at = LatLonToTile(origin.MapZoom, lat, lon, scratch);
        DrawTrackerMarker(at.PixelX - origin.MapOriginX, at.PixelY - origin.MapOriginY, RgbOf(tracker), tracker.name,
                          canvas);
      }
    }
  });
}

void TForm1::ScheduleOverlayRedraw() {
  if (overlayRedrawQueued_) return;
  overlayRedrawQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    overlayRedrawQueued_ = false;
    RedrawOverlay();
    // The large window's picture of the same track, brought up to date in the same step.
    if (bigMap_) bigMap_->TrackChanged();
  });
}
