// Map handlers of the main window: starting and stopping map builds.
#include "app/Program.h"
#include "ui/Form1.h"
#include "ui/WindowMapBuild.h"

void TForm1::Button1Click() { StartMapBuild(*this); }

void TForm1::Button2Click() { program_.session().Builds().Stop(); }
