/*
 * Keeps a bounded list of messages, folding a message that directly repeats the last one into a
 * count, and signals each change.
 */
#include "app/Journal.h"

#include "common/Cp1251.h"

// A capacity of 0 becomes 1, so the entry just added always survives the trimming in Add.
Journal::Journal(std::size_t capacity, QObject* parent) : QObject(parent), capacity_(capacity == 0 ? 1 : capacity) {}

void Journal::Add(JournalSource source, const QString& text, const QDateTime& time) {
  if (text.trimmed().isEmpty()) return;
  // Only the last entry is compared: A, A, B, A is kept as A twice, B, A, which preserves the
  // order of events.
  if (!entries_.empty() && entries_.back().source == source && entries_.back().text == text) {
    entries_.back().time = time;
    ++entries_.back().repeats;
  } else {
    entries_.push_back({time, source, text, 1});
    while (entries_.size() > capacity_) entries_.pop_front();
  }
  emit Changed();
}

void Journal::Add(JournalSource source, const std::string& cp1251) { Add(source, FromCp1251(cp1251)); }

QString Journal::SourceName(JournalSource source) {
  switch (source) {
    case JournalSource::kMap:
      return tr("карта");
    case JournalSource::kAddress:
      return tr("адреса");
    case JournalSource::kPhone:
      return tr("телефон");
    case JournalSource::kFiles:
      return tr("файлы");
    case JournalSource::kForwarding:
      return tr("пересылка");
  }
  return {};
}

// A list kept by hand: a new source has to be added here as well as in SourceName.
std::vector<JournalSource> Journal::Sources() {
  return {JournalSource::kMap, JournalSource::kAddress, JournalSource::kPhone, JournalSource::kFiles,
          JournalSource::kForwarding};
}
