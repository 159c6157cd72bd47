// Several trackers in the main window: the list file at start and close, its
// dialog from the settings tab, the number field kept in step with the first
// tracker, and the tracker chosen beside «Текст СМС:» with its commands and
// the pin that keeps the map on it.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/Program.h"
#include "common/Cp1251.h"
#include "shell/FileError.h"
#include "shell/TrackerListModel.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/StatusBar.h"
#include "ui/TrackerListDialog.h"

namespace {

// What the list file keeps: the first tracker's number lives in options.dat.
std::vector<Tracker> FileContent(const TrackerListModel& list) {
  std::vector<Tracker> content = list.Trackers();
  content[0].number.clear();
  return content;
}

}  // namespace

void TForm1::FollowTrackers() {
  TrackerListModel& list = program_.tracker().List();
  mapTab->TrackerBox->setModel(&list);
  // The dialog changed the first tracker's number: the field shows it, and
  // options.dat keeps it from there.
  connect(&list, &TrackerListModel::FirstNumberChanged, this,
          [this](const std::string& number) { settingsTab->Edit6->setText(FromCp1251(number)); });
  connect(settingsTab->Edit6, &QLineEdit::editingFinished, this, [this] {
    const std::string shared = program_.tracker().List().TakeFirstNumber(TextOf(settingsTab->Edit6));
    if (!shared.empty()) ShowMessage(JournalSource::kFiles, shared);
  });
  connect(&list, &QAbstractItemModel::modelReset, this, &TForm1::ShowTrackerControls);
  connect(&list, &QAbstractItemModel::layoutChanged, this, &TForm1::ShowTrackerControls);
  connect(&list, &QAbstractItemModel::rowsInserted, this, &TForm1::ShowTrackerControls);
  connect(&list, &QAbstractItemModel::rowsRemoved, this, &TForm1::ShowTrackerControls);
  // The chosen tracker's command file may be another now.
  connect(&list, &QAbstractItemModel::dataChanged, this, [this] { LoadTrackerCommands(ChosenTrackerRow()); });
  connect(mapTab->TrackerBox, &QComboBox::currentIndexChanged, this, [this](int row) {
    LoadTrackerCommands(row);
    // The pin and the large window's track follow the choice.
    FollowChosenTrack();
    ScheduleOverlayRedraw();
  });
  ShowTrackerControls();
}

void TForm1::LoadTrackerList() {
  TrackerState& trackers = program_.tracker();
  const std::string problem = trackers.LoadList(kTrackerListFile, TextOf(settingsTab->Edit6));
  savedTrackers_ = FileContent(trackers.List());
  if (!problem.empty()) ShowMessage(JournalSource::kFiles, problem);
  trackers.ReadBackTracks(program_.session().Config().TrackDays);
}

std::string TForm1::SaveTrackerList() {
  // A list as it was read is not written: a first tracker alone leaves no
  // file behind, and a damaged file stays as the user left it.
  const TrackerListModel& list = program_.tracker().List();
  std::vector<Tracker> content = FileContent(list);
  if (content == savedTrackers_) return {};
  const std::string refusal = program_.tracker().SaveList(kTrackerListFile);
  if (refusal.empty()) savedTrackers_ = std::move(content);
  return refusal;
}

void TForm1::TrackerListButtonClick() {
  TrackerListModel& list = program_.tracker().List();
  // The number field may have been typed in without leaving it: the dialog
  // shows the number options.dat will hold.
  list.TakeFirstNumber(TextOf(settingsTab->Edit6));
  {
    TrackerListDialog dialog(list, this);
    hooks_.runTrackerList(dialog);
  }
  const std::string refusal = SaveTrackerList();
  if (!refusal.empty()) ShowMessage(JournalSource::kFiles, refusal);
}

void TForm1::ShowTrackerControls() {
  const bool several = program_.tracker().List().rowCount() > 1;
  mapTab->TrackerBox->setVisible(several);
  mapTab->PinButton->setVisible(several);
  if (several && mapTab->TrackerBox->currentIndex() < 0) mapTab->TrackerBox->setCurrentIndex(0);
}

int TForm1::ChosenTrackerRow() const {
  if (program_.tracker().List().rowCount() < 2) return 0;
  return std::max(0, mapTab->TrackerBox->currentIndex());
}

std::string TForm1::NumberOfRow(int row) const {
  if (row <= 0) return TextOf(settingsTab->Edit6);
  return program_.tracker().List().At(row).number;
}

bool TForm1::MapFollows(const std::string& trackerId) const {
  const TrackerListModel& list = program_.tracker().List();
  if (list.rowCount() < 2 || !mapTab->PinButton->isChecked()) return true;
  return list.At(ChosenTrackerRow()).id == trackerId;
}

void TForm1::LoadTrackerCommands(int row) {
  const TrackerListModel& list = program_.tracker().List();
  if (row < 0 || row >= list.rowCount()) return;
  const Tracker& tracker = list.At(row);
  const std::string path = CommandListPath(tracker);
  if (path == commandListPath_) return;
  commandListPath_ = path;
  try {
    LoadListItems(mapTab->ComboBox3, path);
  } catch (const FileError& error) {
    // Commands of another kind of tracker would be worse than none.
    const QString text = mapTab->ComboBox3->currentText();
    mapTab->ComboBox3->clear();
    mapTab->ComboBox3->setEditText(text);
    ShowMessage(JournalSource::kFiles, ToCp1251(tr("Не удалось прочитать список команд трекера «%1». %2")
                                                    .arg(tracker.name, FromCp1251(ErrorBoxText(error)))));
  }
}
