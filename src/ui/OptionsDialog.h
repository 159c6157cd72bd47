#pragma once
// The options of plover.ini that the settings tab does not show: the address
// service, the contact sent with tile and address requests, the alarm when
// reports stop, the language. Each has a short explanation. OK writes them
// into plover.ini, keeping every other line of it; when the file cannot be
// written, a box names it and the options hold for this run.
//
// Object names: OptionsDialog, AddressNone, AddressOriginal, AddressNominatim,
// AddressUrlEdit, NominatimUrlEdit, ContactEdit, SilenceSpin, LanguageBox,
// ProblemLabel, OkButton.
#include <QDialog>
#include <functional>

#include "common/AppConfig.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class OptionsDialog : public QDialog {
  Q_OBJECT

 public:
  OptionsDialog(const AppOptions& current, const QString& iniFile, QWidget* parent = nullptr);

  // What was accepted: the options to use from now on, saved or not.
  AppOptions Options() const { return options_; }
  bool SavedToFile() const { return saved_; }

  // Shows a failure to save; the default is a message box.
  std::function<void(const QString&)> showError;

 private:
  void Build();
  AppOptions Read() const;
  void Accept();
  void AddressChoiceChanged();

  QString iniFile_;
  AppOptions options_;
  bool saved_ = false;

  QRadioButton* none_;
  QRadioButton* original_;
  QRadioButton* nominatim_;
  QLineEdit* addressUrl_;
  QLineEdit* nominatimUrl_;
  QLineEdit* contact_;
  QSpinBox* silence_;
  QComboBox* language_;
  QLabel* problem_;
  QPushButton* ok_;
};
