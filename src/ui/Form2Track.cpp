// The history window's part in the track: the list kept in step with the
// track on the map, the line's context menu, the caption with the last
// report's age, and the list as GPX.
#include <QAbstractItemModel>
#include <QDesktopServices>
#include <QMenu>
#include <QUrl>

#include "common/Cp1251.h"
#include "history/GpxExport.h"
#include "history/LinePosition.h"
#include "history/TrackLog.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/MapTrack.h"

namespace {

QString Caption() { return QString::fromUtf8("История полученных координат"); }

std::vector<std::string> RowTexts(const QAbstractItemModel* model, int first, int last) {
  std::vector<std::string> lines;
  for (int row = first; row <= last; ++row) lines.push_back(ToCp1251(model->index(row, 0).data().toString()));
  return lines;
}

// Every change of the list's rows reaches the main window's track. The
// window may outlive this one, and while this window is taken down its list
// reports its rows gone: nothing here reads this window then.
void FollowRows(QAbstractItemModel* model, TForm1* form) {
  QObject::connect(model, &QAbstractItemModel::rowsInserted, form,
                   [model, form](const QModelIndex&, int first, int last) {
                     form->mapTrack->Insert(first, RowTexts(model, first, last));
                     form->ScheduleOverlayRedraw();
                   });
  QObject::connect(model, &QAbstractItemModel::rowsRemoved, form, [form](const QModelIndex&, int first, int last) {
    form->mapTrack->Remove(first, last - first + 1);
    form->ScheduleOverlayRedraw();
  });
  QObject::connect(model, &QAbstractItemModel::modelReset, form, [form] {
    form->mapTrack->Clear();
    form->ScheduleOverlayRedraw();
  });
  QObject::connect(model, &QAbstractItemModel::dataChanged, form,
                   [model, form](const QModelIndex& from, const QModelIndex& to) {
                     const std::vector<std::string> lines = RowTexts(model, from.row(), to.row());
                     for (size_t i = 0; i < lines.size(); ++i)
                       form->mapTrack->Replace(from.row() + static_cast<int>(i), lines[i]);
                     form->ScheduleOverlayRedraw();
                   });
}

}  // namespace

void TForm2::SetUpTrack() {
  openExternally = [](const QString& uri) { QDesktopServices::openUrl(QUrl(uri)); };
  runMenu = [](QMenu& menu, const QPoint& at) { return menu.exec(at); };
  ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListBox1, &QWidget::customContextMenuRequested, this, &TForm2::ShowLineMenu);
  if (form1_) FollowRows(ListBox1->model(), form1_);
}

void TForm2::ShowLineMenu(const QPoint& at) {
  QListWidgetItem* item = ListBox1->itemAt(at);
  if (!item) return;
  const int row = ListBox1->row(item);
  QMenu menu(this);
  QAction* open = menu.addAction(QString::fromUtf8("Открыть в другой программе"));
  double lat = 0, lon = 0;
  open->setEnabled(HistoryLinePosition(ToCp1251(item->text()), lat, lon));
  if (runMenu(menu, ListBox1->viewport()->mapToGlobal(at)) == open) OpenLineElsewhere(row);
}

bool TForm2::OpenLineElsewhere(int row) {
  const QListWidgetItem* item = ListBox1->item(row);
  double lat = 0, lon = 0;
  if (!item || !HistoryLinePosition(ToCp1251(item->text()), lat, lon)) return false;
  openExternally(QString::fromStdString(GeoUri(lat, lon)));
  return true;
}

void TForm2::ShowReportAge(const std::string& text) {
  setWindowTitle(text.empty() ? Caption() : Caption() + QString::fromUtf8(" — ") + FromCp1251(text));
}

std::string TForm2::ListAsGpx(const std::string& trackLogFolder) const {
  return EncodeGpx(HistoryTrackPoints(Lines(), QLocale::system(), TrackLog(trackLogFolder)));
}
