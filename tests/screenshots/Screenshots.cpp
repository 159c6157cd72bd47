// Pictures of the windows for the project's notes, made offscreen: the main
// window after a build whose tile server is down (the notice over the map,
// the phone's text on the line), the journal of that run, the help window,
// and the main window again in English. Not a test: it checks nothing.
//   plover-screenshots <folder for the PNG files>
#include <QApplication>
#include <QDir>
#include <QTranslator>
#include <cstdio>
#include <memory>

#include "app/Journal.h"
#include "common/Cp1251.h"
#include "support/TempWorkDir.h"
#include "support/WindowFixture.h"
#include "ui/Form1.h"
#include "ui/HelpWindow.h"
#include "ui/JournalWindow.h"
#include "ui/Translations.h"

namespace {

bool Save(QWidget& widget, const QDir& folder, const char* name) {
  QCoreApplication::processEvents();
  const QString path = folder.filePath(QString::fromLatin1(name));
  const bool saved = widget.grab().save(path);
  std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
  return saved;
}

// A build with nothing to serve the tiles: every cell says why it is empty.
bool MainWindowAfterAFailedBuild(const QDir& out, const char* name, bool phoneText) {
  TempWorkDir work;
  StageWorkFolder(work, DesignSettings(), "http://127.0.0.1:9/");
  WindowFixture window;
  TForm1& form = window.form();
  form.show();
  form.Button1Click();
  if (!window.WaitUntilIdle()) return false;
  if (phoneText) form.ShowMessage(JournalSource::kPhone, Ru("Отключились от телефона."));
  bool saved = Save(form, out, name);
  if (phoneText) {
    form.OpenJournal();
    saved = form.JournalView() && Save(*form.JournalView(), out, "journal.png") && saved;
  }
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: plover-screenshots <folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.path())) return 1;
  bool ok = MainWindowAfterAFailedBuild(out, "main-window.png", true);

  HelpWindow help;
  help.resize(900, 700);
  help.show();
  ok = help.Open(QStringLiteral(PLOVER_HELP_PAGE)) && Save(help, out, "help-window.png") && ok;

  InstallTranslations(app, QStringLiteral("en"));
  ok = MainWindowAfterAFailedBuild(out, "main-window-en.png", false) && ok;
  return ok ? 0 : 1;
}
