#pragma once
// A log file of the program (SMS.txt) in a window of its own, read-only: code
// page 1251 shown as the letters it is, the new lines shown as the program
// appends them, and a search. The file is read on a thread of the window's,
// in pieces, so a log of years never holds up the window.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>

#include "common/Mailbox.h"
#include "common/Workers.h"

class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TextLogWindow : public QWidget {
  Q_OBJECT

 public:
  // file is a path; the window reads it once it is shown.
  explicit TextLogWindow(const QString& file, QWidget* parent = nullptr);
  ~TextLogWindow() override;

  const QString& File() const { return file_; }

  QPlainTextEdit* Text;
  QLineEdit* FindEdit;
  QPushButton* FindButton;
  QLabel* StateLabel;  // why nothing shows, or that a search found nothing

  // Looks for FindEdit's text after the cursor, then from the start.
  bool FindNext();
  // Reads whatever the file has beyond what is shown.
  void ReadMore();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Piece {
    std::string bytes;
    std::int64_t from = 0;  // where in the file the bytes begin
    bool last = true;
    bool shrank = false;  // the file is shorter than what is shown: read anew
    QString problem;
  };
  static void ReadFrom(const QString& file, std::int64_t from, const Mailbox::Outlet& out, TextLogWindow* window);
  void Take(const Piece& piece);
  void Watch();

  QString file_;
  QFileSystemWatcher* watcher_;
  // The GUI thread only.
  std::int64_t shown_ = 0;  // bytes of the file shown so far
  bool reading_ = false;
  bool readAgain_ = false;
  // The reads end before the mailbox closes: both go with the window.
  Mailbox mailbox_;
  Workers reads_;
};
