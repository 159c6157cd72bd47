// The history window's part in the track: the line's context menu, the
// caption with the last report's age, and the list as GPX.
#include <QDesktopServices>
#include <QMenu>
#include <QUrl>

#include "common/Cp1251.h"
#include "history/GpxExport.h"
#include "history/LinePosition.h"
#include "history/TrackLog.h"
#include "ui/Form2.h"

namespace {

QString Caption() { return TForm2::tr("История полученных координат"); }

}  // namespace

void TForm2::SetUpTrack() {
  // Both actions that leave the window go through replaceable functions, so a test can swap them;
  // they must be set before the first menu opens, as ShowLineMenu and OpenLineElsewhere call them
  // unchecked.
  openExternally = [](const QString& uri) { QDesktopServices::openUrl(QUrl(uri)); };
  runMenu = [](QMenu& menu, const QPoint& at) { return menu.exec(at); };
  ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListBox1, &QWidget::customContextMenuRequested, this, &TForm2::ShowLineMenu);
}

// The point is in the viewport's coordinates, as a scroll area reports it; hence indexAt takes it
// as it is and the viewport maps it to the screen. A click below the last line gives no menu.
void TForm2::ShowLineMenu(const QPoint& at) {
  const QModelIndex index = ListBox1->indexAt(at);
  if (!index.isValid()) return;
  const int row = index.row();
  QMenu menu(this);
  QAction* open = menu.addAction(tr("Открыть в другой программе"));
  double lat = 0, lon = 0;
  open->setEnabled(HistoryLinePosition(ListBox1->Line(row), lat, lon));
  // A menu closed without a choice returns null, which never equals open. OpenLineElsewhere then
  // checks the row and its position again, since events go on running while the menu is up.
  if (runMenu(menu, ListBox1->viewport()->mapToGlobal(at)) == open) OpenLineElsewhere(row);
}

bool TForm2::OpenLineElsewhere(int row) {
  double lat = 0, lon = 0;
  if (row < 0 || row >= ListBox1->count() || !HistoryLinePosition(ListBox1->Line(row), lat, lon)) return false;
  openExternally(QString::fromStdString(GeoUri(lat, lon)));
  return true;
}

// The text comes in code page 1251; an empty one leaves the bare caption without the dash.
void TForm2::ShowReportAge(const std::string& text) {
  setWindowTitle(text.empty() ? Caption() : Caption() + QString::fromUtf8(" — ") + FromCp1251(text));
}

std::string TForm2::ListAsGpx(const std::string& trackLogFolder) const {
  return EncodeGpx(HistoryTrackPoints(ListBox1->Model().Lines(), QLocale::system(), TrackLog(trackLogFolder)));
}
