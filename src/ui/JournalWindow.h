#pragma once
// The journal of the run in a window of its own: every text the program
// showed, whole and wrapped, newest first, with its time and source. The text
// is selectable and copyable; a choice of source narrows it. The window keeps
// nothing of its own: it shows the journal again whenever the journal changes.
#include <QWidget>

class Journal;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

class JournalWindow : public QWidget {
  Q_OBJECT

 public:
  explicit JournalWindow(Journal& journal, QWidget* parent = nullptr);

  QComboBox* SourceBox;     // "all" and then one entry per source
  QPlainTextEdit* Text;     // the entries, newest first
  QPushButton* CopyButton;  // the shown entries to the clipboard

  // The entries as shown, one paragraph each.
  QString ShownText() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Refresh();

  Journal& journal_;
};
