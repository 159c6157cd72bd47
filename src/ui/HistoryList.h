#pragma once
// The list of the history window. It holds the bytes of each line as they
// were received or loaded, NULs and long texts included, so that saving
// writes them back unchanged; a row shows the line as ScreenText gives it.
#include <QAbstractListModel>
#include <QListView>
#include <string>
#include <string_view>

#include "history/HistoryLines.h"

class HistoryModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  const HistoryLines& Lines() const { return lines_; }
  void Append(std::string_view line);
  void Append(HistoryLines&& lines);
  void Replace(HistoryLines&& lines);
  void Clear();

 private:
  HistoryLines lines_;
};

// A list that reports double-clicks anywhere on it, not only on a row: the
// selected line is what counts.
class HistoryList : public QListView {
  Q_OBJECT

 public:
  explicit HistoryList(QWidget* parent = nullptr);

  HistoryModel& Model() const { return *model_; }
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
  HistoryModel* model_;
};
