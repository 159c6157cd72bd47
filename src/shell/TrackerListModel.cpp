#include "shell/TrackerListModel.h"

#include <algorithm>

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "common/TrackerNumber.h"
#include "shell/FileError.h"

namespace {

std::string Name(const QString& text) { return ToCp1251(text); }

}  // namespace

TrackerListModel::TrackerListModel(QObject* parent) : QAbstractListModel(parent) {
  trackers_.push_back(DefaultMainTracker());
  trackers_[0].number = kDesignTrackerNumber;
}

std::string TrackerListModel::Load(const std::string& path, const std::string& firstNumber) {
  TrackerFileRead read = ReadTrackerListFile(path, firstNumber);
  beginResetModel();
  trackers_.clear();
  trackers_.push_back(std::move(read.main));
  for (Tracker& t : read.others) trackers_.push_back(std::move(t));
  keptLines_ = std::move(read.keptLines);
  fileUnreadable_ = read.unreadable;
  endResetModel();
  return read.problem;
}

std::string TrackerListModel::Save(const std::string& path) const {
  if (fileUnreadable_) {
    return WithArgs(
        TrCp("TrackerListModel",
             "Список трекеров не сохранён: файл %1 не удалось прочитать при запуске, и он оставлен как есть."),
        {path});
  }
  try {
    ReplaceFile(path, EncodeTrackerList(trackers_[0], {trackers_.begin() + 1, trackers_.end()}, keptLines_));
  } catch (const FileError& error) {
    //: %1 is the file's error, a whole sentence
    return WithArgs(TrCp("TrackerListModel", "Список трекеров не сохранён. %1"), {ErrorBoxText(error)});
  }
  return {};
}

int TrackerListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(trackers_.size());
}

QVariant TrackerListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const Tracker& t = At(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return t.name;
    case Qt::ToolTipRole:
    case kNumberRole:
      return FromCp1251(t.number);
    case kIdRole:
      return QString::fromStdString(t.id);
    case kColourRole:
      return static_cast<uint>(t.rgb);
    case kCommandFileRole:
      return t.commandFile;
    default:
      return {};
  }
}

QHash<int, QByteArray> TrackerListModel::roleNames() const {
  QHash<int, QByteArray> names = QAbstractListModel::roleNames();
  names[kIdRole] = "id";
  names[kNumberRole] = "number";
  names[kColourRole] = "colour";
  names[kCommandFileRole] = "commandFile";
  return names;
}

int TrackerListModel::RowOf(const std::string& id) const {
  for (size_t i = 0; i < trackers_.size(); ++i) {
    if (trackers_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

std::vector<TrackerAddress> TrackerListModel::Addresses() const {
  std::vector<TrackerAddress> addresses;
  addresses.reserve(trackers_.size());
  for (const Tracker& t : trackers_) addresses.push_back({t.id, t.number});
  return addresses;
}

std::string TrackerListModel::CheckRow(int row) const {
  if (row < 0 || row >= rowCount()) return TrCp("TrackerListModel", "Такого трекера в списке нет.");
  return {};
}

std::string TrackerListModel::NumberTaken(const std::string& number, int skip) const {
  if (!TrackerNumberEntered(number)) return {};
  for (size_t i = 0; i < trackers_.size(); ++i) {
    const Tracker& t = trackers_[i];
    if (static_cast<int>(i) == skip || !TrackerNumberEntered(t.number)) continue;
    if (SameTrackerNumber(number, t.number)) {
      return WithArgs(TrCp("TrackerListModel",
                           "Номер «%1» уже у трекера «%2» (номера сравниваются по последним 10 цифрам: +7…, 8… и "
                           "номер без кода — один номер)."),
                      {number, Name(t.name)});
    }
  }
  return {};
}

std::string TrackerListModel::NameTaken(const QString& name, int skip) const {
  const QString folded = name.trimmed().toCaseFolded();
  for (size_t i = 0; i < trackers_.size(); ++i) {
    if (static_cast<int>(i) != skip && trackers_[i].name.toCaseFolded() == folded) {
      return WithArgs(TrCp("TrackerListModel", "Трекер с именем «%1» уже есть в списке."), {Name(trackers_[i].name)});
    }
  }
  return {};
}

std::string TrackerListModel::NewId(const std::string& number) const {
  // Named after the number, so that a tracker removed and added again finds
  // its old history.
  const std::string base = "t" + TrackerNumberKey(number);
  std::string id = base;
  for (int n = 2; RowOf(id) >= 0; ++n) id = base + "-" + std::to_string(n);
  return id;
}

void TrackerListModel::Changed(int row) {
  const QModelIndex at = index(row);
  emit dataChanged(at, at);
}

std::string TrackerListModel::Add(const QString& name, const std::string& number, int* newRow) {
  for (const std::string& refusal :
       {CheckTrackerName(name), CheckTrackerNumber(number, false), NameTaken(name, -1), NumberTaken(number, -1)}) {
    if (!refusal.empty()) return refusal;
  }
  Tracker t;
  t.id = NewId(number);
  t.name = name.trimmed();
  t.number = number;
  const std::vector<uint32_t>& palette = TrackerPalette();
  t.rgb = palette[trackers_.size() % palette.size()];
  for (uint32_t colour : palette) {
    const bool used =
        std::any_of(trackers_.begin(), trackers_.end(), [&](const Tracker& o) { return o.rgb == colour; });
    if (!used) {
      t.rgb = colour;
      break;
    }
  }
  const int row = rowCount();
  beginInsertRows({}, row, row);
  trackers_.push_back(std::move(t));
  endInsertRows();
  if (newRow) *newRow = row;
  return {};
}

std::string TrackerListModel::Rename(int row, const QString& name) {
  for (const std::string& refusal : {CheckRow(row), CheckTrackerName(name), NameTaken(name, row)}) {
    if (!refusal.empty()) return refusal;
  }
  trackers_[static_cast<size_t>(row)].name = name.trimmed();
  Changed(row);
  return {};
}

std::string TrackerListModel::SetNumber(int row, const std::string& number) {
  if (std::string refusal = CheckRow(row); !refusal.empty()) return refusal;
  for (const std::string& refusal : {CheckTrackerNumber(number, row == 0), NumberTaken(number, row)}) {
    if (!refusal.empty()) return refusal;
  }
  trackers_[static_cast<size_t>(row)].number = number;
  Changed(row);
  if (row == 0) emit FirstNumberChanged(number);
  return {};
}

std::string TrackerListModel::SetColour(int row, uint32_t rgb) {
  if (std::string refusal = CheckRow(row); !refusal.empty()) return refusal;
  trackers_[static_cast<size_t>(row)].rgb = rgb & 0xffffff;
  Changed(row);
  return {};
}

std::string TrackerListModel::SetCommandFile(int row, const QString& file) {
  if (std::string refusal = CheckRow(row); !refusal.empty()) return refusal;
  for (QChar c : file) {
    if (c.category() == QChar::Other_Control) {
      return TrCp("TrackerListModel", "В имени файла команд не может быть табуляции или перевода строки.");
    }
  }
  trackers_[static_cast<size_t>(row)].commandFile = file;
  Changed(row);
  return {};
}

std::string TrackerListModel::Remove(int row) {
  if (std::string refusal = CheckRow(row); !refusal.empty()) return refusal;
  if (row == 0) {
    return TrCp("TrackerListModel",
                "Первый трекер удалить нельзя: его номер — в поле «Тел-н трекера:» на вкладке «Настройки».");
  }
  beginRemoveRows({}, row, row);
  trackers_.erase(trackers_.begin() + row);
  endRemoveRows();
  return {};
}

std::string TrackerListModel::Move(int from, int to) {
  for (const std::string& refusal : {CheckRow(from), CheckRow(to)}) {
    if (!refusal.empty()) return refusal;
  }
  if (from == 0 || to == 0) {
    return TrCp("TrackerListModel",
                "Первый трекер всегда стоит первым: его номер — в поле «Тел-н трекера:» на вкладке «Настройки».");
  }
  if (from == to) return {};
  // Qt names the row before which the moved row lands.
  beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
  Tracker moved = std::move(trackers_[static_cast<size_t>(from)]);
  trackers_.erase(trackers_.begin() + from);
  trackers_.insert(trackers_.begin() + to, std::move(moved));
  endMoveRows();
  return {};
}

std::string TrackerListModel::TakeFirstNumber(const std::string& number) {
  trackers_[0].number = number;
  Changed(0);
  if (!TrackerNumberEntered(number)) return {};
  for (size_t i = 1; i < trackers_.size(); ++i) {
    if (SameTrackerNumber(number, trackers_[i].number)) {
      return WithArgs(TrCp("TrackerListModel",
                           "Номер первого трекера совпадает с номером трекера «%1»: пока это так, отчёты с этого "
                           "номера считаются отчётами первого трекера."),
                      {Name(trackers_[i].name)});
    }
  }
  return {};
}
