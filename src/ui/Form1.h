#pragma once
// The main window. It owns every control and the run state for the whole run;
// the subsystems attach their handlers to it as members defined in their own
// folders (map/Form1Map.cpp, phone/Form1Phone.cpp, coords/Form1Coords.cpp,
// history/Form1History.cpp, the track in ui/Form1Track.cpp).
#include <QDateTime>
#include <QFont>
#include <QPoint>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/AppConfig.h"
#include "common/RunState.h"
#include "common/UiBridge.h"
#include "map/MapInputs.h"
#include "phone/PhoneLink.h"
#include "phone/SeenMessages.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QUrl;
class AboutTab;
class MapTab;
class SettingsTab;
class QTimer;
class AddressService;
class HttpClient;
class StatusBar;
class TForm2;
class DesktopNotifier;
class MapTrack;
class ReportWatch;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDesignWidth = 807;
  static constexpr int kDesignHeight = 557;
  static constexpr int kMaxWidth = 805;

  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The font of both windows: a sans of 11 pixels.
  static QFont DesignFont();

  // --- Hooks: the outside world, replaceable so tests never block on a modal
  // box or start a browser. ---
  // Opens a document or web address through the desktop. The desktop decides
  // the window state, so "maximized" cannot be forced there.
  std::function<void(const QString& target, bool maximized)> shellOpen;
  // What shellOpen asks of the desktop; false when it could not open the target.
  std::function<bool(const QUrl& url)> desktopOpen;
  // Modal error box with the application title.
  std::function<void(const QString& text)> showErrorBox;
  // After the error box of a failed save at close: true closes without saving.
  std::function<bool(const QString& question)> askCloseWithoutSaving;
  // At close, when the secret store cannot take the password that came from
  // options.dat: true keeps it in options.dat in the clear, false for this run only.
  std::function<bool(const QString& question)> askKeepPasswordInFile;
  // OK/Cancel question while the sender waits for a polling pass; true = OK.
  std::function<bool()> askKeepWaiting;
  // Releases the phone port at close.
  std::function<void()> closePort;
  // A desktop notification, summary and body in code page 1251; nothing
  // happens where the desktop has no notification service.
  std::function<void(const std::string& summary, const std::string& body)> notify;
  // The time now.
  std::function<QDateTime()> clock;

  // --- State shared with workers. ---
  RunState runState;
  MapOrigin mapOrigin;
  UiBridge bridge{this};
  AppConfig appConfig;
  // The HTTP client of the whole program. Each map build holds a reference of
  // its own, so a build still running at close never finds the client gone.
  std::shared_ptr<HttpClient> http;
  // The address service plover.ini chose instead of the original form; null: none.
  // Set before any build starts; a build holds a reference of its own.
  std::shared_ptr<AddressService> geocoder;
  // Every map build takes the next number; a build whose number is no longer
  // the latest stops at its next check and changes no control after that.
  std::atomic<uint64_t> mapBuildGeneration{0};
  // Pause before a build draws its final marker; benchmarks set it to zero.
  std::chrono::milliseconds mapMarkerPause{50};
  // What the polling passes of this run have logged.
  SeenMessages seenMessages;
  // PointText of the last tracker report when it gave no current fix, empty
  // when it gave one: a view around that point draws the marker of a last
  // known position. GUI thread only.
  std::string lastKnownPoint;
  // What the latest map build put on the message line of its own (a note on
  // the coordinate fields, the tiles that failed): the next build takes it
  // away, but not a text someone else wrote there since. GUI thread only.
  std::string mapBuildNote;

  TForm2* Form2 = nullptr;  // set by the program entry after creating it

  // Time between the checks of the close sequence's wait for a polling pass.
  std::chrono::milliseconds pollWaitStep{100};
  // How long a sent text may wait for the phone's answer.
  std::chrono::milliseconds smsAnswerBound{60000};
  // A command is on its way to the phone (window thread only): a pass that
  // took the port meanwhile waits before its first exchange.
  bool sendInFlight = false;
  // A pass over announced cells runs or is about to.
  std::atomic<bool> indicationPassRunning{false};
  static constexpr int kPollWaitRounds = 101;
  // Description of a file error raised at start, empty when none.
  QString startupError;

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

  // Opens a document or web address through desktopOpen; a file the desktop
  // cannot open gets a box with its full path. What shellOpen does by default.
  void OpenThroughDesktop(const QString& target);

  // --- Shell handlers. ---
  void FormCreate();
  // The close sequence; false when a file error abandoned it.
  bool FormClose();
  void FormResize();
  void PageControl1Change(int index);
  void Timer2Timer();
  void Label16Click();

  // Settings and position files.
  void LoadSettings();
  void LoadPosition();
  void SaveSettings();
  void SavePosition();
  // The address-service password lives in the desktop's secret store. True
  // when the user chose to keep it in options.dat instead.
  std::string LoadPassword(const std::string& fromRecord);
  bool SavePassword(const std::string& password);

  // --- Map handlers (map/Form1Map.cpp). ---
  void Button1Click();
  void Button2Click();
  void PaintBox1Click();
  void PaintBox1DblClick();
  void PaintBox1MouseMove(int x, int y);
  void FormMouseWheelDown();
  void FormMouseWheelUp();
  // Ends every map build in progress: they stop at their next check, their
  // transfer is broken off, and they change no control any more.
  void StopMapBuilds();

  // --- Phone handlers (phone/Form1Phone.cpp). ---
  void CheckBox2Click();
  void Timer1Timer();
  void Button3Click();
  void Button4Click();
  void ClosePhonePort();
  // Listening for the phone's new-message indications, from a completed
  // connect sequence until the port closes.
  void StartIndicationWatch();
  void StopIndicationWatch();
  // Starts a pass over the announced cells unless one runs already.
  void StartIndicationPass();
  // The modem stopped answering: the port goes, the box is unticked, and
  // text tells why and how to connect again.
  void EndLostLink(const std::string& text);

  // --- Coordinate notation (coords/Form1Coords.cpp). ---
  void ApplyCoordFormat();
  // The hemisphere letters of the fields from 'N'/'S' and 'E'/'W'; 0 leaves a
  // letter as it is.
  void SetHemisphereLetters(char lat, char lon);
  void RadioButton1Click();
  void RadioButton2Click();
  void RadioButton3Click();

  // --- History (history/Form1History.cpp). ---
  void Button5Click();

  // --- The tracker's track (ui/Form1Track.cpp). ---
  // The history's positions, drawn on the map's overlay.
  std::unique_ptr<MapTrack> mapTrack;
  // The age of the last report and the silence warning.
  std::unique_ptr<ReportWatch> reportWatch;
  // The folder of the track log's day files, fixed at start: a file dialog
  // may move the working directory while a report is logged.
  std::string trackLogFolder;
  // Where the latest build's final marker stands on the overlay, once drawn.
  std::optional<QPoint> overlayMarker;
  MarkerKind overlayMarkerKind = MarkerKind::kNormal;
  // The overlay cleared, then the track, then the final marker again.
  void RedrawOverlay();
  // The same once the events queued now are handled: loading a history file
  // of many lines draws the track once.
  void ScheduleOverlayRedraw();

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
  void BuildLayout();
  void BuildStatusBar();
  void FinishConnect(ConnectOutcome outcome);
  void ConnectHandlers();
  void InstallDefaultHooks();
  void SetUpTrack();
  void WheelNotches(int angleDelta);
  void LayerClicked();

  // The password of the settings came from options.dat, where a file written
  // before the secret store was used keeps it.
  bool passwordFromFile_ = false;
  bool closing_ = false;
  bool shownOnce_ = false;
  bool layerSwitched_ = false;  // a layer button changed since the last click on one
  int wheelRemainder_ = 0;
  bool overlayRedrawQueued_ = false;
  std::unique_ptr<DesktopNotifier> notifier_;
};
