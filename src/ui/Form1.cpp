#include "ui/Form1.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include "app/Program.h"
#include "common/Cp1251.h"
#include "common/Mailbox.h"
#include "shell/FileError.h"
#include "ui/AboutTab.h"
#include "ui/BigMapLink.h"
#include "ui/DesktopNotifier.h"
#include "ui/DesktopOpen.h"
#include "ui/Form2.h"
#include "ui/HelpWindow.h"
#include "ui/JournalWindow.h"
#include "ui/MapCells.h"
#include "ui/MapTab.h"
#include "ui/MapTrack.h"
#include "ui/PinDialog.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"
#include "ui/TextLogWindow.h"
#include "ui/TrackerListDialog.h"

namespace {
constexpr char kAppTitle[] = "Plover";
constexpr char kHelpFile[] = "help/help.htm";
constexpr int kWheelNotch = 120;

QString CloseWithoutSavingQuestion() {
  return TForm1::tr(
      "Настройки не сохранены. Закрыть программу без сохранения? "
      "Изменения настроек и координат, сделанные в этом сеансе, будут потеряны.");
}

// The developer's address comes from a settings file; only a web page is
// opened from it, never a local program or document.
bool IsWebAddress(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}
}  // namespace

TForm1::TForm1(Program& program, QWidget* parent)
    : QWidget(parent), program_(program), mailbox_(std::make_unique<Mailbox>(this)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Plover v1.1.1"));
  setFont(DesignFont());
  InstallDefaultHooks();
  BuildLayout();
  resize(kDesignWidth, kDesignHeight);
  ConnectHandlers();
  SetUpTrack();
  FollowPhone();
  FollowSends();
  FollowForwarding();
  FollowTrackers();
  SetUpBigMap();
  SetUpJournal();
  FollowSetup();
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::AttachHistoryWindow(TForm2* history) {
  history_ = history;
  if (!history_) return;
  history_->SetMainWindow(this, mapTab->ScrollBox1);
  connect(history_, &TForm2::PositionChosen, this, &TForm1::ShowHistoryPosition);
  connect(history_, &TForm2::ErrorShown, this,
          [this](const QString& text) { program_.session().journal().Add(JournalSource::kFiles, text); });
  history_->FollowTrackers(program_.tracker());
}

QFont TForm1::DesignFont() {
  // The layout was drawn for a narrow 11-pixel sans; the condensed cut keeps
  // the captions within the places the controls leave them.
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

void TForm1::InstallDefaultHooks() {
  // The desktop picks the window state of what it opens.
  hooks_.shellOpen = [this](const QString& target, bool) { OpenThroughDesktop(target); };
  desktopOpener_ = new DesktopOpener(this);
  hooks_.desktopOpen = [this](const QUrl& url, std::function<void(bool)> done) {
    desktopOpener_->Open(url, std::move(done));
  };
  hooks_.showErrorBox = [this](const QString& text) {
    QMessageBox::critical(this, QString::fromLatin1(kAppTitle), text);
  };
  hooks_.askCloseWithoutSaving = [this](const QString& question) {
    return QMessageBox::question(this, QString::fromLatin1(kAppTitle), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  };
  hooks_.askKeepPasswordInFile = [this](const QString& question) {
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kAppTitle), question, QMessageBox::NoButton, this);
    // The question names these two buttons by their captions.
    QPushButton* inFile = box.addButton(tr("Хранить в options.dat"), QMessageBox::AcceptRole);
    QPushButton* thisRun = box.addButton(tr("Только до закрытия"), QMessageBox::RejectRole);
    // Closing the box keeps the password out of the file.
    box.setDefaultButton(thisRun);
    box.setEscapeButton(thisRun);
    box.exec();
    return box.clickedButton() == inFile;
  };
  hooks_.askKeepWaiting = [this]() {
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(kAppTitle),
                    tr("Подождите пару секунд."), QMessageBox::Ok | QMessageBox::Cancel, this);
    return box.exec() == QMessageBox::Ok;
  };
  hooks_.runDialog = [](QDialog& dialog) { return dialog.exec(); };
  // The PIN goes to the phone and nowhere else.
  hooks_.askPin = [this](std::string& pin) { return AskSimPin(this, pin); };
  // The bus is reached only once there is something to say.
  hooks_.notify = [this](const std::string& summary, const std::string& body) {
    if (!notifier_) notifier_ = std::make_unique<DesktopNotifier>(QDBusConnection::sessionBus());
    notifier_->Notify(summary, body);
  };
  hooks_.runTrackerList = [](TrackerListDialog& dialog) { dialog.exec(); };
}

void TForm1::ConnectHandlers() {
  connect(PageControl1, &QTabWidget::currentChanged, this, &TForm1::PageControl1Change);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);

  connect(mapTab->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(mapTab->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(mapTab->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(mapTab->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(mapTab->Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(settingsTab->TrackerListButton, &QPushButton::clicked, this, &TForm1::TrackerListButtonClick);
  // Any change of the box connects or disconnects: a click, the keyboard, or an
  // accessibility tool's toggle, which changes the state without a click.
  connect(mapTab->CheckBox2, &QCheckBox::toggled, this, &TForm1::CheckBox2Click);

  connect(mapTab->PaintBox1, &MapOverlay::Clicked, this, &TForm1::PaintBox1Click);
  connect(mapTab->PaintBox1, &MapOverlay::DoubleClicked, this, &TForm1::PaintBox1DblClick);
  connect(mapTab->PaintBox1, &MapOverlay::PointerMoved, this, &TForm1::PaintBox1MouseMove);

  connect(settingsTab->Edit5, &QLineEdit::editingFinished, this, &TForm1::StoreEnteredPassword);

  // A program tick runs the handler the same way as a user's click; a click on
  // the ticked button changes nothing and so runs nothing.
  connect(settingsTab->RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton1Click();
  });
  connect(settingsTab->RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton2Click();
  });
  connect(settingsTab->RadioButton3, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton3Click();
  });

  // The user's switch of the layer shows the view in the new layer at once. A
  // click on the layer already ticked changes nothing and builds nothing.
  for (QRadioButton* layer : {mapTab->RadioButton4, mapTab->RadioButton5}) {
    connect(layer, &QRadioButton::toggled, this, [this] { layerSwitched_ = true; });
    connect(layer, &QRadioButton::clicked, this, [this] { LayerClicked(); });
  }

  // The window sees the wheel before the map and the tab row do: the map's
  // scrolling is the window's, and a wheel over the tabs must never select the
  // help or exit tab.
  PageControl1->tabBar()->installEventFilter(this);
  mapTab->ScrollBox1->viewport()->installEventFilter(this);
}

void TForm1::SetTicked(QRadioButton* button, bool ticked) {
  if (button->isChecked() == ticked) return;
  if (ticked) {
    button->setChecked(true);
    return;
  }
  // An exclusive group refuses to untick its ticked button.
  QButtonGroup* group = button->group();
  const bool exclusive = group && group->exclusive();
  if (exclusive) group->setExclusive(false);
  button->setChecked(false);
  if (exclusive) group->setExclusive(true);
}

void TForm1::SetItemIndex(QComboBox* box, int index) {
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

std::string TForm1::TextOf(const QLineEdit* edit) { return ToCp1251(edit->text()); }
std::string TForm1::TextOf(const QComboBox* box) { return ToCp1251(box->currentText()); }

void TForm1::FormCreate() {
  try {
    LoadSettings();
    LoadPosition();
    Timer1->setInterval(1000 * settingsTab->SpinEdit4->Value());
  } catch (const FileError& e) {
    startupError_ = FromCp1251(ErrorBoxText(e));
    // The box comes once the event loop runs, over a usable window.
    QTimer::singleShot(0, this, [this]() { ShowErrorBox(JournalSource::kFiles, startupError_); });
  }
  // Whatever the record gave: the first tracker works with the number field as it stands.
  LoadTrackerList();
  program_.session().origin.MapOriginX = 0;
  QTimer::singleShot(0, this, &TForm1::ResumeSession);
}

bool TForm1::FormClose() {
  RememberSession();
  bool saved = true;
  try {
    SaveSettings();
    SavePosition();
  } catch (const FileError& e) {
    ShowErrorBox(JournalSource::kFiles, FromCp1251(ErrorBoxText(e)));
    // A disk that stays full would refuse every close; only a kill would be left.
    if (!hooks_.askCloseWithoutSaving || !hooks_.askCloseWithoutSaving(CloseWithoutSavingQuestion()))
      return false;
    saved = false;
  }
  // What the dialog changed was saved as it closed; this keeps what changed
  // since. Its failure loses nothing the user cannot see: the close goes on.
  if (saved) {
    const std::string listNotSaved = SaveTrackerList();
    if (!listNotSaved.empty()) ShowErrorBox(JournalSource::kFiles, FromCp1251(listNotSaved));
  }
  Timer1->stop();
  sendWait_->stop();
  // The phone service lets the port go once the exchange in flight has its
  // answer, on its own thread: the window does not wait for it. Nothing a
  // pass or a build still does reaches the window from here on.
  program_.phone().Shutdown();
  program_.session().Builds().EndAll();
  // The large window goes, its loader's transfers broken off and its threads joined.
  bigMap_->Close();
  mailbox_->Close();
  const QString site = FromCp1251(program_.session().Config().DeveloperSiteAddress);
  if (settingsTab->CheckBox5->isChecked() && IsWebAddress(site)) hooks_.shellOpen(site, true);
  return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A second close request while the sequence waits for a polling pass is
  // part of the same close.
  if (closing_) {
    event->ignore();
    return;
  }
  closing_ = true;
  const bool done = FormClose();
  closing_ = false;
  if (!done) {
    event->ignore();
    return;
  }
  event->accept();
  Timer2->stop();
  emit Closed();
}

void TForm1::FormResize() {
  const int outer = frameGeometry().width();
  if (outer > kMaxWidth) resize(width() - (outer - kMaxWidth), height());
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  if (QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
  }
}

void TForm1::OpenThroughDesktop(const QString& target) {
  const QUrl url = QUrl::fromUserInput(target, QDir::currentPath(), QUrl::AssumeLocalFile);
  if (!hooks_.desktopOpen) return;
  hooks_.desktopOpen(url, [this, url](bool opened) {
    if (!opened && url.isLocalFile()) OpenInsideProgram(url);
  });
}

void TForm1::OpenInsideProgram(const QUrl& url) {
  const QFileInfo file(url.toLocalFile());
  const QString suffix = file.suffix().toLower();
  if (suffix == QLatin1String("htm") || suffix == QLatin1String("html")) {
    if (!helpWindow_) helpWindow_ = std::make_unique<HelpWindow>();
    if (helpWindow_->Open(file.filePath())) {
      helpWindow_->show();
      helpWindow_->raise();
      return;
    }
  } else if (suffix == QLatin1String("txt")) {
    // A log not written yet is shown too: the window says so and shows the
    // first lines as they come.
    if (!logWindow_ || logWindow_->File() != file.absoluteFilePath()) {
      logWindow_ = std::make_unique<TextLogWindow>(file.absoluteFilePath());
    }
    logWindow_->show();
    logWindow_->raise();
    return;
  }
  ShowErrorBox(JournalSource::kFiles,
               DesktopOpenFailureText(QDir::toNativeSeparators(file.absoluteFilePath()), file.exists()));
}

void TForm1::PageControl1Change(int index) {
  if (index == 4) {
    close();
  } else if (index == 3) {
    hooks_.shellOpen(HelpFile(), false);
    PageControl1->setCurrentIndex(0);
  }
}

QString TForm1::HelpFile() {
  // The translation names the page written in its language; it is what
  // decides the interface's language, so the help always matches it. A
  // folder staged before that page existed still has the Russian one.
  //: The help page in the interface's language, relative to the working folder.
  const QString translated = tr("help/help.htm");
  if (translated != QLatin1String(kHelpFile) && QFileInfo::exists(translated)) return translated;
  return QString::fromLatin1(kHelpFile);
}

void TForm1::Timer2Timer() { StatusBar1->SetPanelText(kBusyPanel, program_.phone().PassRunning() ? "!!!" : ""); }

void TForm1::Label16Click() {
  if (IsWebAddress(aboutTab->Label16->text())) hooks_.shellOpen(aboutTab->Label16->text(), false);
}

void TForm1::WheelNotches(int angleDelta) {
  // A fine-grained wheel sends parts of a notch; they add up to whole notches.
  wheelRemainder_ += angleDelta;
  while (wheelRemainder_ >= kWheelNotch) {
    wheelRemainder_ -= kWheelNotch;
    FormMouseWheelUp();
  }
  while (wheelRemainder_ <= -kWheelNotch) {
    wheelRemainder_ += kWheelNotch;
    FormMouseWheelDown();
  }
}

void TForm1::wheelEvent(QWheelEvent* event) {
  WheelNotches(event->angleDelta().y());
  event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel &&
      (watched == PageControl1->tabBar() || watched == mapTab->ScrollBox1->viewport())) {
    WheelNotches(static_cast<QWheelEvent*>(event)->angleDelta().y());
    return true;
  }
  if (watched == aboutTab->Label16 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    Label16Click();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::LayerClicked() {
  const bool switched = layerSwitched_;
  layerSwitched_ = false;
  if (switched && program_.session().origin.MapOriginX != 0) Button1Click();
}
