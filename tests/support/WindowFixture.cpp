/*
 * Stages a working folder and builds the main and history windows in it, with recorders in place
 * of the calls that would reach the user or the desktop. The folder must be staged and current
 * before the fixture is constructed, because the device folders are worked out from the current
 * directory at that moment. The hooks append to the fixture's public lists and counters, which a
 * test reads after serving events through WaitUntilIdle.
 */
#include "support/WindowFixture.h"

#include <QColor>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QThread>
#include <QTimer>
#include <chrono>

#include "common/Cp1251.h"
#include "coords/CoordText.h"
#include "shell/PositionFile.h"
#include "support/TempWorkDir.h"
#include "ui/Form1.h"
#include "ui/Form2.h"

namespace {

void WritePicture(const TempWorkDir& dir, const std::string& relative, int size, const QColor& colour) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(colour);
  // The empty write creates the parent folders, which QImage::save does not do; the save then
  // replaces the empty file with the picture.
  dir.write(relative, "");
  image.save(QString::fromStdString(dir.path() + "/" + relative), "JPG");
}

}  // namespace

TSettingsRecord DesignSettings() {
  TSettingsRecord r;
  r.ZoomIndex = 2;  // "18"
  r.SatServerIndex = 0;
  r.SatVersion = 1;
  r.UseCache = false;
  r.ComPortNumber = 4;
  r.PollPeriod = 10;
  r.SmsCellCount = 5;
  r.BaudRate = 9600;
  r.TrackerPhone = "80000000000";
  r.CoordFormat = 1;
  r.SmsStorageIndex = 1;
  r.SatelliteLayerOn = true;
  r.MapLayerOn = false;
  r.MapServerIndex = 0;
  r.MapVersion = "1";
  return r;
}

void StageWorkFolder(const TempWorkDir& dir, const TSettingsRecord& settings, const std::string& serverPrefix) {
  const auto record = EncodeSettings(settings);
  // Built from the iterator range, so zero bytes inside the record are kept and do not end the
  // string.
  dir.write("options.dat", std::string(record.begin(), record.end()));
  WritePositionFile(dir.path() + "/koord.dat",
                    {"55.753428", " 37.621000", kLatMaskDeg, kLonMaskDeg, "\xD1", "\xC2"});  // С, В
  dir.write("toTracker.txt", "WHERE\r\nSTATUS\r\n");
  dir.write("GoogleServers.txt", serverPrefix + "\r\n");
  dir.write("MapServers.txt", serverPrefix + "\r\n");
  // The empty file is there only to make write create sat/map/.
  dir.write("sat/map/.keep", "");
  WritePicture(dir, "sat/empty.jpg", 256, Qt::gray);
  WritePicture(dir, "fon.jpg", 768, Qt::darkGreen);
}

WindowFixture::WindowFixture(ProgramOptions options)
    : program_(std::make_unique<Program>(std::move(options))), form_(std::make_unique<TForm1>(*program_)) {
  WindowHooks& hooks = form_->hooks();
  hooks.showErrorBox = [this](const QString& text) { errorBoxes << text; };
  hooks.shellOpen = [this](const QString& target, bool) { opened << target; };
  // The answer function is looked up when the question comes, so a test may replace
  // keepWaitingAnswer after construction.
  hooks.askKeepWaiting = [this] {
    ++keepWaitingQuestions;
    return keepWaitingAnswer();
  };
  hooks.askCloseWithoutSaving = [this](const QString& question) {
    closeQuestions << question;
    return false;
  };
  hooks.askKeepPasswordInFile = [this](const QString& question) {
    closeQuestions << question;
    return false;
  };
  hooks.notify = [this](const std::string& summary, const std::string& body) {
    notifications << FromCp1251(summary) + QStringLiteral(": ") + FromCp1251(body);
  };
  // The name is recorded before the dialog runs, so a test's runDialog already finds it in the
  // list.
  hooks.runDialog = [this](QDialog& dialog) {
    dialogs << dialog.objectName();
    return runDialog ? runDialog(dialog) : static_cast<int>(QDialog::Rejected);
  };
  // The machine's own serial devices stay out of every window test: the
  // device box looks in folders of the working directory, which a test may fill.
  const std::string here = QDir::currentPath().toStdString();
  hooks.deviceRoots = {here + "/dev/serial/by-id", here + "/dev", here + "/sys/class/tty", here + "/run/udev/data"};
  QObject::connect(&program_->phone(), &PhoneService::PortReleased, [this] { ++portReleases; });
  history_ = std::make_unique<TForm2>(program_->tracker().TrackLogFolder());
  history_->showErrorBox = [this](const QString& text) { errorBoxes << text; };
  // An empty path is what Qt's file dialogs return on cancel, and a null action is what a menu
  // returns when nothing is picked.
  history_->runSaveDialog = [](const FileDialogRequest&) { return QString(); };
  history_->runOpenDialog = [](const FileDialogRequest&) { return QString(); };
  history_->openExternally = [this](const QString& uri) { opened << uri; };
  history_->runMenu = [](QMenu&, const QPoint&) -> QAction* { return nullptr; };
  // The form gets a bare pointer; history_ keeps the ownership.
  form_->AttachHistoryWindow(history_.get());
}

WindowFixture::~WindowFixture() {
  // No tick may arrive once the windows start to go. form_ was built on a reference to *program_,
  // so it must be gone before program_ is.
  form_->Timer1->stop();
  history_.reset();
  form_.reset();
  program_.reset();
}

// Rounds that go idle, busy, idle, idle count 1, 0, 1, 2 and return true on the fourth. The pause
// after a busy round keeps the loop from spinning while other threads work.
bool WindowFixture::WaitUntilIdle(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Idle twice in a row with the events handled between: a job's last
  // results may start further work (a report's map build).
  int idleRounds = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (program_->Idle()) {
      if (++idleRounds >= 2) return true;
    } else {
      idleRounds = 0;
      QThread::msleep(2);
    }
  }
  return false;
}
