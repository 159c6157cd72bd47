// Program entry. Plover takes no command line; its state lives in the working directory.
#include <QApplication>

#include "app/Program.h"
#include "common/FileCreationMask.h"
#include "shell/StaleTemporaries.h"
#include "ui/Form1.h"
#include "ui/Form2.h"

int main(int argc, char** argv) {
  // Before anything can start a thread.
  ReadFileCreationMask();
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Plover"));
  // The program ends when the main window closes, also while the history window is open.
  app.setQuitOnLastWindowClosed(false);

  RemoveStaleTemporaries();
  // The program's objects outlive both windows: once the windows are gone,
  // the phone service finishes the exchange in flight and lets the port go,
  // and every thread is joined before the process ends.
  Program program;
  int result = 0;
  {
    TForm1 form1(program);
    TForm2 form2(program.tracker().TrackLogFolder());
    form1.AttachHistoryWindow(&form2);
    QObject::connect(&form1, &TForm1::Closed, &app, &QCoreApplication::quit);
    form1.show();
    result = app.exec();
  }
  return result;
}
