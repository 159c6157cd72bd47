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

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class HttpClient;
class MapCell;
class MapOverlay;
class MaskEdit;
class SpinEdit;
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
  static constexpr int kPollWaitRounds = 101;
  // Description of a file error raised at start, empty when none.
  QString startupError;

  // --- Controls, named as the designer named them. ---
  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QWidget* TabSheet3;
  QWidget* TabSheet4;
  QWidget* TabSheet5;

  // Map tab.
  QGroupBox* GroupBox1;
  QLabel* Label1;
  QComboBox* ComboBox1;
  QLabel* Label10;
  MaskEdit* MaskEdit1;
  QLineEdit* Edit3;
  QLabel* Label11;
  MaskEdit* MaskEdit2;
  QLineEdit* Edit4;
  QPushButton* Button1;
  QProgressBar* ProgressBar2;
  QProgressBar* ProgressBar1;
  QPushButton* Button2;
  QCheckBox* CheckBox2;
  QRadioButton* RadioButton4;
  QRadioButton* RadioButton5;
  QLabel* Label20;
  QComboBox* ComboBox3;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button5;
  QScrollArea* ScrollBox1;
  QWidget* MapContent;  // the 768 x 768 area inside ScrollBox1
  MapCell* Image2;
  MapCell* Image3;
  MapCell* Image4;
  MapCell* Image5;
  MapCell* Image6;
  MapCell* Image7;
  MapCell* Image8;
  MapCell* Image9;
  MapCell* Image10;
  MapOverlay* PaintBox1;
  StatusBar* StatusBar1;

  // Settings tab.
  QGroupBox* GroupBox2;
  QLabel* Label2;
  QLineEdit* Edit1;
  QLabel* Label3;
  SpinEdit* SpinEdit1;
  QGroupBox* GroupBox5;
  QLabel* Label19;
  QLineEdit* Edit6;
  QLabel* Label13;
  QLineEdit* Edit5;
  QCheckBox* CheckBox1;
  QGroupBox* GroupBox4;
  QLabel* Label6;
  SpinEdit* SpinEdit3;
  QLabel* Label7;
  SpinEdit* SpinEdit4;
  QLabel* Label8;
  SpinEdit* SpinEdit5;
  QLabel* Label9;
  SpinEdit* SpinEdit6;
  QLabel* Label12;
  QComboBox* ComboBox4;
  QGroupBox* GroupBox3;
  QLabel* Label4;
  QComboBox* ComboBox2;
  QLabel* Label5;
  SpinEdit* SpinEdit2;
  QLabel* Label15;
  QComboBox* ComboBox5;
  QLabel* Label21;
  QLineEdit* Edit2;
  QCheckBox* CheckBox3;
  QGroupBox* GroupBox7;
  QCheckBox* CheckBox4;
  QCheckBox* CheckBox5;
  QGroupBox* GroupBox8;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QRadioButton* RadioButton3;

  // About tab.
  QGroupBox* GroupBox6;
  QLabel* Label14;  // author line
  QLabel* Label18;
  QLabel* Label16;  // link to DeveloperSiteAddress
  QLabel* Label17;  // e-mail line

  QTimer* Timer1;
  QTimer* Timer2;

  // Cell k = 1..9, row by row; nullptr outside.
  MapCell* Cell(int k) const;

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
  void BuildMapTab();
  void BuildSettingsTab();
  void BuildAboutTab();
  void ConnectHandlers();
  void InstallDefaultHooks();
  void WheelNotches(int angleDelta);

  QButtonGroup* coordGroup_ = nullptr;
  QButtonGroup* layerGroup_ = nullptr;
  bool closing_ = false;
  bool shownOnce_ = false;
  int wheelRemainder_ = 0;
};
