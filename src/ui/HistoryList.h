#pragma once
// The list of the history window: a tracker's history (history/HistoryModel)
// shown a line a row.
#include <QListView>
#include <QPointer>
#include <string>
#include <string_view>

#include "history/HistoryModel.h"

// A list that reports double-clicks anywhere on it, not only on a row: the
// selected line is what counts.
class HistoryList : public QListView {
  Q_OBJECT

 public:
  explicit HistoryList(QWidget* parent = nullptr);

  // The history shown: the list's own until another is shown.
  HistoryModel& Model() const { return *model_; }
  // Shows history, which its owner keeps; nullptr shows the list's own again.
  void ShowModel(HistoryModel* history);
  int count() const { return model_->rowCount(); }
  void clear() { model_->Clear(); }
  void AddLine(std::string_view line) { model_->Append(line); }
  // The bytes of a row, and what the row shows.
  std::string Line(int row) const;
  QString Text(int row) const;
  QModelIndex RowIndex(int row) const { return model_->index(row, 0); }
  void setCurrentRow(int row) { setCurrentIndex(RowIndex(row)); }
  // The selected row, or -1.
  int SelectedRow() const;

 signals:
  void DoubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  HistoryModel* own_;
  QPointer<HistoryModel> model_;
  QMetaObject::Connection shownGoes_;
};
