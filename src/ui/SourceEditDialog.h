#pragma once
// One tile source edited as fields: the kind of address (a URL template, an
// MBTiles file, a prefix in the original form), its name, address, credit
// and zoom range. The line is made by the list line parser's rules
// (TileSourceEdit.h): while the fields make no line, the reason shows and OK
// stays off, so a template the parser refuses is never kept. «Проверить»
// asks for one tile of the view through the source the line makes, on a
// worker, and shows the tile or why there is none.
//
// Object names: KindBox, NameEdit, AddressEdit, BrowseButton, AttributionEdit,
// ZoomLimited, ZoomFrom, ZoomTo, ProblemLabel, CheckButton, CheckPicture,
// CheckResult, OkButton.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "common/Mailbox.h"
#include "common/Workers.h"

#include "map/SourceCheck.h"
#include "map/TileSourceEdit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// How «Проверить» asks: every input of a check but the line, as the settings
// stand when the dialog opens (the program's HTTP client, proxy, contact, the
// layer's form, the tile at the centre of the view), and how a check is run
// off the GUI thread: start(job) runs job on a thread whose owner waits for it
// at close, and returns false when it cannot. Empty: a thread of the
// dialog's own, which the dialog waits for when it goes.
struct SourceCheckSetup {
  SourceCheckInputs inputs;
  std::function<bool(std::function<void()>)> start;
};

class SourceEditDialog : public QDialog {
  Q_OBJECT

 public:
  // line: the list line edited, cp1251; empty for a new source.
  SourceEditDialog(const std::string& line, SourceCheckSetup check, QWidget* parent = nullptr);

  // The line to keep, cp1251: the line as it was when the fields still say
  // the same source (so a line nobody changed keeps its bytes), else the
  // line the fields make; empty while they make none.
  std::string Line() const;
  // Why the fields make no line, as shown; empty when they make one.
  QString Problem() const;
  bool CheckRunning() const { return checkRunning_; }

  // Asks for an MBTiles file; the default is a file dialog. An empty text: none chosen.
  std::function<QString()> chooseMbtilesFile;

 signals:
  // The bytes a check received, for the traffic counter.
  void trafficUsed(qint64 bytes);
  // A check's result is on show.
  void checkShown();

 private:
  void Build();
  void KindChanged();
  void FieldsChanged();
  void Browse();
  void StartCheck();
  void ShowCheck(const SourceCheckResult& result, int generation);
  TileSourceFields CurrentFields(QString& outsideCp1251) const;

  std::string original_;
  SourceCheckSetup check_;
  ComposedLine composed_;
  QString problem_;
  int generation_ = 0;  // of the fields; a check of older fields is not shown
  bool checkRunning_ = false;
  // How a check's result reaches the dialog, and the checks' threads when
  // no one else runs them; the mailbox closes before the threads are joined.
  Workers ownChecks_;
  std::unique_ptr<Mailbox> results_ = std::make_unique<Mailbox>(this);

  QComboBox* kind_;
  QLabel* kindHint_;
  QLineEdit* name_;
  QLineEdit* address_;
  QPushButton* browse_;
  QLineEdit* attribution_;
  QCheckBox* zoomLimited_;
  QSpinBox* zoomFrom_;
  QSpinBox* zoomTo_;
  QLabel* problemLabel_;
  QPushButton* checkButton_;
  QLabel* checkPicture_;
  QLabel* checkResult_;
  QPushButton* ok_;
};
