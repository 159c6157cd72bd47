#include "ui/Form2.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTime>
#include <QVBoxLayout>
#include <chrono>
#include <new>
#include <stdexcept>

#include "common/Cp1251.h"
#include "common/FileIo.h"
#include "common/Mailbox.h"
#include "history/HistoryFile.h"
#include "ui/Form1.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Rows of the list are 13 pixels high, as the history was designed.
class FixedRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), 13};
  }
};

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int x, int y, int w, int h) {
  auto* button = new QPushButton(U(text), parent);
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

// The file opened for reading, or -1 when it cannot be read (a folder cannot).
// Anything but a file is read without blocking: a pipe that never sends must
// not hold the load's thread beyond a stop.
int OpenForReading(const QString& path, int64_t& size) {
  const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    CloseFile(fd);
    return -1;
  }
  size = S_ISREG(info.st_mode) ? static_cast<int64_t>(info.st_size) : 0;
  if (!S_ISREG(info.st_mode)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

// Waits for bytes on fd a while at a time, for as long as the load is wanted.
bool WaitReadable(int fd, const Mailbox::Outlet& outlet) {
  while (!outlet.IsClosed()) {
    pollfd wanted{fd, POLLIN, 0};
    if (poll(&wanted, 1, 100) != 0) return true;
  }
  return false;
}

constexpr auto kLoadProgressInterval = std::chrono::milliseconds(100);

}  // namespace

TForm2::TForm2(std::string trackLogFolder, QWidget* parent)
    : QWidget(parent, Qt::Window),
      trackLogFolder_(std::move(trackLogFolder)),
      lines_(std::make_unique<Mailbox>(this)) {
  setObjectName(QStringLiteral("Form2"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(U("История полученных координат"));
  setFont(TForm1::DesignFont());

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  ListBox1 = new HistoryList(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setAccessibleName(U("История полученных координат"));
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setUniformItemSizes(true);
  ListBox1->setItemDelegate(new FixedRowDelegate(ListBox1));
  column->addWidget(ListBox1, 1);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setAccessibleName(U("Загрузка истории"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setFixedHeight(16);
  ProgressBar1->hide();
  column->addWidget(ProgressBar1);

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setFixedHeight(82);
  column->addWidget(GroupBox1);
  Button1 = MakeButton(GroupBox1, "Button1", "Закрыть", 16, 16, 113, 25);
  Button2 = MakeButton(GroupBox1, "Button2", "Очистить", 136, 16, 115, 25);
  Button3 = MakeButton(GroupBox1, "Button3", "Сохранить", 16, 48, 113, 25);
  Button4 = MakeButton(GroupBox1, "Button4", "Загрузить", 136, 48, 115, 25);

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
  SetUpTrack();
}

TForm2::~TForm2() {
  StopLoad();
  loads_.Join();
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

void TForm2::AppendLine(const std::string& line) {
  ListBox1->AddLine(line);
  if (Loading()) arrivedDuringLoad_.push_back(line);
}

void TForm2::SetMainWindow(QWidget* main, QWidget* mapArea) {
  mainWindow_ = main;
  mapArea_ = mapArea;
}

std::vector<std::string> TForm2::Lines() const { return ListBox1->Model().Lines().ToVector(); }

void TForm2::ShowAndRaise() {
  if (!isVisible()) PlaceBesideMainWindow();
  show();
  raise();
  activateWindow();
}

void TForm2::Button1Click() { hide(); }

void TForm2::Button2Click() {
  StopLoad();
  ListBox1->clear();
}

FileDialogRequest TForm2::DialogRequest(const char* titleUtf8) const {
  return {U(titleUtf8),
          QStringLiteral("history"),
          {QStringLiteral("*.txt (*.txt)"), QStringLiteral("*.* (*)")},
          QStringLiteral("txt")};
}

void TForm2::ReportFileError(const char* what, const QString& path) {
  QString text = QString::fromLatin1(what) + path;
  if (!text.endsWith(u'.')) text += u'.';
  showErrorBox(text);
}

void TForm2::Button3Click() {
  // Every other file of the program is named relative to the working
  // directory, which a file dialog may move.
  const QString workDir = QDir::currentPath();
  FileDialogRequest request = DialogRequest("Сохранить историю получения координат");
  request.filters.insert(1, QStringLiteral("GPX (*.gpx)"));
  request.filterSuffixes = {QStringLiteral("txt"), QStringLiteral("gpx"), QStringLiteral("txt")};
  const QString chosen = runSaveDialog(request);
  if (chosen.isEmpty()) {
    QDir::setCurrent(workDir);
    return;
  }
  const QString path = QFileInfo(chosen).absoluteFilePath();
  const bool gpx = path.endsWith(QStringLiteral(".gpx"), Qt::CaseInsensitive);
  const std::string bytes = gpx ? ListAsGpx(trackLogFolder_) : EncodeHistory(ListBox1->Model().Lines());
  QFile file(path);
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  if (ok) ok = file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
  file.close();
  QDir::setCurrent(workDir);
  if (!ok) ReportFileError("Cannot create file ", path);
}

void TForm2::Button4Click() {
  const QString workDir = QDir::currentPath();
  const QString chosen = runOpenDialog(DialogRequest("Загрузить историю получения координат"));
  if (chosen.isEmpty()) {
    QDir::setCurrent(workDir);
    return;
  }
  const QString path = QFileInfo(chosen).absoluteFilePath();
  int64_t size = 0;
  const int fd = OpenForReading(path, size);
  QDir::setCurrent(workDir);
  if (fd < 0) {
    ReportFileError("Cannot open file ", path);
    return;
  }
  StartLoad(fd, size, path);
}

void TForm2::StartLoad(int fd, int64_t size, const QString& path) {
  // A load started while another runs replaces it.
  StopLoad();
  loadMailbox_ = std::make_unique<Mailbox>(this);
  auto read = [this, outlet = loadMailbox_->outlet(), fd, size, path]() {
    int err = 0;
    auto lines = std::make_shared<HistoryLines>();
    try {
      lines->ReserveBytes(static_cast<size_t>(size));
      auto reported = std::chrono::steady_clock::now();
      err = ReadHistoryFile(fd, *lines, [&](int64_t bytesRead) {
        if (outlet.IsClosed()) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now - reported >= kLoadProgressInterval) {
          reported = now;
          outlet.Post([this, bytesRead, size] { ShowLoadProgress(bytesRead, size); });
        }
        return true;
      }, size_t{1} << 20, [&] { return WaitReadable(fd, outlet); });
    } catch (const std::bad_alloc&) {
      err = ENOMEM;
    } catch (const std::length_error&) {
      err = ENOMEM;
    }
    CloseFile(fd);
    if (err == ECANCELED) return;
    if (err) lines.reset();
    outlet.Post([this, err, lines, path] { FinishLoad(err, lines ? std::move(*lines) : HistoryLines(), path); });
  };
  if (!loads_.Start(read)) read();  // no thread to be had: read here, as a last resort
}

void TForm2::StopLoad() {
  loadMailbox_.reset();
  arrivedDuringLoad_.clear();
  ProgressBar1->hide();
}

void TForm2::ShowLoadProgress(int64_t bytesRead, int64_t size) {
  if (size <= 0) return;
  ProgressBar1->setValue(static_cast<int>(std::min<int64_t>(100, bytesRead * 100 / size)));
  ProgressBar1->show();
}

void TForm2::FinishLoad(int err, HistoryLines&& lines, const QString& path) {
  loadMailbox_.reset();
  ProgressBar1->hide();
  if (err) {
    // The list stays as it was, with the lines that arrived meanwhile.
    arrivedDuringLoad_.clear();
    ReportFileError("Cannot open file ", path);
    return;
  }
  lines.Append(std::move(arrivedDuringLoad_));
  ListBox1->Model().Replace(std::move(lines));
}

void TForm2::ListBox1DblClick() {
  const int row = ListBox1->SelectedRow();
  if (row < 0) return;
  HistoryPosition position;
  if (!ReadHistoryPosition(ListBox1->Line(row), position)) return;
  emit PositionChosen(position);
}
