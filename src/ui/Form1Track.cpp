// The tracker's track in the main window: its drawing on the map's overlay,
// kept in step with the history's rows, and the tracker's notifications.
#include <QPainter>
#include <QTimer>

#include "app/Program.h"
#include "ui/BigMapLink.h"
#include "ui/Form1.h"
#include "ui/HistoryList.h"
#include "ui/MapCells.h"
#include "ui/MapMarker.h"
#include "ui/MapTab.h"
#include "ui/MapTrack.h"
#include "ui/StatusBar.h"

void TForm1::SetUpTrack() {
  mapTrack_ = std::make_unique<MapTrack>();
  TrackerState& tracker = program_.tracker();
  connect(&tracker, &TrackerState::Notification, this,
          [this](const std::string& summary, const std::string& body) {
            if (hooks_.notify) hooks_.notify(summary, body);
          });
  connect(&tracker, &TrackerState::StatusShown, this,
          [this](const std::string& text) { StatusBar1->SetPanelText(kMessagePanel, text); });
}

void TForm1::FollowHistoryRows(HistoryModel& model) {
  HistoryModel* rows = &model;
  connect(rows, &QAbstractItemModel::rowsInserted, this, [this, rows](const QModelIndex&, int first, int last) {
    mapTrack_->Insert(first, rows->Lines(), static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
    ScheduleOverlayRedraw();
  });
  connect(rows, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
    mapTrack_->Remove(first, last - first + 1);
    ScheduleOverlayRedraw();
  });
  // A loaded file replaces the list whole.
  connect(rows, &QAbstractItemModel::modelReset, this, [this, rows] {
    mapTrack_->Clear();
    mapTrack_->Insert(0, rows->Lines(), 0, rows->Lines().size());
    ScheduleOverlayRedraw();
  });
  connect(rows, &QAbstractItemModel::dataChanged, this, [this, rows](const QModelIndex& from, const QModelIndex& to) {
    for (int row = from.row(); row <= to.row(); ++row) {
      mapTrack_->Replace(row, rows->Lines()[static_cast<size_t>(row)]);
    }
    ScheduleOverlayRedraw();
  });
}

void TForm1::RedrawOverlay() {
  MapOverlay* overlay = mapTab->PaintBox1;
  overlay->Clear();
  const MapOrigin& origin = program_.session().origin;
  // No view yet: nothing to place the track in.
  if (origin.MapZoom <= 0) return;
  overlay->Paint([this, &origin](QPainter& canvas) {
    mapTrack_->Paint(canvas, origin.MapOriginX, origin.MapOriginY, origin.MapZoom);
    if (overlayMarker_) DrawMarker(overlayMarker_->x(), overlayMarker_->y(), kMarkerRadius, canvas, overlayMarkerKind_);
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
