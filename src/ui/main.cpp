// Program entry. Plover takes no command line; its state lives in the working directory.
#include <QApplication>
#include <chrono>
#include <cstdlib>

#include "common/FileCreationMask.h"
#include "common/Workers.h"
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
  int result = 0;
  {
    TForm1 form1;
    TForm2 form2(&form1);
    form1.Form2 = &form2;
    QObject::connect(&form1, &TForm1::Closed, &app, &QCoreApplication::quit);
    form1.show();
    result = app.exec();
    // Workers still running must find the window gone rather than touch it.
    form1.bridge.Close();
    form2.StopLoad();
    // One that is still running after that may hold the window's run state:
    // end the process without tearing the window down under it.
    if (!WaitForWorkers(std::chrono::seconds(2))) std::_Exit(result);
  }
  return result;
}
