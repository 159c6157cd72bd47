/*
 * Shows the history through a model that holds the lines and converts one to screen text only when
 * its row is asked for. Append and Replace wrap their changes in the model's begin and end calls,
 * which keeps the view and whoever follows the model's signals in step. Clear goes through
 * Replace, so followers see a reset and not removed rows.
 */
#include "ui/HistoryList.h"

#include <QItemSelectionModel>
#include <climits>

#include "common/ScreenText.h"

int HistoryModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a row has no rows below it.
  if (parent.isValid()) return 0;
  return lines_.size() > INT_MAX ? INT_MAX : static_cast<int>(lines_.size());
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) return QVariant();
  return ScreenText(lines_[static_cast<size_t>(index.row())]);
}

void HistoryModel::Append(std::string_view line) {
  const int row = rowCount();
  beginInsertRows(QModelIndex(), row, row);
  lines_.push_back(line);
  endInsertRows();
}

void HistoryModel::Append(HistoryLines&& lines) {
  // Without this, an empty batch at row 5 would announce rows 5 to 4. Three lines there announce 5
  // to 7.
  if (lines.empty()) return;
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(lines.size()) - 1);
  lines_.Append(std::move(lines));
  endInsertRows();
}

void HistoryModel::Replace(HistoryLines&& lines) {
  beginResetModel();
  lines_.clear();
  lines_.Append(std::move(lines));
  endResetModel();
}

void HistoryModel::Clear() { Replace(HistoryLines()); }

HistoryList::HistoryList(QWidget* parent) : QListView(parent), model_(new HistoryModel(this)) { setModel(model_); }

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
