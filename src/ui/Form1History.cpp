// The main window's history button.
#include <QRadioButton>

#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/SettingsTab.h"

void TForm1::Button5Click() {
  if (!Form2 || Form2->isVisible()) return;
  // Lines of the history are decimal degrees; the fields follow.
  SetTicked(settingsTab->RadioButton1, true);
  Form2->show();
}
