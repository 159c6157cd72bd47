#pragma once
// A tracker's history as a list model: the bytes of each line as they were
// received or loaded, NULs and long texts included, so that saving writes
// them back unchanged; a row shows the line as ScreenText gives it. A line of
// a report received in this run may carry a tool tip (both times of the
// report); lines of a file carry none, so a loaded history of a million
// lines costs no text per line beyond its own.
#include <QAbstractListModel>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "history/HistoryLines.h"

class HistoryModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // DisplayRole: the line on screen; ToolTipRole: its tool tip, if any.
  QVariant data(const QModelIndex& index, int role) const override;

  const HistoryLines& Lines() const { return lines_; }
  // toolTip in code page 1251; empty for none.
  void Append(std::string_view line, const std::string& toolTip = std::string());
  void Append(HistoryLines&& lines);
  // Lines that come before every row there is, such as the track read back
  // from the days before: the rows there are keep their tool tips.
  void Prepend(HistoryLines&& lines);
  void Replace(HistoryLines&& lines);
  // Replaces every row but the last keep with lines: a loaded file takes the
  // place of the list, and what arrived while it loaded stays after it.
  void ReplaceKeepingLast(HistoryLines&& lines, size_t keep);
  void Clear();
  // The tool tip of a row, code page 1251; empty for none.
  std::string ToolTip(size_t row) const;

 private:
  HistoryLines lines_;
  // (row, tool tip) in the order of their rows.
  std::vector<std::pair<size_t, std::string>> toolTips_;
};
