#pragma once
// The sources of one layer's list file (GoogleServers.txt or MapServers.txt):
// add, edit, remove, move up and down, then save the file whole in today's
// form (code page 1251, CR LF, one line a source). The settings keep their
// choice as a line number, so the dialog tells where the chosen line went.
// A file that another program saved as UTF-8 is read so, and the dialog
// says once that saving writes it in code page 1251.
//
// Object names: SourceListDialog, SourceList, AddButton, EditButton,
// RemoveButton, UpButton, DownButton, CodingNote, SaveButton.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/EditedList.h"
#include "ui/SourceEditDialog.h"

class QLabel;
class QListWidget;
class QPushButton;

class SourceListDialog : public QDialog {
  Q_OBJECT

 public:
  // listFile: the list's path; title: the layer's name for the window's
  // title; chosenLine: the line the settings box has chosen, or -1.
  SourceListDialog(const QString& listFile, const QString& title, int chosenLine, SourceCheckSetup check,
                   QWidget* parent = nullptr);

  // After a save: where the chosen line is now (-1: removed, or none chosen).
  int ChosenLine() const { return list_ ? list_->Chosen() : -1; }
  std::vector<std::string> Lines() const { return list_ ? list_->Lines() : std::vector<std::string>(); }
  // The file could not be read (other than missing): nothing can be saved.
  QString ReadError() const { return readError_; }
  bool ReadAsUtf8() const { return readAsUtf8_; }

  // Runs an editor; true when it was accepted. The default shows it modally.
  std::function<bool(SourceEditDialog&)> runEditor;
  // Shows a failure to save; the default is a message box.
  std::function<void(const QString&)> showError;

  // The row shown for a line, cp1251 in, as the list shows it.
  static QString RowText(const std::string& line, bool chosen);

 signals:
  // The file was written; chosenLine is where the chosen line is now.
  void saved(int chosenLine);
  void trafficUsed(qint64 bytes);

 private:
  void Build();
  void Fill(int selectRow);
  int SelectedRow() const;
  void Add();
  void Edit();
  void Remove();
  void Move(int by);
  void Save();
  void SelectionChanged();

  QString listFile_;
  SourceCheckSetup check_;
  std::optional<EditedList> list_;
  QString readError_;
  bool readAsUtf8_ = false;

  QListWidget* rows_;
  QPushButton* add_;
  QPushButton* edit_;
  QPushButton* remove_;
  QPushButton* up_;
  QPushButton* down_;
  QPushButton* save_;
  QLabel* note_;
};
