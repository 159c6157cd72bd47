#pragma once
// The history window: one line per received position, kept for the run,
// with clear, save, load and show-again. It lives from start to end and is
// hidden until shown. With several trackers it shows the history of the one
// chosen in the box above the list; clear, save and load act on that one.
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "history/HistoryFile.h"
#include "history/HistoryLines.h"
#include "ui/HistoryList.h"

class QAction;
class QComboBox;
class QGroupBox;
class QMenu;
class QProgressBar;
class QPushButton;
class HistoryLoad;
class Mailbox;
class TrackerState;

// What a file dialog is asked for.
struct FileDialogRequest {
  QString title;
  QString directory;
  QStringList filters;
  QString defaultSuffix;
  // The suffix added to a name typed without one, per filter, when it
  // differs between them; otherwise defaultSuffix.
  QStringList filterSuffixes;
};

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  // trackLogFolder: where the track log's day files are, for the times of
  // the list as GPX, until trackers are followed.
  explicit TForm2(std::string trackLogFolder, QWidget* parent = nullptr);
  // Stops a load that runs and waits for its thread.
  ~TForm2() override;

  // --- Hooks, replaceable so tests never block on a modal dialog. ---
  // Return the chosen file, or an empty text when the user cancelled.
  std::function<QString(const FileDialogRequest&)> runSaveDialog;
  std::function<QString(const FileDialogRequest&)> runOpenDialog;
  std::function<void(const QString& text)> showErrorBox;
  // Opens a URI such as geo:52.276246,104.281969 in the program the desktop
  // gives it to.
  std::function<void(const QString& uri)> openExternally;
  // Shows a context menu at a screen position; the chosen action, or nullptr.
  std::function<QAction*(QMenu& menu, const QPoint& at)> runMenu;

  // Which tracker's history is shown; there only while the list holds more
  // than the first tracker.
  QComboBox* TrackerBox;
  HistoryList* ListBox1;
  QGroupBox* GroupBox1;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  // Shown while a file being loaded takes long enough to be noticed.
  QProgressBar* ProgressBar1;

  // Shows the histories of the trackers' program object: the first
  // tracker's at once, another one's when chosen.
  void FollowTrackers(TrackerState& trackers);
  // The id of the tracker whose history is shown; empty before FollowTrackers.
  std::string ShownTrackerId() const;
  // Shows the history of the tracker at row of the list.
  void ShowTracker(int row);

  // Appends a line with the current time to the history shown; safe on any
  // thread. From another thread the line is handed to the window's thread,
  // in call order.
  void AddHistoryLine(const std::string& lat, const std::string& lon, const std::string& extra);
  std::vector<std::string> Lines() const;
  HistoryModel& Model() { return ListBox1->Model(); }
  // True from "Загрузить" until the file's lines are in the list or the load failed.
  bool Loading() const;
  // Breaks off a load that runs; its lines never reach the list.
  void StopLoad();
  // Threads of loads, stopped or not, that have not ended yet.
  int LoadThreadsRunning() const;
  // Shows the window and brings it to the front, also when it is open; the
  // notation of the coordinate fields stays as it is.
  void ShowAndRaise();
  // The main window this one opens beside, and the widget where the main
  // window's controls end.
  void SetMainWindow(QWidget* main, QWidget* mapArea);
  // Moves the hidden window beside the main window, clear of its controls.
  void PlaceBesideMainWindow();

  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void ListBox1DblClick();

  // --- The track (ui/Form2Track.cpp). ---
  // The context menu of the line at a point of the list's viewport.
  void ShowLineMenu(const QPoint& at);
  // Hands row's position to another program; false when the line has none.
  bool OpenLineElsewhere(int row);
  // The caption followed by the last report's age (code page 1251).
  void ShowReportAge(const std::string& text);
  // The track log folder of the history shown.
  std::string ShownTrackLogFolder() const;
  // The list as a GPX document, with the times the track log in folder knows.
  std::string ListAsGpx(const std::string& trackLogFolder) const;

 signals:
  // A double click on a line that holds a position: the main window shows it.
  void PositionChosen(const HistoryPosition& position);
  // A box was shown with text: the main window keeps it in the journal.
  void ErrorShown(const QString& text);

 private:
  void SetUpTrack();
  void AppendLine(const std::string& line);
  FileDialogRequest DialogRequest(const QString& title) const;
  void ReportFileError(const char* what, const QString& path);
  // showErrorBox, told to whoever keeps the journal.
  void ShowError(const QString& text);

  // A history file is read on a worker thread (history/HistoryLoad), so
  // that a big or slow one never holds the window; its lines replace the
  // history only once all of them are read, so a failed load leaves it as
  // it was, and lines that arrive meanwhile stay after the loaded ones.
  void StartLoad(const QString& path);
  void FinishLoad(std::shared_ptr<HistoryLines> lines);
  void FailLoad(const QString& text);
  // The box follows the list of trackers.
  void SyncTrackerBox();

  std::string trackLogFolder_;
  TrackerState* trackers_ = nullptr;
  std::string shownId_;
  // How lines from other threads reach the list.
  std::unique_ptr<Mailbox> lines_;
  QPointer<QWidget> mainWindow_;
  QPointer<QWidget> mapArea_;
  HistoryLoad* load_;
  // The history the load that runs replaces, and how many rows arrived at
  // its end since the load began.
  QPointer<HistoryModel> loadTarget_;
  size_t loadArrivals_ = 0;
  QMetaObject::Connection loadArrivalWatch_;
};
