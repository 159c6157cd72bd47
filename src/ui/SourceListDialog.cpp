/*
 * Edits an ordered list of tile sources in memory and writes it to disk only on Save. The
 * constructor reads the file into list_, which stays unset when the read fails; the actions check
 * for that before they change anything. Add, Edit, Remove and Move change list_ first and then
 * call Fill, which rebuilds the rows from it. A row's number in the widget is therefore the line's
 * index in list_, and this holds only while Fill follows each change. Save writes the lines,
 * reports the chosen line's index through a signal and then closes the dialog.
 */
#include "ui/SourceListDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Cp1251.h"
#include "map/TileSourceLine.h"
#include "shell/FileError.h"
#include "shell/ListFile.h"

namespace {

// Reading and saving both convert the path here, so they name the same file.
std::string LocalPath(const QString& path) { return path.toLocal8Bit().toStdString(); }

}  // namespace

// The marks are added one after the other, so a chosen line that cannot be used shows both: the
// name, «выбран», then «не годится» with the reason. The name and the reason go into one arg call,
// so a "%2" inside a source's name stays as text.
QString SourceListDialog::RowText(const std::string& line, bool chosen) {
  QString text;
  const TileSourceEntry entry = ParseTileSourceLine(line);
  if (line.empty()) {
    text = tr("(пустая строка)");
  } else {
    text = FromCp1251(SourceDisplayName(entry));
  }
  //: A row of the list: the source's name, then whether it is the one chosen.
  if (chosen) text = tr("%1  — выбран").arg(text);
  //: A row of the list: the source's name, then why the line cannot be used.
  if (!entry.Usable()) text = tr("%1  — не годится: %2").arg(text, FromCp1251(entry.reason));
  return text;
}

SourceListDialog::SourceListDialog(const QString& listFile, const QString& title, int chosenLine,
                                   SourceCheckSetup check, QWidget* parent)
    : QDialog(parent), listFile_(listFile), check_(std::move(check)) {
  setObjectName("SourceListDialog");
  setWindowTitle(tr("Источники: %1").arg(title));
  Build();
  // Neither default is called during construction, so a caller can put its own functions here
  // before the dialog is used.
  runEditor = [](SourceEditDialog& editor) { return editor.exec() == QDialog::Accepted; };
  showError = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
  try {
    const ListFileText text = ReadListFileText(LocalPath(listFile));
    list_.emplace(text.lines, chosenLine);
    readAsUtf8_ = text.readAsUtf8;
  } catch (const FileError& e) {
    // A list that is not there yet is an empty one; the save creates it.
    if (e.kind() == FileErrorKind::NotFound) {
      // An empty list has no line to choose, so the caller's chosenLine gives way to -1.
      list_.emplace(std::vector<std::string>{}, -1);
    } else {
      // list_ stays unset here, which keeps Save disabled: a file that could not be read is not
      // overwritten with an empty list.
      readError_ = FromCp1251(ErrorBoxText(e));
    }
  }
  const QString name = QFileInfo(listFile).fileName();
  if (!readError_.isEmpty()) {
    note_->setText(readError_);
  } else if (readAsUtf8_) {
    note_->setText(tr("Файл %1 записан не в кодировке Windows-1251, а в UTF-8: программа прочла его в UTF-8. "
                      "При сохранении он будет записан в Windows-1251, в которой программа хранит списки.")
                       .arg(name));
  }
  note_->setVisible(!note_->text().isEmpty());
  Fill(ChosenLine());
}

// Runs before the file is read, because the constructor then writes into note_ and Fill needs
// rows_ and the buttons.
void SourceListDialog::Build() {
  auto* layout = new QVBoxLayout(this);
  note_ = new QLabel(this);
  note_->setObjectName("CodingNote");
  note_->setWordWrap(true);
  layout->addWidget(note_);
  auto* middle = new QHBoxLayout;
  rows_ = new QListWidget(this);
  rows_->setObjectName("SourceList");
  rows_->setMinimumWidth(420);
  middle->addWidget(rows_, 1);
  auto* side = new QVBoxLayout;
  auto button = [&](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    side->addWidget(b);
    return b;
  };
  add_ = button("AddButton", tr("Добавить…"));
  edit_ = button("EditButton", tr("Изменить…"));
  remove_ = button("RemoveButton", tr("Удалить"));
  up_ = button("UpButton", tr("Выше"));
  down_ = button("DownButton", tr("Ниже"));
  side->addStretch(1);
  middle->addLayout(side);
  layout->addLayout(middle);
  auto* hint = new QLabel(tr("Новые источники добавляются в конец списка. Выбранный на вкладке «Настройки» "
                            "источник остаётся выбранным, куда бы его ни передвинули."),
                          this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
  // Kept apart from its box so that SelectionChanged can turn it off when there is no list to
  // write.
  save_ = buttons->button(QDialogButtonBox::Save);
  save_->setObjectName("SaveButton");
  layout->addWidget(buttons);

  connect(add_, &QPushButton::clicked, this, &SourceListDialog::Add);
  connect(edit_, &QPushButton::clicked, this, &SourceListDialog::Edit);
  connect(rows_, &QListWidget::itemDoubleClicked, this, &SourceListDialog::Edit);
  connect(remove_, &QPushButton::clicked, this, &SourceListDialog::Remove);
  connect(up_, &QPushButton::clicked, this, [this] { Move(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { Move(+1); });
  connect(rows_, &QListWidget::currentRowChanged, this, &SourceListDialog::SelectionChanged);
  connect(buttons, &QDialogButtonBox::accepted, this, &SourceListDialog::Save);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SourceListDialog::Fill(int selectRow) {
  rows_->clear();
  if (list_) {
    for (int i = 0; i < list_->Count(); ++i) {
      const std::string& line = list_->Lines()[static_cast<size_t>(i)];
      auto* item = new QListWidgetItem(RowText(line, i == list_->Chosen()), rows_);
      QFont font = item->font();
      font.setBold(i == list_->Chosen());
      item->setFont(font);
    }
  }
  rows_->setCurrentRow(selectRow);
  // setCurrentRow signals only when the row changes. With an empty list it stays at -1, yet Add
  // and Save still have to be enabled, so the buttons are refreshed here in any case.
  SelectionChanged();
}

int SourceListDialog::SelectedRow() const { return rows_->currentRow(); }

// Add and Save need only a list, even an empty one; the rest need a selected row. With three rows,
// row 0 can only go down, and row 2 can only go up because 2 + 1 is not below 3.
void SourceListDialog::SelectionChanged() {
  const bool usable = list_.has_value();
  const int row = SelectedRow();
  const bool selected = usable && row >= 0 && row < list_->Count();
  add_->setEnabled(usable);
  edit_->setEnabled(selected);
  remove_->setEnabled(selected);
  up_->setEnabled(selected && row > 0);
  down_->setEnabled(selected && row + 1 < list_->Count());
  save_->setEnabled(usable);
}

void SourceListDialog::Add() {
  if (!list_) return;
  SourceEditDialog editor(std::string(), check_, this);
  connect(&editor, &SourceEditDialog::trafficUsed, this, &SourceListDialog::trafficUsed);
  // An accepted editor whose fields make no line is treated like a cancelled one, so no empty line
  // gets into the list from here.
  if (!runEditor(editor) || editor.Line().empty()) return;
  Fill(list_->Add(editor.Line()));
}

void SourceListDialog::Edit() {
  const int row = SelectedRow();
  // A double click comes here without passing the Edit button, so the row is checked again and not
  // left to the button's state.
  if (!list_ || row < 0 || row >= list_->Count()) return;
  SourceEditDialog editor(list_->Lines()[static_cast<size_t>(row)], check_, this);
  connect(&editor, &SourceEditDialog::trafficUsed, this, &SourceListDialog::trafficUsed);
  if (!runEditor(editor) || editor.Line().empty()) return;
  list_->Replace(row, editor.Line());
  Fill(row);
}

void SourceListDialog::Remove() {
  const int row = SelectedRow();
  if (!list_ || !list_->Remove(row)) return;
  // The selection stays at the same place, or steps back if the last row went: removing row 2 of
  // three leaves two, and min(2, 1) selects row 1. Removing the only row gives -1, no selection.
  Fill(std::min(row, list_->Count() - 1));
}

void SourceListDialog::Move(int by) {
  const int row = SelectedRow();
  if (!list_) return;
  const bool moved = by < 0 ? list_->MoveUp(row) : list_->MoveDown(row);
  // The selection follows the moved line, so repeated clicks carry the same source further. by
  // must be -1 or +1, since the list moves a line one place per call.
  if (moved) Fill(row + by);
}

void SourceListDialog::Save() {
  if (!list_) return;
  try {
    WriteListFile(LocalPath(listFile_), list_->Lines());
  } catch (const FileError& e) {
    // The box names the file in full: the working folder is not on show.
    const QString why = FromCp1251(FileError(e.kind(), std::string(), e.code()).what());
    // The dialog stays open with list_ unchanged after a failure, so the user can try again
    // without losing the edits.
    showError(tr("Список источников не сохранён. %1: %2. Исправьте причину и сохраните снова или нажмите «Отмена».")
                  .arg(why, QFileInfo(listFile_).absoluteFilePath()));
    return;
  }
  // Emitted only after the write succeeded, and before accept, so a listener learns the chosen
  // line's new index before the dialog closes.
  emit saved(list_->Chosen());
  accept();
}
