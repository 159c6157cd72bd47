#include "ui/HistoryList.h"

#include <QItemSelectionModel>

HistoryList::HistoryList(QWidget* parent) : QListView(parent), own_(new HistoryModel(this)), model_(own_) {
  setModel(own_);
}

void HistoryList::ShowModel(HistoryModel* history) {
  HistoryModel* shown = history ? history : own_;
  if (shown == model_) return;
  disconnect(shownGoes_);
  model_ = shown;
  QItemSelectionModel* selection = selectionModel();
  setModel(shown);
  delete selection;  // the view never deletes the one it made for the history before
  // A history that goes while shown leaves the list's own in its place.
  if (shown != own_) shownGoes_ = connect(shown, &QObject::destroyed, this, [this] { ShowModel(nullptr); });
}

std::string HistoryList::Line(int row) const {
  if (row < 0 || row >= count()) return std::string();
  return std::string(model_->Lines()[static_cast<size_t>(row)]);
}

QString HistoryList::Text(int row) const { return model_->data(RowIndex(row), Qt::DisplayRole).toString(); }

int HistoryList::SelectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void HistoryList::mouseDoubleClickEvent(QMouseEvent* event) {
  QListView::mouseDoubleClickEvent(event);
  emit DoubleClicked();
}
