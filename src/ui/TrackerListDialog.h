#pragma once
// The list of trackers as the user edits it: a row per tracker in its colour,
// the name and number fields under it, and a button per operation of the
// model. Every change goes to the model at once, which checks it; a refusal
// stays in red under the fields until the next action. The dialog keeps no
// list of its own, so whatever else watches the model sees each change.
#include <QColor>
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QIdentityProxyModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class TrackerListModel;

class TrackerListDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TrackerListDialog(TrackerListModel& model, QWidget* parent = nullptr);

  // --- Hooks, replaceable so tests never block on a modal dialog. ---
  // The colour chosen, or nothing when the user cancelled.
  std::function<std::optional<QColor>(const QColor& current)> chooseColour;
  // The file chosen, or an empty text when the user cancelled.
  std::function<QString(const QString& current)> chooseCommandFile;
  // Whether the user confirms the question.
  std::function<bool(const QString& question)> confirm;

  QListView* ListView1;
  QLineEdit* NameEdit;
  QLineEdit* NumberEdit;
  QLabel* CommandFileLabel;
  QLabel* ProblemLabel;
  QPushButton* AddButton;
  QPushButton* ChangeButton;
  QPushButton* RemoveButton;
  QPushButton* UpButton;
  QPushButton* DownButton;
  QPushButton* ColourButton;
  QPushButton* CommandFileButton;
  QPushButton* SharedCommandsButton;
  QPushButton* CloseButton;

  // The selected row, or -1.
  int SelectedRow() const;
  void SelectRow(int row);

  void AddClick();
  void ChangeClick();
  void RemoveClick();
  void MoveClick(int step);
  void ColourClick();
  void CommandFileClick();
  void SharedCommandsClick();

 private:
  void ShowSelected();
  // Shows the refusal, or clears the line when there is none; true when none.
  bool Show(const std::string& refusal);

  TrackerListModel& model_;
  QIdentityProxyModel* rows_;
};
