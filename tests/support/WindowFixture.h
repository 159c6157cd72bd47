#pragma once
// A working folder staged with the files the start-up sequence reads, and the
// main window with its history window built in it, every outside hook
// replaced so that no modal box, browser or editor ever appears.
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/Program.h"
#include "shell/SettingsRecord.h"

class QDialog;
class TempWorkDir;
class TForm1;
class TForm2;

// Settings as a fresh installation has them: COM4 at 9600 baud, five cells
// from the phone's memory, a 10-second period, zoom 18, the satellite layer,
// decimal degrees, no tracker number, no cache, no address lookup.
TSettingsRecord DesignSettings();

// Writes options.dat, koord.dat (Moscow in decimal degrees), toTracker.txt,
// GoogleServers.txt and MapServers.txt (each naming only the given server
// prefix), and the folders and pictures of the tile cache: sat/, sat/map/,
// sat/empty.jpg and fon.jpg.
void StageWorkFolder(const TempWorkDir& dir, const TSettingsRecord& settings, const std::string& serverPrefix);

class WindowFixture {
 public:
  // Builds the program's objects and both windows in the current working
  // directory; events have not been processed yet, so the hooks are in place
  // before any box could show.
  explicit WindowFixture(ProgramOptions options = {});
  // The windows go first, then the program's objects, which stop and join
  // every thread they run.
  ~WindowFixture();
  WindowFixture(const WindowFixture&) = delete;
  WindowFixture& operator=(const WindowFixture&) = delete;

  TForm1& form() { return *form_; }
  TForm2& history() { return *history_; }
  Program& program() { return *program_; }

  // Serves the GUI thread until no phone job is queued or running and no map
  // build runs, and the events they queued have been handled; false when the
  // limit passed first.
  bool WaitUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(60));

  // What the hooks saw.
  QStringList errorBoxes;
  QStringList opened;  // by the main window, and by the history window's lines
  // Desktop notifications as "summary: body", code page 1251 made UTF-8.
  QStringList notifications;
  int keepWaitingQuestions = 0;
  // The phone service let the port go.
  int portReleases = 0;
  // Answer to the sender's waiting question; true = OK.
  std::function<bool()> keepWaitingAnswer = [] { return true; };
  // The close's questions, asked of no one: stay open after a failed save,
  // and keep a password the store cannot take for this run only.
  QStringList closeQuestions;
  // The window's dialogs, by object name, as they were run; a test that opens
  // one drives it through runDialog, which by default cancels it.
  QStringList dialogs;
  std::function<int(QDialog& dialog)> runDialog;

 private:
  std::unique_ptr<Program> program_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<TForm2> history_;
};
