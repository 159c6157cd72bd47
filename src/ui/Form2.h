#pragma once
// The history window: one line per received position, kept for the run,
// with clear, save, load and show-again. It lives from start to end and is
// hidden until shown.
#include <QListWidget>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QGroupBox;
class QPushButton;
class TForm1;

// A list that reports double-clicks anywhere on it, not only on an item:
// the selected line is what counts.
class HistoryList : public QListWidget {
  Q_OBJECT

 public:
  using QListWidget::QListWidget;

 signals:
  void DoubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// What a file dialog is asked for.
struct FileDialogRequest {
  QString title;
  QString directory;
  QStringList filters;
  QString defaultSuffix;
};

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm2(TForm1* form1, QWidget* parent = nullptr);

  // --- Hooks, replaceable so tests never block on a modal dialog. ---
  // Return the chosen file, or an empty text when the user cancelled.
  std::function<QString(const FileDialogRequest&)> runSaveDialog;
  std::function<QString(const FileDialogRequest&)> runOpenDialog;
  std::function<void(const QString& text)> showErrorBox;

  HistoryList* ListBox1;
  QGroupBox* GroupBox1;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;

  // Appends a line with the current time; safe on any thread. From another
  // thread the line is handed to the window's thread, in call order.
  void AddHistoryLine(const std::string& lat, const std::string& lon, const std::string& extra);
  std::vector<std::string> Lines() const;
  // Shows the window and brings it to the front, also when it is open; the
  // notation of the coordinate fields stays as it is.
  void ShowAndRaise();
  // Moves the hidden window beside the main window, clear of its controls.
  void PlaceBesideMainWindow();

  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void ListBox1DblClick();

 private:
  void AppendLine(const std::string& line);
  FileDialogRequest DialogRequest(const char* titleUtf8) const;
  void ReportFileError(const char* what, const QString& path);

  TForm1* form1_;
};
