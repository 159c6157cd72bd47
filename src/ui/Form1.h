#pragma once
// The main window. It owns its controls, pages and timers, and the handlers
// of their events; the program's state and threads belong to the program's
// objects (app/Program.h), which the window observes and asks. The handlers
// are spread over files by subject: Form1Map.cpp, Form1Phone.cpp,
// Form1Send.cpp, Form1Coords.cpp, Form1History.cpp, Form1Track.cpp,
// Form1BigMap.cpp, Form1Setup.cpp, Form1Trackers.cpp, MapPointer.cpp and
// SettingsIO.cpp.
#include <QDateTime>
#include <QFont>
#include <QPoint>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Journal.h"
#include "map/MapInputs.h"
#include "phone/PhoneLink.h"
#include "phone/PollingPass.h"
#include "phone/SerialDevices.h"
#include "shell/TrackerList.h"

class QComboBox;
class QDialog;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTimer;
class QUrl;
class AboutTab;
class BigMapLink;
class BigMapWindow;
class DesktopNotifier;
class HistoryModel;
class DesktopOpener;
class HelpWindow;
class JournalWindow;
class TextLogWindow;
class Mailbox;
class MapTab;
class MapTrack;
class Program;
class SettingsTab;
struct AppOptions;
struct ShownReport;
class StatusBar;
class TForm2;
class TrackerListDialog;
struct HistoryPosition;

// The outside world as the window reaches it, replaceable so tests never
// block on a modal box or start a browser.
struct WindowHooks {
  // Opens a document or web address through the desktop. The desktop decides
  // the window state, so "maximized" cannot be forced there.
  std::function<void(const QString& target, bool maximized)> shellOpen;
  // What shellOpen asks of the desktop; done is told whether it opened the
  // target, once it knows (the desktop's helper says so when it ends).
  std::function<void(const QUrl& url, std::function<void(bool opened)> done)> desktopOpen;
  // Modal error box with the application title.
  std::function<void(const QString& text)> showErrorBox;
  // After the error box of a failed save at close: true closes without saving.
  std::function<bool(const QString& question)> askCloseWithoutSaving;
  // At close, when the secret store cannot take the password that came from
  // options.dat: true keeps it in options.dat in the clear, false for this run only.
  std::function<bool(const QString& question)> askKeepPasswordInFile;
  // OK/Cancel question while a command waits for the phone; true = OK.
  std::function<bool()> askKeepWaiting;
  // The SIM card's PIN; false when none was given.
  std::function<bool(std::string& pin)> askPin;
  // A desktop notification, summary and body in code page 1251; nothing
  // happens where the desktop has no notification service.
  std::function<void(const std::string& summary, const std::string& body)> notify;
  // Runs the dialog of the tracker list until the user closes it.
  std::function<void(TrackerListDialog& dialog)> runTrackerList;
  // Runs a dialog of the window (the source lists and their editor, the
  // options) and gives its result; by default modally.
  std::function<int(QDialog& dialog)> runDialog;
  // Where the device box beside the port number looks for serial devices;
  // read once the window runs.
  SerialDeviceRoots deviceRoots;
};

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDesignWidth = 807;
  static constexpr int kDesignHeight = 557;
  static constexpr int kMaxWidth = 805;
  // A command waits this long for the phone before the user is asked, and
  // this long again after each answer to keep waiting.
  static constexpr std::chrono::milliseconds kSendWait{10100};
  static constexpr std::chrono::milliseconds kSendWaitAgain{100};

  explicit TForm1(Program& program, QWidget* parent = nullptr);
  ~TForm1() override;

  // The font of both windows: a sans of 11 pixels.
  static QFont DesignFont();

  Program& program() const { return program_; }
  WindowHooks& hooks() { return hooks_; }
  // The history window, shown with the connection and the history button.
  void AttachHistoryWindow(TForm2* history);
  // How long a command waits for the phone before the user is asked; tests
  // shorten it.
  void SetSendWait(std::chrono::milliseconds first, std::chrono::milliseconds again) {
    sendWaitFirst_ = first;
    sendWaitAgain_ = again;
  }

  // --- Pages and controls; controls keep their designer names as objectName. ---
  QTabWidget* PageControl1;
  MapTab* mapTab;
  SettingsTab* settingsTab;
  AboutTab* aboutTab;
  // The pages as the tab control holds them: the three tabs above, then the
  // help and exit pages, which act when selected.
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QWidget* TabSheet3;
  QWidget* TabSheet4;
  QWidget* TabSheet5;
  StatusBar* StatusBar1;  // below the map, on the map page

  QTimer* Timer1;
  QTimer* Timer2;

  // --- Helpers for code that restores controls. ---
  // Ticks or unticks a radio button as the program does it. Ticking one that is
  // not ticked unticks the rest of its group and runs its click handler;
  // unticking leaves the group with none ticked.
  static void SetTicked(QRadioButton* button, bool ticked);
  // An index of -1 or beyond the items leaves no selection and an empty text.
  static void SetItemIndex(QComboBox* box, int index);
  // cp1251 text of a line edit or combo box.
  static std::string TextOf(const QLineEdit* edit);
  static std::string TextOf(const QComboBox* box);
  // The lines of a list file (code page 1251) as the items of box; a fixed
  // list is left with no selection, and the text of an editable box stays
  // what it was. Throws FileError.
  static void LoadListItems(QComboBox* box, const std::string& path);

  // Opens a document or web address through desktopOpen; a file the desktop
  // cannot open opens in a window of the program (the help page, a text log),
  // and one that it cannot show either gets a box with its full path. What
  // shellOpen does by default.
  void OpenThroughDesktop(const QString& target);
  // The program's own windows for the help page and SMS.txt; nullptr until
  // first needed.
  HelpWindow* HelpView() const { return helpWindow_.get(); }
  TextLogWindow* LogView() const { return logWindow_.get(); }

  // --- Shell handlers. ---
  void FormCreate();
  // The close sequence; false when a file error abandoned it.
  bool FormClose();
  void FormResize();
  void PageControl1Change(int index);
  // The help page the help tab opens: the one in the interface's language
  // when the working folder has it, else the Russian one.
  static QString HelpFile();
  void Timer2Timer();
  void Label16Click();

  // Settings and position files.
  void LoadSettings();
  void LoadPosition();
  void SaveSettings();
  void SavePosition();

  // --- Map handlers (Form1Map.cpp, MapPointer.cpp). ---
  void Button1Click();
  void Button2Click();
  void PaintBox1Click();
  void PaintBox1DblClick();
  // What a double click on a map does with the position text "lat lon"
  // (decimal degrees, signed): the fields take it in decimal notation, the
  // clipboard gets it and the view is built around it.
  void ChoosePosition(const std::string& text);
  void PaintBox1MouseMove(int x, int y);
  void FormMouseWheelDown();
  void FormMouseWheelUp();

  // --- Phone handlers (Form1Phone.cpp, Form1Send.cpp). ---
  void CheckBox2Click();
  void Timer1Timer();
  void Button3Click();
  void Button4Click();

  // --- Coordinate notation (Form1Coords.cpp). ---
  void ApplyCoordFormat();
  // The hemisphere letters of the fields from 'N'/'S' and 'E'/'W'; 0 leaves a
  // letter as it is.
  void SetHemisphereLetters(char lat, char lon);
  void RadioButton1Click();
  void RadioButton2Click();
  void RadioButton3Click();

  // --- History (Form1History.cpp). ---
  void Button5Click();

  // --- Several trackers (Form1Trackers.cpp). ---
  // The dialog of the tracker list; the list is saved when it closes.
  void TrackerListButtonClick();
  // The row of the tracker chosen beside «Текст СМС:»; 0, the first
  // tracker, while there is no other.
  int ChosenTrackerRow() const;

  // --- Messages (Form1Messages.cpp). ---
  // The message line's text, also kept in the journal of the run; an empty
  // text clears the line.
  void ShowMessage(JournalSource source, const std::string& text);
  // A box with text, also kept in the journal.
  void ShowErrorBox(JournalSource source, const QString& text);
  // A click on the message line, Ctrl+J or its menu: the journal's window.
  void OpenJournal();
  // The journal's window; nullptr until first opened.
  JournalWindow* JournalView() const { return journalWindow_.get(); }

  // --- The large map window (Form1BigMap.cpp). ---
  // «Большая карта» and F11: opens the large map window, or raises it.
  void OpenBigMap();
  // The large map window; nullptr before it was first opened and after the close.
  BigMapWindow* BigMap() const;

 signals:
  // The close sequence completed and the window closed.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class WindowMapSink;

  void BuildLayout();
  void BuildStatusBar();
  void ConnectHandlers();
  void InstallDefaultHooks();
  void WheelNotches(int angleDelta);
  void LayerClicked();

  // The address-service password lives in the desktop's secret store. True
  // when the user chose to keep it in options.dat instead.
  std::string LoadPassword(const std::string& fromRecord);
  void LoadStoredPassword();
  void StoreEnteredPassword();
  bool SavePassword(const std::string& password);

  // The phone service as the window follows it (Form1Phone.cpp).
  void FollowPhone();
  void FinishConnect(ConnectOutcome outcome);
  void ShowPhoneStatus(const std::string& text);
  void ShowReport(const ShownReport& report);
  // The modem stopped answering: the box is unticked and text tells why and
  // how to connect again.
  void EndLostLink(const std::string& text);
  PassSettings ReadPassSettings() const;

  // The send of a command (Form1Send.cpp).
  void FollowSends();
  void AskAboutWaitingSend();
  void ReleaseAfterSend();

  // The forwarding targets' states on the settings tab (Form1Forward.cpp).
  void FollowForwarding();
  void ShowForwardingStates();

  // Setting up from the window and the session across runs (Form1Setup.cpp).
  void FollowSetup();
  void OpenSourceList(bool satellite);
  void OpenOptions();
  void ApplyOptions(const AppOptions& options, bool saved);
  // Once the window runs: the device box, the view and the phone as the last
  // close left them, and the values of plover.ini that were refused.
  void ResumeSession();
  // At close: whether the phone was connected and the view shown, for the
  // next start. A file that cannot take them is named in a box; the close goes on.
  void RememberSession();

  // A line of the history chosen to be shown again (Form1History.cpp).
  void ShowHistoryPosition(const HistoryPosition& position);

  // The list of trackers as the window follows it (Form1Trackers.cpp).
  void FollowTrackers();
  // trackers.txt at start, with the first tracker's number from the record;
  // then the last days of every track read back.
  void LoadTrackerList();
  // "" or the sentence that says why trackers.txt was not written.
  std::string SaveTrackerList();
  // The tracker box and the pin show once there are several trackers.
  void ShowTrackerControls();
  // The command list of the tracker chosen beside «Текст СМС:».
  void LoadTrackerCommands(int row);
  // The number a command to the tracker of row goes to: the number field's
  // for the first tracker, as typed.
  std::string NumberOfRow(int row) const;
  // Whether a report of this tracker moves the map: unless the pin keeps it
  // on the chosen one.
  bool MapFollows(const std::string& trackerId) const;

  // Each tracker's track on the map's overlay (Form1Track.cpp).
  void SetUpTrack();
  // One track per listed tracker, in its colour, following its history's rows.
  void SyncTracks();
  // The connections that keep track in step with model's rows.
  std::vector<QMetaObject::Connection> FollowHistoryRows(MapTrack& track, HistoryModel& model);
  // The overlay cleared, then the tracks, the final marker again and, with
  // several trackers, each one's marker and name at its last position.
  void RedrawOverlay();
  // The same once the events queued now are handled: loading a history file
  // of many lines draws the track once.
  void ScheduleOverlayRedraw();

  // The large map window's button, key and link (Form1BigMap.cpp).
  void SetUpBigMap();
  // The ways to the journal's window, and what the program's objects say to
  // the journal alone (Form1Messages.cpp).
  void SetUpJournal();

  Program& program_;
  WindowHooks hooks_;
  TForm2* history_ = nullptr;
  // How map builds reach the window: closed when the window closes, so that a
  // late build changes nothing.
  std::unique_ptr<Mailbox> mailbox_;
  // Description of a file error raised at start, empty when none.
  QString startupError_;
  // Each listed tracker's positions, drawn on the map's overlay, by id.
  struct TrackerTrack {
    TrackerTrack();
    ~TrackerTrack();
    TrackerTrack(TrackerTrack&&) noexcept;
    std::unique_ptr<MapTrack> track;
    HistoryModel* history = nullptr;
    std::vector<QMetaObject::Connection> rows;
  };
  std::map<std::string, TrackerTrack> tracks_;
  // The large map window and what keeps it in step.
  std::unique_ptr<BigMapLink> bigMap_;
  void FollowChosenTrack();
  std::unique_ptr<DesktopNotifier> notifier_;
  std::unique_ptr<JournalWindow> journalWindow_;
  std::unique_ptr<HelpWindow> helpWindow_;
  std::unique_ptr<TextLogWindow> logWindow_;
  DesktopOpener* desktopOpener_ = nullptr;
  // A local file the desktop did not open, in a window of the program.
  void OpenInsideProgram(const QUrl& url);
  // Where the latest build's final marker stands on the overlay, once drawn.
  std::optional<QPoint> overlayMarker_;
  MarkerKind overlayMarkerKind_ = MarkerKind::kNormal;

  // The command on its way to the phone, 0 when none; and the timer that asks
  // the user whether to keep waiting while it waits for the phone.
  uint64_t sendInQueue_ = 0;
  bool sendStarted_ = false;
  QTimer* sendWait_ = nullptr;
  std::chrono::milliseconds sendWaitFirst_ = kSendWait;
  std::chrono::milliseconds sendWaitAgain_ = kSendWaitAgain;

  // The password of the settings came from options.dat, where a file written
  // before the secret store was used keeps it.
  bool passwordFromFile_ = false;
  // What the secret store holds, once it has said (read at start, or stored since).
  bool passwordKnown_ = false;
  std::string storedPassword_;
  bool closing_ = false;
  bool shownOnce_ = false;
  bool layerSwitched_ = false;  // a layer button changed since the last click on one
  int wheelRemainder_ = 0;
  bool overlayRedrawQueued_ = false;
  // The trackers as the list file holds them since it was read or last saved.
  std::vector<Tracker> savedTrackers_;
  // The command list file whose items ComboBox3 holds.
  std::string commandListPath_ = "toTracker.txt";
  // The connect of this start, asked for because the phone was connected at
  // the last close: its failure says so.
  bool connectAtStart_ = false;
};
