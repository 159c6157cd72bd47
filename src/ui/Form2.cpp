#include "ui/Form2.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTime>
#include <QVBoxLayout>

#include "app/TrackerState.h"
#include "common/Cp1251.h"
#include "common/Mailbox.h"
#include "history/HistoryFile.h"
#include "history/HistoryLoad.h"
#include "shell/TrackerListModel.h"
#include "ui/Form1.h"

namespace {

// Rows of the list are 13 pixels high, as the history was designed.
class FixedRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), 13};
  }
};

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(x, y, w, h);
  return button;
}

QString RunDialog(QWidget* parent, const FileDialogRequest& request, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, request.title, request.directory);
  dialog.setAcceptMode(mode);
  // Loading a name that does not exist is allowed; it fails with a message.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(request.filters);
  dialog.setDefaultSuffix(request.defaultSuffix);
  // The suffixes count only when they pair up with the filters one to one. The load request leaves
  // them empty, so its default suffix stays. In the save request the GPX filter is entry 1, and
  // choosing it turns a typed "trip" into "trip.gpx".
  if (request.filterSuffixes.size() == request.filters.size()) {
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
      const qsizetype index = request.filters.indexOf(filter);
      if (index >= 0) dialog.setDefaultSuffix(request.filterSuffixes[index]);
    });
  }
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

}  // namespace

TForm2::TForm2(std::string trackLogFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), trackLogFolder_(std::move(trackLogFolder)), lines_(std::make_unique<Mailbox>(this)) {
  setObjectName(QStringLiteral("Form2"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(tr("История полученных координат"));
  setFont(TForm1::DesignFont());

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  TrackerBox = new QComboBox(this);
  TrackerBox->setObjectName(QStringLiteral("TrackerBox"));
  TrackerBox->setAccessibleName(tr("Трекер"));
  TrackerBox->setToolTip(tr("Чья история показана"));
  TrackerBox->hide();
  column->addWidget(TrackerBox);
  ListBox1 = new HistoryList(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setAccessibleName(tr("История полученных координат"));
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setUniformItemSizes(true);
  ListBox1->setItemDelegate(new FixedRowDelegate(ListBox1));
  column->addWidget(ListBox1, 1);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setAccessibleName(tr("Загрузка истории"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setFixedHeight(16);
  ProgressBar1->hide();
  column->addWidget(ProgressBar1);

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setFixedHeight(82);
  column->addWidget(GroupBox1);
  Button1 = MakeButton(GroupBox1, "Button1", tr("Закрыть"), 16, 16, 113, 25);
  Button2 = MakeButton(GroupBox1, "Button2", tr("Очистить"), 136, 16, 115, 25);
  Button3 = MakeButton(GroupBox1, "Button3", tr("Сохранить"), 16, 48, 113, 25);
  Button4 = MakeButton(GroupBox1, "Button4", tr("Загрузить"), 136, 48, 115, 25);

  move(751, 102);
  resize(272, 469);

  runSaveDialog = [this](const FileDialogRequest& r) { return RunDialog(this, r, QFileDialog::AcceptSave); };
  runOpenDialog = [this](const FileDialogRequest& r) { return RunDialog(this, r, QFileDialog::AcceptOpen); };
  showErrorBox = [this](const QString& text) { QMessageBox::critical(this, QStringLiteral("Plover"), text); };

  connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm2::Button4Click);
  connect(ListBox1, &HistoryList::DoubleClicked, this, &TForm2::ListBox1DblClick);

  load_ = new HistoryLoad(this);
  connect(load_, &HistoryLoad::Progress, this, [this](int percent) {
    ProgressBar1->setValue(percent);
    ProgressBar1->show();
  });
  connect(load_, &HistoryLoad::Loaded, this, [this](std::shared_ptr<HistoryLines> lines, bool) { FinishLoad(lines); });
  connect(load_, &HistoryLoad::Failed, this, &TForm2::FailLoad);
  SetUpTrack();
}

// The load's own end waits for its thread.
TForm2::~TForm2() { StopLoad(); }

void TForm2::FollowTrackers(TrackerState& trackers) {
  trackers_ = &trackers;
  TrackerListModel& list = trackers.List();
  TrackerBox->setModel(&list);
  connect(TrackerBox, &QComboBox::currentIndexChanged, this, [this](int row) {
    if (row >= 0) ShowTracker(row);
  });
  connect(&list, &QAbstractItemModel::modelReset, this, &TForm2::SyncTrackerBox);
  connect(&list, &QAbstractItemModel::layoutChanged, this, &TForm2::SyncTrackerBox);
  connect(&list, &QAbstractItemModel::rowsInserted, this, &TForm2::SyncTrackerBox);
  connect(&list, &QAbstractItemModel::rowsRemoved, this, &TForm2::SyncTrackerBox);
  connect(&trackers, &TrackerState::AgeTold, this, [this](const std::string& id, const std::string& text) {
    if (id == shownId_) ShowReportAge(text);
  });
  ShowTracker(0);
  SyncTrackerBox();
}

void TForm2::SyncTrackerBox() {
  const TrackerListModel& list = trackers_->List();
  TrackerBox->setVisible(list.rowCount() > 1);
  // The tracker shown may have left the list: the first one is shown then.
  const int row = list.RowOf(shownId_);
  if (row < 0) {
    ShowTracker(0);
  } else if (TrackerBox->currentIndex() != row) {
    const QSignalBlocker quiet(TrackerBox);
    TrackerBox->setCurrentIndex(row);
  }
}

void TForm2::ShowTracker(int row) {
  if (!trackers_ || row < 0 || row >= trackers_->List().rowCount()) return;
  shownId_ = trackers_->List().At(row).id;
  ListBox1->ShowModel(trackers_->HistoryOf(shownId_));
  ShowReportAge(trackers_->AgeOf(shownId_));
  if (TrackerBox->currentIndex() != row) {
    const QSignalBlocker quiet(TrackerBox);
    TrackerBox->setCurrentIndex(row);
  }
}

std::string TForm2::ShownTrackerId() const { return shownId_; }

std::string TForm2::ShownTrackLogFolder() const {
  return trackers_ ? trackers_->TrackLogFolderOf(shownId_) : trackLogFolder_;
}

void TForm2::AddHistoryLine(const std::string& lat, const std::string& lon, const std::string& extra) {
  // The time is taken when the report is handled; the text is made on the
  // window's thread, where the locale is read.
  const QTime now = QTime::currentTime();
  auto append = [this, lat, lon, extra, now]() {
    AppendLine(ComposeHistoryLine(lat, lon, extra, HistoryTimeText(QLocale::system(), now)));
  };
  if (QThread::currentThread() == thread()) {
    append();
  } else {
    lines_->Post(append);
  }
}

void TForm2::AppendLine(const std::string& line) { ListBox1->AddLine(line); }

void TForm2::SetMainWindow(QWidget* main, QWidget* mapArea) {
  mainWindow_ = main;
  mapArea_ = mapArea;
}

std::vector<std::string> TForm2::Lines() const { return ListBox1->Model().Lines().ToVector(); }

void TForm2::ShowAndRaise() {
  // Only a hidden window is placed; one that is already open stays where the user has moved it.
  if (!isVisible()) PlaceBesideMainWindow();
  show();
  raise();
  activateWindow();
}

void TForm2::Button1Click() { hide(); }

void TForm2::Button2Click() {
  // Comes first, or a load still running would fill the cleared list again.
  StopLoad();
  ListBox1->clear();
}

FileDialogRequest TForm2::DialogRequest(const QString& title) const {
  return {title,
          QStringLiteral("history"),
          {QStringLiteral("*.txt (*.txt)"), QStringLiteral("GPX (*.gpx)"), QStringLiteral("*.* (*)")},
          QStringLiteral("txt"),
          {QStringLiteral("txt"), QStringLiteral("gpx"), QStringLiteral("txt")}};
}

void TForm2::ShowError(const QString& text) {
  emit ErrorShown(text);
  if (showErrorBox) showErrorBox(text);
}

void TForm2::ReportFileError(const char* what, const QString& path) {
  QString text = QString::fromLatin1(what) + path;
  if (!text.endsWith(u'.')) text += u'.';
  ShowError(text);
}

void TForm2::Button3Click() {
  // Every other file of the program is named relative to the working
  // directory, which a file dialog may move.
  const QString workDir = QDir::currentPath();
  const QString chosen = runSaveDialog(DialogRequest(tr("Сохранить историю получения координат")));
  if (chosen.isEmpty()) {
    QDir::setCurrent(workDir);
    return;
  }
  const QString path = QFileInfo(chosen).absoluteFilePath();
  const bool gpx = path.endsWith(QStringLiteral(".gpx"), Qt::CaseInsensitive);
  const std::string bytes = gpx ? ListAsGpx(ShownTrackLogFolder()) : EncodeHistory(ListBox1->Model().Lines());
  QFile file(path);
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  if (ok) ok = file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
  file.close();
  QDir::setCurrent(workDir);
  if (!ok) ReportFileError("Cannot create file ", path);
}

void TForm2::Button4Click() {
  const QString workDir = QDir::currentPath();
  const QString chosen = runOpenDialog(DialogRequest(tr("Загрузить историю получения координат")));
  if (chosen.isEmpty()) {
    QDir::setCurrent(workDir);
    return;
  }
  const QFileInfo file(chosen);
  const QString path = file.absoluteFilePath();
  QDir::setCurrent(workDir);
  // What is plainly no file is said at once; the rest the load finds out.
  if (!file.exists() || file.isDir()) {
    ReportFileError("Cannot open file ", path);
    return;
  }
  StartLoad(path);
}

bool TForm2::Loading() const { return load_->Running(); }

int TForm2::LoadThreadsRunning() const { return load_->ThreadsRunning(); }

void TForm2::StartLoad(const QString& path) {
  // A load started while another runs replaces it.
  StopLoad();
  HistoryModel* target = &ListBox1->Model();
  loadTarget_ = target;
  loadArrivals_ = 0;
  loadArrivalWatch_ =
      connect(target, &QAbstractItemModel::rowsInserted, this, [this, target](const QModelIndex&, int first, int last) {
        // Rows put before the others (a track read back) belong to the list the file replaces.
        if (last == target->rowCount() - 1) loadArrivals_ += static_cast<size_t>(last - first + 1);
      });
  load_->Start(path, QLocale::system());
}

void TForm2::StopLoad() {
  load_->Stop();
  disconnect(loadArrivalWatch_);
  loadTarget_ = nullptr;
  loadArrivals_ = 0;
  ProgressBar1->hide();
}

void TForm2::FinishLoad(std::shared_ptr<HistoryLines> lines) {
  HistoryModel* target = loadTarget_;
  const size_t arrived = loadArrivals_;
  StopLoad();
  if (target && lines) target->ReplaceKeepingLast(std::move(*lines), arrived);
}

void TForm2::FailLoad(const QString& text) {
  // The list stays as it was, with the lines that arrived meanwhile.
  StopLoad();
  ShowError(text);
}

void TForm2::ListBox1DblClick() {
  const int row = ListBox1->SelectedRow();
  if (row < 0) return;
  HistoryPosition position;
  if (!ReadHistoryPosition(ListBox1->Line(row), position)) return;
  emit PositionChosen(position);
}
