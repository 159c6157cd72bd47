#pragma once
// The journal of the run: every text the program shows the user on the
// message line, in a tooltip or in a box, with its time and what it is about.
// The message line is narrow and a later text replaces an earlier one; the
// journal keeps them all, whole, so a message cut off or overwritten can still
// be read. It lives for the run only (SMS.txt is the lasting log).
//
// The GUI thread only: every text it keeps is shown there first.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

enum class JournalSource {
  kMap,         // map builds, tiles and their sources
  kAddress,     // the address service
  kPhone,       // the modem, SMS and the trackers' reports
  kFiles,       // files and the password store
  kForwarding,  // forwarding to servers
};

struct JournalEntry {
  QDateTime time;  // of the latest repeat
  JournalSource source = JournalSource::kPhone;
  QString text;
  int repeats = 1;  // the same text from the same source, one after another
};

class Journal : public QObject {
  Q_OBJECT

 public:
  // Entries beyond capacity go, oldest first: a run of weeks that polls every
  // few seconds must not grow without end.
  explicit Journal(std::size_t capacity = 5000, QObject* parent = nullptr);

  // Keeps text; an empty text is nothing to keep. The same text from the
  // same source right after itself counts as a repeat of the last entry.
  void Add(JournalSource source, const QString& text, const QDateTime& time = QDateTime::currentDateTime());
  // Code page 1251, as the engines give it.
  void Add(JournalSource source, const std::string& cp1251);

  // Oldest first.
  std::vector<JournalEntry> Entries() const { return {entries_.begin(), entries_.end()}; }
  std::size_t Size() const { return entries_.size(); }

  // The word the journal window shows for a source.
  static QString SourceName(JournalSource source);
  static std::vector<JournalSource> Sources();

 signals:
  // An entry was added or the last one repeated.
  void Changed();

 private:
  std::size_t capacity_;
  std::deque<JournalEntry> entries_;
};
