/*
 * Holds the history rows and their sparse tool tips, and announces each change to the views around
 * the change itself. The tips are kept apart as sorted row numbers, so a change that moves rows
 * must renumber them too. Replacing and clearing share one model reset, which can carry the last
 * rows over.
 */
#include "history/HistoryModel.h"

#include <algorithm>
#include <climits>

#include "common/Cp1251.h"
#include "common/ScreenText.h"

int HistoryModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return lines_.size() > INT_MAX ? INT_MAX : static_cast<int>(lines_.size());
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return QVariant();
  const size_t row = static_cast<size_t>(index.row());
  if (role == Qt::DisplayRole) return ScreenText(lines_[row]);
  if (role == Qt::ToolTipRole) {
    const std::string tip = ToolTip(row);
    return tip.empty() ? QVariant() : QVariant(FromCp1251(tip));
  }
  return QVariant();
}

std::string HistoryModel::ToolTip(size_t row) const {
  // Binary search, which relies on the tips being sorted by row: with tips at rows 2 and 7, asking
  // for 5 finds 7 and gives an empty text.
  const auto at = std::lower_bound(toolTips_.begin(), toolTips_.end(), row,
                                   [](const std::pair<size_t, std::string>& tip, size_t r) { return tip.first < r; });
  return at != toolTips_.end() && at->first == row ? at->second : std::string();
}

void HistoryModel::Append(std::string_view line, const std::string& toolTip) {
  const int row = rowCount();
  beginInsertRows(QModelIndex(), row, row);
  lines_.push_back(line);
  if (!toolTip.empty()) toolTips_.emplace_back(static_cast<size_t>(row), toolTip);
  endInsertRows();
}

void HistoryModel::Append(HistoryLines&& lines) {
  if (lines.empty()) return;
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(lines.size()) - 1);
  lines_.Append(std::move(lines));
  endInsertRows();
}

void HistoryModel::Prepend(HistoryLines&& lines) {
  if (lines.empty()) return;
  const size_t count = lines.size();
  beginInsertRows(QModelIndex(), 0, static_cast<int>(count) - 1);
  lines.Append(std::move(lines_));
  lines_ = std::move(lines);
  // One equal shift for all tips keeps them sorted.
  for (auto& tip : toolTips_) tip.first += count;
  endInsertRows();
}

void HistoryModel::Replace(HistoryLines&& lines) { ReplaceKeepingLast(std::move(lines), 0); }

void HistoryModel::ReplaceKeepingLast(HistoryLines&& lines, size_t keep) {
  beginResetModel();
  // Capped so that the unsigned subtraction below cannot wrap.
  keep = std::min(keep, lines_.size());
  const size_t firstKept = lines_.size() - keep;
  HistoryLines kept;
  for (size_t row = firstKept; row < lines_.size(); ++row) kept.push_back(lines_[row]);
  std::vector<std::pair<size_t, std::string>> tips;
  for (auto& tip : toolTips_) {
    // Needs the size of lines before they are moved from. With 5 rows, keep 2 and 10 new lines,
    // the tip of row 4 goes to 4 - 3 + 10 = 11.
    if (tip.first >= firstKept) tips.emplace_back(tip.first - firstKept + lines.size(), std::move(tip.second));
  }
  lines_.clear();
  lines_.Append(std::move(lines));
  lines_.Append(std::move(kept));
  toolTips_ = std::move(tips);
  endResetModel();
}

void HistoryModel::Clear() { Replace(HistoryLines()); }
