// Program entry. Plover takes no command line; its state lives in the working directory.
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QThread>
#include <QTimer>
#include <memory>

#include "app/Program.h"
#include "common/AppConfig.h"
#include "common/FileCreationMask.h"
#include "common/Workers.h"
#include "shell/StaleTemporaries.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/Translations.h"

namespace {

// Without a session bus address, the D-Bus library would start a bus of its
// own for the keyring or a notification, and leave it running after Plover
// ends. The desktop's bus is taken where the session has one; otherwise there
// is none, and the keyring and notifications simply are not there.
void KeepToTheDesktopsBus() {
  if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) return;
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  struct stat info {};
  const QByteArray socket = runtime + "/bus";
  if (!runtime.isEmpty() && stat(socket.constData(), &info) == 0 && S_ISSOCK(info.st_mode)) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket);
  } else {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything can start a thread.
  ReadFileCreationMask();
  KeepToTheDesktopsBus();
  // Loading the font configuration and its caches takes a few milliseconds
  // that the first caption would otherwise wait for; it is done while the
  // application connects to the display. Fontconfig initialises once,
  // whichever thread comes first.
  const std::unique_ptr<QThread> fontWarmUp(QThread::create([] { FcInit(); }));
  fontWarmUp->start();
  QApplication app(argc, argv);
  fontWarmUp->wait();
  app.setApplicationName(QStringLiteral("Plover"));
  // The program ends when the main window closes, also while the history window is open.
  app.setQuitOnLastWindowClosed(false);
  // Before the first text is made: the program's objects make some too.
  const QString translationProblem =
      InstallTranslations(app, InterfaceLanguage(LoadAppConfig().Language, QLocale::system()));

  // The program's objects outlive both windows: once the windows are gone,
  // the phone service finishes the exchange in flight and lets the port go,
  // and every thread is joined before the process ends.
  Program program;
  program.session().journal().Add(JournalSource::kFiles, translationProblem);
  Workers housekeeping;
  int result = 0;
  {
    TForm1 form1(program);
    TForm2 form2(program.tracker().TrackLogFolder());
    form1.AttachHistoryWindow(&form2);
    QObject::connect(&form1, &TForm1::Closed, &app, &QCoreApplication::quit);
    form1.show();
    // Temporaries an earlier run left behind go once the window is up: with
    // a large tile cache the look through it takes a while. A temporary
    // younger than a minute is never taken, so this run's own are safe.
    // The folder is named now: a file dialog may move the working directory meanwhile.
    const std::string folder = QDir::currentPath().toStdString();
    QTimer::singleShot(0, &app,
                       [&housekeeping, folder] { housekeeping.Start([folder] { RemoveStaleTemporaries(folder); }); });
    result = app.exec();
  }
  return result;
}
