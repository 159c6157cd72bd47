// A tracker's history as a list model: lines put before, after and in place
// of the others keep each line's tool tip on its own line, and the rows the
// model reports are those that changed.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <string>
#include <vector>

#include "common/Cp1251.h"
#include "history/HistoryModel.h"

namespace {

using Lines = std::vector<std::string>;

HistoryLines Of(const Lines& lines) {
  HistoryLines out;
  for (const std::string& line : lines) out.push_back(line);
  return out;
}

// Each row as "line|tool tip".
Lines Rows(const HistoryModel& model) {
  Lines rows;
  for (int row = 0; row < model.rowCount(); ++row) {
    rows.push_back(std::string(model.Lines()[static_cast<size_t>(row)]) + "|" +
                   model.ToolTip(static_cast<size_t>(row)));
  }
  return rows;
}

TEST(HistoryModel, ToolTipsStayWithTheirLines) {
  HistoryModel model;
  model.Append("a 1 x", "tip a");
  model.Append("b 2 x");
  model.Append("c 3 x", "tip c");
  EXPECT_EQ(Rows(model), (Lines{"a 1 x|tip a", "b 2 x|", "c 3 x|tip c"}));
  EXPECT_EQ(model.data(model.index(0), Qt::ToolTipRole).toString(), QString::fromLatin1("tip a"));
  EXPECT_FALSE(model.data(model.index(1), Qt::ToolTipRole).isValid()) << "a line without one has none";

  // The days before, read back, go first.
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  model.Prepend(Of({"old 1 x", "old 2 x"}));
  ASSERT_EQ(inserted.size(), 1);
  EXPECT_EQ(inserted[0][1].toInt(), 0);
  EXPECT_EQ(inserted[0][2].toInt(), 1);
  EXPECT_EQ(Rows(model), (Lines{"old 1 x|", "old 2 x|", "a 1 x|tip a", "b 2 x|", "c 3 x|tip c"}));

  // A loaded file takes the place of all but what arrived while it loaded.
  model.ReplaceKeepingLast(Of({"file 1 x"}), 2);
  EXPECT_EQ(Rows(model), (Lines{"file 1 x|", "b 2 x|", "c 3 x|tip c"}));
  model.ReplaceKeepingLast(Of({"f 1 x", "f 2 x"}), 5);
  EXPECT_EQ(Rows(model), (Lines{"f 1 x|", "f 2 x|", "file 1 x|", "b 2 x|", "c 3 x|tip c"})) << "keeps at most all";
  model.Replace(Of({"only 1 x"}));
  EXPECT_EQ(Rows(model), (Lines{"only 1 x|"}));
  model.Clear();
  EXPECT_EQ(model.rowCount(), 0);
  model.Append("new 1 x", Ru("Получено: 14:05:09"));
  EXPECT_EQ(model.data(model.index(0), Qt::ToolTipRole).toString(), QString::fromUtf8("Получено: 14:05:09"));
}

}  // namespace
