// The main window's history button, and a line of the history shown again.
#include <QRadioButton>

#include "history/HistoryFile.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"

void TForm1::Button5Click() {
  if (!history_ || history_->isVisible()) return;
  // Lines of the history are decimal degrees; the fields follow.
  SetTicked(settingsTab->RadioButton1, true);
  history_->show();
}

void TForm1::ShowHistoryPosition(const HistoryPosition& position) {
  SetTicked(settingsTab->RadioButton1, true);
  // A line without signs may be one written before hemispheres were known:
  // its letters are those the user has set.
  SetHemisphereLetters(position.latHemisphere, position.lonHemisphere);
  mapTab->MaskEdit1->SetMaskedText(position.lat);
  mapTab->MaskEdit2->SetMaskedText(position.lon);
  Button1Click();
}
