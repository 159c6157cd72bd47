// The tracker's track in the main window: its drawing on the map's overlay,
// the watch over the reports' age, and the desktop notifications.
#include <QDBusConnection>
#include <QDir>
#include <QPainter>
#include <QTimer>

#include "ui/DesktopNotifier.h"
#include "ui/Form1.h"
#include "ui/MapCells.h"
#include "ui/MapMarker.h"
#include "ui/MapTab.h"
#include "ui/MapTrack.h"
#include "ui/ReportWatch.h"

void TForm1::SetUpTrack() {
  trackLogFolder = QDir::current().absoluteFilePath(QStringLiteral("history")).toStdString();
  clock = [] { return QDateTime::currentDateTimeUtc(); };
  // The bus is reached only once there is something to say.
  notify = [this](const std::string& summary, const std::string& body) {
    if (!notifier_) notifier_ = std::make_unique<DesktopNotifier>(QDBusConnection::sessionBus());
    notifier_->Notify(summary, body);
  };
  mapTrack = std::make_unique<MapTrack>();
  reportWatch = std::make_unique<ReportWatch>(*this, [this] { return clock(); });
}

void TForm1::RedrawOverlay() {
  MapOverlay* overlay = mapTab->PaintBox1;
  overlay->Clear();
  // No view yet: nothing to place the track in.
  if (mapOrigin.MapZoom.load() <= 0) return;
  overlay->Paint([this](QPainter& canvas) {
    mapTrack->Paint(canvas, mapOrigin.MapOriginX.load(), mapOrigin.MapOriginY.load(), mapOrigin.MapZoom.load());
    if (overlayMarker)
      DrawMarker(overlayMarker->at.x(), overlayMarker->at.y(), kMarkerRadius, canvas, overlayMarker->kind);
  });
}

void TForm1::ScheduleOverlayRedraw() {
  if (overlayRedrawQueued_) return;
  overlayRedrawQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    overlayRedrawQueued_ = false;
    RedrawOverlay();
  });
}
