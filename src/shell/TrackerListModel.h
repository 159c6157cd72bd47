#pragma once
// The list of trackers as the program and its windows use it: row 0 is the
// first tracker, whose number is the settings' number field; the rows after
// it are the further trackers in the user's order. Every change is an
// operation here that checks it first and refuses with a sentence, so a
// dialog, the settings tab or a test change the list in the same way; views
// follow through the signals of QAbstractItemModel.
//
// Lives on the GUI thread. A pass never reads it: it is handed Addresses(),
// a value, when it starts.
#include <QAbstractListModel>
#include <string>
#include <vector>

#include "common/TrackerAddress.h"
#include "shell/TrackerList.h"

class TrackerListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role {
    kIdRole = Qt::UserRole + 1,  // QString
    kNumberRole,                 // QString
    kColourRole,                 // uint, 0xRRGGBB
    kCommandFileRole,            // QString, empty for toTracker.txt
  };

  // Before Load: the first tracker alone, with the design number.
  explicit TrackerListModel(QObject* parent = nullptr);

  // The first tracker's number from options.dat, everything else from the
  // list file at path. Returns "" or a sentence about the file (code page
  // 1251); whatever the file holds, the first tracker works.
  std::string Load(const std::string& path, const std::string& firstNumber);
  // Writes the list file at path whole or not at all. "" or the sentence
  // that says why it was not written.
  std::string Save(const std::string& path) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  const std::vector<Tracker>& Trackers() const { return trackers_; }
  const Tracker& At(int row) const { return trackers_.at(static_cast<size_t>(row)); }
  // The row of the tracker with this id, or -1: a tracker removed while its
  // report was on the way is not found.
  int RowOf(const std::string& id) const;
  // What a pass routes reports with, in list order.
  std::vector<TrackerAddress> Addresses() const;

  // --- Operations: each returns "" or the sentence that refuses it. --------
  // Appends a tracker with the first colour of the palette that no tracker
  // has; newRow, when given, gets its row.
  std::string Add(const QString& name, const std::string& number, int* newRow = nullptr);
  std::string Rename(int row, const QString& name);
  std::string SetNumber(int row, const std::string& number);
  std::string SetColour(int row, uint32_t rgb);
  std::string SetCommandFile(int row, const QString& file);
  // The first tracker cannot be removed. A removed tracker's history stays
  // on disk, and comes back if a tracker with its number is added again.
  std::string Remove(int row);
  // Moves a further tracker to another row after the first.
  std::string Move(int from, int to);

  // The settings tab changed the number field: it is taken as it is, as it
  // always was; the sentence, when not empty, says which further tracker now
  // shares the number and gets no reports while it does.
  std::string TakeFirstNumber(const std::string& number);

 signals:
  // The first tracker's number changed here (not through TakeFirstNumber):
  // the settings' number field must show it. Code page 1251.
  void FirstNumberChanged(const std::string& number);

 private:
  std::string CheckRow(int row) const;
  // "" or the sentence when number is another row's (except row skip).
  std::string NumberTaken(const std::string& number, int skip) const;
  std::string NameTaken(const QString& name, int skip) const;
  std::string NewId(const std::string& number) const;
  void Changed(int row);

  std::vector<Tracker> trackers_;
  std::vector<std::string> keptLines_;
  // The file was there at Load and could not be read: saving would lose it.
  bool fileUnreadable_ = false;
};
