// Switching the two coordinate fields between the three notations, and their
// hemisphere letters.
#include <QLineEdit>
#include <QRadioButton>

#include "common/Cp1251.h"
#include "coords/CoordText.h"
#include "ui/Form1.h"
#include "ui/HemisphereLetters.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"

void TForm1::ApplyCoordFormat() {
  // Both values are read in the notation the fields hold before anything changes.
  const std::string lat = MaskedToDegrees(mapTab->MaskEdit1->MaskedText(), mapTab->MaskEdit1->EditMask());
  const std::string lon = MaskedToDegrees(mapTab->MaskEdit2->MaskedText(), mapTab->MaskEdit2->EditMask());
  if (settingsTab->RadioButton1->isChecked()) {
    mapTab->MaskEdit1->SetEditMask(kLatMaskDeg);
    mapTab->MaskEdit2->SetEditMask(kLonMaskDeg);
    mapTab->MaskEdit1->SetMaskedText(lat);
    mapTab->MaskEdit2->SetMaskedText(lon);
  } else if (settingsTab->RadioButton2->isChecked()) {
    mapTab->MaskEdit1->SetEditMask(kLatMaskDegMin);
    mapTab->MaskEdit2->SetEditMask(kLonMaskDegMin);
    // The target mask sets the degree width: two digits for the latitude, three for the longitude.
    mapTab->MaskEdit1->SetMaskedText(ToDegMinText(lat, kLatMaskDegMin));
    mapTab->MaskEdit2->SetMaskedText(ToDegMinText(lon, kLonMaskDegMin));
  } else {
    mapTab->MaskEdit1->SetEditMask(kLatMaskDegMinSec);
    mapTab->MaskEdit2->SetEditMask(kLonMaskDegMinSec);
    mapTab->MaskEdit1->SetMaskedText(ToDegMinSecText(lat, kLatMaskDegMinSec));
    mapTab->MaskEdit2->SetMaskedText(ToDegMinSecText(lon, kLonMaskDegMinSec));
  }
}

void TForm1::SetHemisphereLetters(char lat, char lon) {
  if (lat != 0) mapTab->Edit3->setText(ShownHemisphereLetter(lat == 'S' ? 'S' : 'N'));
  if (lon != 0) mapTab->Edit4->setText(ShownHemisphereLetter(lon == 'W' ? 'W' : 'E'));
}

void TForm1::RadioButton1Click() { ApplyCoordFormat(); }

void TForm1::RadioButton2Click() { ApplyCoordFormat(); }

void TForm1::RadioButton3Click() { ApplyCoordFormat(); }
