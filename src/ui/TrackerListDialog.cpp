#include "ui/TrackerListDialog.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Cp1251.h"
#include "common/TrackerNumber.h"
#include "shell/TrackerListModel.h"

namespace {

// A row shows the tracker's colour, its name and its number.
class TrackerRows : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DecorationRole) {
      QPixmap swatch(12, 12);
      swatch.fill(QColor(QRgb(QIdentityProxyModel::data(index, TrackerListModel::kColourRole).toUInt())));
      return swatch;
    }
    if (role == Qt::DisplayRole) {
      const QString number = QIdentityProxyModel::data(index, TrackerListModel::kNumberRole).toString();
      const bool entered = TrackerNumberEntered(ToCp1251(number));
      return QIdentityProxyModel::data(index, Qt::DisplayRole).toString() + QStringLiteral(" — ") +
             (entered ? number : TrackerListDialog::tr("номер не введён"));
    }
    return QIdentityProxyModel::data(index, role);
  }
};

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

// A command file inside the working directory is kept relative to it, as
// the program's other files are named; one elsewhere keeps its full path.
QString AsStored(const QString& chosen) {
  const QString relative = QDir::current().relativeFilePath(QFileInfo(chosen).absoluteFilePath());
  return relative.startsWith(QStringLiteral("..")) ? QFileInfo(chosen).absoluteFilePath() : relative;
}

}  // namespace

TrackerListDialog::TrackerListDialog(TrackerListModel& model, QWidget* parent)
    : QDialog(parent), model_(model), rows_(new TrackerRows(this)) {
  setObjectName(QStringLiteral("TrackerListDialog"));
  setWindowTitle(tr("Трекеры"));
  rows_->setSourceModel(&model_);

  ListView1 = new QListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setAccessibleName(tr("Трекеры"));
  ListView1->setModel(rows_);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);

  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName(QStringLiteral("NameEdit"));
  NameEdit->setMaxLength(kMaxTrackerNameLength);
  NumberEdit = new QLineEdit(this);
  NumberEdit->setObjectName(QStringLiteral("NumberEdit"));
  NumberEdit->setMaxLength(kMaxNumberLength);
  CommandFileLabel = new QLabel(this);
  CommandFileLabel->setObjectName(QStringLiteral("CommandFileLabel"));
  ProblemLabel = new QLabel(this);
  ProblemLabel->setObjectName(QStringLiteral("ProblemLabel"));
  ProblemLabel->setWordWrap(true);
  ProblemLabel->setStyleSheet(QStringLiteral("color: #c00000"));

  AddButton = Button(this, "AddButton", tr("Добавить"));
  ChangeButton = Button(this, "ChangeButton", tr("Изменить"));
  RemoveButton = Button(this, "RemoveButton", tr("Удалить"));
  UpButton = Button(this, "UpButton", tr("Выше"));
  DownButton = Button(this, "DownButton", tr("Ниже"));
  ColourButton = Button(this, "ColourButton", tr("Цвет…"));
  CommandFileButton = Button(this, "CommandFileButton", tr("Свой список команд…"));
  SharedCommandsButton = Button(this, "SharedCommandsButton", tr("Общий список команд"));
  CloseButton = Button(this, "CloseButton", tr("Закрыть"));

  auto* fields = new QFormLayout;
  fields->addRow(tr("Имя:"), NameEdit);
  fields->addRow(tr("Номер:"), NumberEdit);
  fields->addRow(tr("Команды:"), CommandFileLabel);
  auto* edit = new QHBoxLayout;
  edit->addWidget(AddButton);
  edit->addWidget(ChangeButton);
  edit->addWidget(RemoveButton);
  auto* order = new QGridLayout;
  order->addWidget(UpButton, 0, 0);
  order->addWidget(DownButton, 0, 1);
  order->addWidget(ColourButton, 1, 0);
  order->addWidget(CommandFileButton, 2, 0);
  order->addWidget(SharedCommandsButton, 2, 1);
  auto* close = new QHBoxLayout;
  close->addStretch(1);
  close->addWidget(CloseButton);
  auto* column = new QVBoxLayout(this);
  column->addWidget(ListView1, 1);
  column->addLayout(fields);
  column->addLayout(edit);
  column->addLayout(order);
  column->addWidget(ProblemLabel);
  column->addLayout(close);
  resize(420, 460);

  chooseColour = [this](const QColor& current) -> std::optional<QColor> {
    const QColor chosen = QColorDialog::getColor(current, this, tr("Цвет трекера"));
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
  };
  chooseCommandFile = [this](const QString& current) {
    return QFileDialog::getOpenFileName(this, tr("Список команд трекера"), current,
                                        QStringLiteral("*.txt (*.txt);;*.* (*)"));
  };
  confirm = [this](const QString& question) {
    return QMessageBox::question(this, tr("Трекеры"), question) == QMessageBox::Yes;
  };

  connect(AddButton, &QPushButton::clicked, this, &TrackerListDialog::AddClick);
  connect(ChangeButton, &QPushButton::clicked, this, &TrackerListDialog::ChangeClick);
  connect(RemoveButton, &QPushButton::clicked, this, &TrackerListDialog::RemoveClick);
  connect(UpButton, &QPushButton::clicked, this, [this] { MoveClick(-1); });
  connect(DownButton, &QPushButton::clicked, this, [this] { MoveClick(1); });
  connect(ColourButton, &QPushButton::clicked, this, &TrackerListDialog::ColourClick);
  connect(CommandFileButton, &QPushButton::clicked, this, &TrackerListDialog::CommandFileClick);
  connect(SharedCommandsButton, &QPushButton::clicked, this, &TrackerListDialog::SharedCommandsClick);
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(ListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TrackerListDialog::ShowSelected);
  // Whoever changes the model, the fields show the selected tracker as it is.
  connect(&model_, &QAbstractItemModel::dataChanged, this, &TrackerListDialog::ShowSelected);
  connect(&model_, &QAbstractItemModel::rowsRemoved, this, &TrackerListDialog::ShowSelected);
  connect(&model_, &QAbstractItemModel::rowsMoved, this, &TrackerListDialog::ShowSelected);
  connect(&model_, &QAbstractItemModel::modelReset, this, [this] { SelectRow(0); });
  SelectRow(0);
}

int TrackerListDialog::SelectedRow() const {
  const QModelIndex current = ListView1->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TrackerListDialog::SelectRow(int row) {
  ListView1->setCurrentIndex(rows_->index(row, 0));
  ShowSelected();
}

void TrackerListDialog::ShowSelected() {
  const int row = SelectedRow();
  const bool any = row >= 0 && row < model_.rowCount();
  const int last = model_.rowCount() - 1;
  ChangeButton->setEnabled(any);
  ColourButton->setEnabled(any);
  CommandFileButton->setEnabled(any);
  // The first tracker is the one of the settings' number field: it stays first.
  RemoveButton->setEnabled(any && row > 0);
  UpButton->setEnabled(any && row > 1);
  DownButton->setEnabled(any && row > 0 && row < last);
  if (!any) {
    SharedCommandsButton->setEnabled(false);
    CommandFileLabel->clear();
    return;
  }
  const Tracker& t = model_.At(row);
  NameEdit->setText(t.name);
  NumberEdit->setText(FromCp1251(t.number));
  SharedCommandsButton->setEnabled(!t.commandFile.isEmpty());
  CommandFileLabel->setText(t.commandFile.isEmpty() ? tr("общий список (toTracker.txt)") : t.commandFile);
}

bool TrackerListDialog::Show(const std::string& refusal) {
  ProblemLabel->setText(FromCp1251(refusal));
  return refusal.empty();
}

void TrackerListDialog::AddClick() {
  int row = -1;
  if (Show(model_.Add(NameEdit->text(), ToCp1251(NumberEdit->text()), &row))) SelectRow(row);
}

void TrackerListDialog::ChangeClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  const QString name = NameEdit->text();
  const std::string number = ToCp1251(NumberEdit->text());
  // The number first: a refused one leaves the name as it was too.
  if (number != model_.At(row).number && !Show(model_.SetNumber(row, number))) return;
  if (name.trimmed() != model_.At(row).name && !Show(model_.Rename(row, name))) return;
  Show({});
}

void TrackerListDialog::RemoveClick() {
  const int row = SelectedRow();
  if (row <= 0) return;
  const QString question = tr("Удалить трекер «%1» из списка? Его история и трек останутся на диске; отчёты с его "
                              "номера станут обычными СМС.")
                               .arg(model_.At(row).name);
  if (!confirm(question)) return;
  if (Show(model_.Remove(row))) SelectRow(std::min(row, model_.rowCount() - 1));
}

void TrackerListDialog::MoveClick(int step) {
  const int row = SelectedRow();
  if (Show(model_.Move(row, row + step))) SelectRow(row + step);
}

void TrackerListDialog::ColourClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  const std::optional<QColor> chosen = chooseColour(QColor(QRgb(model_.At(row).rgb)));
  if (chosen) Show(model_.SetColour(row, chosen->rgb() & 0xffffff));
}

void TrackerListDialog::CommandFileClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  const QString chosen = chooseCommandFile(model_.At(row).commandFile);
  if (!chosen.isEmpty()) Show(model_.SetCommandFile(row, AsStored(chosen)));
}

void TrackerListDialog::SharedCommandsClick() {
  const int row = SelectedRow();
  if (row >= 0) Show(model_.SetCommandFile(row, {}));
}
