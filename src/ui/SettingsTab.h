#pragma once
// The settings tab: proxy, user, modem, tile servers, miscellany and the
// notation of the coordinate fields. There is no apply step: each setting is
// read when the program needs it.
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SerialDeviceBox;
class SpinEdit;

class SettingsTab : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsTab(QWidget* parent = nullptr);

  QGroupBox* GroupBox2;
  QLabel* Label2;
  QLineEdit* Edit1;  // proxy host
  QLabel* Label3;
  SpinEdit* SpinEdit1;  // proxy port
  QGroupBox* GroupBox5;
  QLabel* Label19;
  QLineEdit* Edit6;  // tracker number
  QLabel* Label13;
  QLineEdit* Edit5;      // address service password
  QCheckBox* CheckBox1;  // show the address
  // The list of trackers, Edit6's first.
  QPushButton* TrackerListButton;
  QGroupBox* GroupBox4;
  QLabel* Label6;
  SpinEdit* SpinEdit3;  // COM port number
  QLabel* Label7;
  SpinEdit* SpinEdit4;  // polling period, seconds
  QLabel* Label8;
  SpinEdit* SpinEdit5;  // memory cells read per pass
  QLabel* Label9;
  SpinEdit* SpinEdit6;  // baud rate
  QLabel* Label12;
  QComboBox* ComboBox4;  // SIM or phone memory
  QGroupBox* GroupBox3;
  QLabel* Label4;
  QComboBox* ComboBox2;  // satellite server
  QLabel* Label5;
  SpinEdit* SpinEdit2;  // satellite version
  QLabel* Label15;
  QComboBox* ComboBox5;  // street-map server
  QLabel* Label21;
  QLineEdit* Edit2;      // street-map version
  QCheckBox* CheckBox3;  // load from the cache
  QGroupBox* GroupBox7;
  QCheckBox* CheckBox4;  // show pointer coordinates
  QCheckBox* CheckBox5;  // open the developer's site at close
  QGroupBox* GroupBox8;
  QRadioButton* RadioButton1;  // decimal degrees
  QRadioButton* RadioButton2;  // degrees and minutes
  QRadioButton* RadioButton3;  // degrees, minutes and seconds

  // Setting up without editing files. The buttons open their dialogs
  // (SourceListDialog, OptionsDialog) when the window connects them; the
  // device box follows SpinEdit3 and writes the COMn link itself once started.
  SerialDeviceBox* PortDevices;       // "PortDeviceBox": the device port SpinEdit3 opens
  QPushButton* SatSourcesButton;      // the satellite list's sources
  QPushButton* MapSourcesButton;      // the street list's sources
  QPushButton* OptionsButton;         // the options of plover.ini
  QLabel* CodingNote;
  // The forwarding targets of plover.ini, one line each; hidden without targets.
  QGroupBox* ForwardGroup;
  QLabel* ForwardStates;                 // which list files were read as UTF-8

  // Says once that files (their names) were read as UTF-8 and will be saved
  // in code page 1251; an empty list hides the note.
  void ShowCodingNote(const QStringList& files);
  // The files the note names now.
  QStringList CodingNoteFiles() const { return codingNoteFiles_; }

 private:
  void BuildConnectionGroups();
  void BuildModemGroup();
  void BuildServerGroup();
  void BuildMiscGroups();
  void BuildSetupControls();

  QButtonGroup* coordGroup_;
  QStringList codingNoteFiles_;
};
