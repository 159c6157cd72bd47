// The journal keeps every text whole, folds a text repeated right after
// itself into one entry, and lets the oldest go beyond its capacity.
#include <gtest/gtest.h>

#include "app/Journal.h"
#include "common/Cp1251.h"

namespace {

const QDateTime kAt(QDate(2027, 1, 2), QTime(10, 0, 0));

TEST(Journal, KeepsTextsInOrderAndFoldsARepeatIntoTheLastEntry) {
  Journal journal;
  int changes = 0;
  QObject::connect(&journal, &Journal::Changed, [&] { ++changes; });
  journal.Add(JournalSource::kPhone, QStringLiteral("Опрос"), kAt);
  journal.Add(JournalSource::kPhone, QStringLiteral("Опрос"), kAt.addSecs(5));
  journal.Add(JournalSource::kMap, QStringLiteral("Опрос"), kAt.addSecs(6));    // another source: no repeat
  journal.Add(JournalSource::kPhone, QStringLiteral("Опрос"), kAt.addSecs(7));  // not right after itself
  journal.Add(JournalSource::kFiles, QStringLiteral("  "), kAt.addSecs(8));     // nothing to keep

  const std::vector<JournalEntry> entries = journal.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].repeats, 2);
  EXPECT_EQ(entries[0].time, kAt.addSecs(5)) << "a repeat carries the time of its latest showing";
  EXPECT_EQ(entries[1].source, JournalSource::kMap);
  EXPECT_EQ(entries[2].repeats, 1);
  EXPECT_EQ(changes, 4);
}

TEST(Journal, LetsTheOldestGoBeyondItsCapacity) {
  Journal journal(3);
  for (int i = 0; i < 5; ++i) journal.Add(JournalSource::kMap, QString::number(i), kAt.addSecs(i));
  const std::vector<JournalEntry> entries = journal.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries.front().text, QStringLiteral("2"));
  EXPECT_EQ(entries.back().text, QStringLiteral("4"));
}

TEST(Journal, TakesTheEnginesCodePageWhole) {
  Journal journal;
  const std::string text =
      Ru("Невозможно открыть порт телефона. /dev/ttyS4: нет такого устройства. Проверьте номер "
         "порта на вкладке «Настройки».");
  journal.Add(JournalSource::kPhone, text);
  ASSERT_EQ(journal.Size(), 1u);
  EXPECT_EQ(ToCp1251(journal.Entries()[0].text), text);
}

}  // namespace
