#pragma once
// The main window. It owns every control and the run state for the whole run;
// the subsystems attach their handlers to it as members defined in their own
// folders (map/Form1Map.cpp, phone/Form1Phone.cpp, coords/Form1Coords.cpp,
// history/Form1History.cpp).
#include <QFont>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/AppConfig.h"
#include "common/RunState.h"
#include "common/UiBridge.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class AboutTab;
class MapTab;
class SettingsTab;
class QTimer;
class HttpClient;
class StatusBar;
class TForm2;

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
  // Modal error box with the application title.
  std::function<void(const QString& text)> showErrorBox;
  // OK/Cancel question while the sender waits for a polling pass; true = OK.
  std::function<bool()> askKeepWaiting;
  // Releases the phone port at close.
  std::function<void()> closePort;

  // --- State shared with workers. ---
  RunState runState;
  MapOrigin mapOrigin;
  UiBridge bridge{this};
  AppConfig appConfig;
  // The HTTP client of the whole program. Each map build holds a reference of
  // its own, so a build still running at close never finds the client gone.
  std::shared_ptr<HttpClient> http;
  // Every map build takes the next number; a build whose number is no longer
  // the latest stops at its next check and changes no control after that.
  std::atomic<uint64_t> mapBuildGeneration{0};
  // Pause before a build draws its final marker; benchmarks set it to zero.
  std::chrono::milliseconds mapMarkerPause{50};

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
  // The address-service password lives in the desktop's secret store.
  std::string LoadPassword(const std::string& fromRecord);
  void SavePassword(const std::string& password);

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

  // --- Coordinate notation (coords/Form1Coords.cpp). ---
  void ApplyCoordFormat();
  void RadioButton1Click();
  void RadioButton2Click();
  void RadioButton3Click();

  // --- History (history/Form1History.cpp). ---
  void Button5Click();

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
  void FinishConnect(bool connected);
  void ConnectHandlers();
  void InstallDefaultHooks();
  void WheelNotches(int angleDelta);

  bool closing_ = false;
  bool shownOnce_ = false;
  int wheelRemainder_ = 0;
};
