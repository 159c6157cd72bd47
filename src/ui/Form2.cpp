#include "ui/Form2.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTime>
#include <QVBoxLayout>

#include "common/Cp1251.h"
#include "history/HistoryFile.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"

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

}  // namespace

void HistoryList::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  emit DoubleClicked();
}

TForm2::TForm2(TForm1* form1, QWidget* parent) : QWidget(parent, Qt::Window), form1_(form1) {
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
    QMetaObject::invokeMethod(this, append, Qt::QueuedConnection);
  }
}

void TForm2::AppendLine(const std::string& line) { ListBox1->addItem(FromCp1251(line)); }

std::vector<std::string> TForm2::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(ListBox1->count()));
  for (int i = 0; i < ListBox1->count(); ++i) lines.push_back(ToCp1251(ListBox1->item(i)->text()));
  return lines;
}

void TForm2::ShowAndRaise() {
  if (!isVisible()) PlaceBesideMainWindow();
  show();
  raise();
  activateWindow();
}

void TForm2::Button1Click() { hide(); }

void TForm2::Button2Click() { ListBox1->clear(); }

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
  const std::string bytes = gpx ? ListAsGpx(form1_->trackLogFolder) : EncodeHistory(Lines());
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
  QFile file(path);
  const bool ok = !QFileInfo(path).isDir() && file.open(QIODevice::ReadOnly);
  const QByteArray bytes = ok ? file.readAll() : QByteArray();
  const bool readOk = ok && file.error() == QFileDevice::NoError;
  file.close();
  QDir::setCurrent(workDir);
  if (!readOk) {
    ReportFileError("Cannot open file ", path);
    return;
  }
  ListBox1->clear();
  for (const std::string& line : DecodeHistory(bytes.toStdString())) AppendLine(line);
}

void TForm2::ListBox1DblClick() {
  const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
  if (selected.isEmpty()) return;
  std::string lat, lon;
  if (!SplitHistoryLine(ToCp1251(selected.first()->text()), lat, lon)) return;
  TForm1::SetTicked(form1_->settingsTab->RadioButton1, true);
  form1_->mapTab->MaskEdit1->SetMaskedText(lat);
  form1_->mapTab->MaskEdit2->SetMaskedText(lon);
  form1_->Button1Click();
}
