// Switching the two coordinate fields between the three notations.
#include <QRadioButton>

#include "coords/CoordText.h"
#include "ui/MaskEdit.h"
#include "ui/Form1.h"

void TForm1::ApplyCoordFormat() {
  // Both values are read in the notation the fields hold before anything changes.
  const std::string lat = MaskedToDegrees(MaskEdit1->MaskedText(), MaskEdit1->EditMask());
  const std::string lon = MaskedToDegrees(MaskEdit2->MaskedText(), MaskEdit2->EditMask());
  if (RadioButton1->isChecked()) {
    MaskEdit1->SetEditMask(kLatMaskDeg);
    MaskEdit2->SetEditMask(kLonMaskDeg);
    MaskEdit1->SetMaskedText(lat);
    MaskEdit2->SetMaskedText(lon);
  } else if (RadioButton2->isChecked()) {
    MaskEdit1->SetEditMask(kLatMaskDegMin);
    MaskEdit2->SetEditMask(kLonMaskDegMin);
    // The target mask sets the degree width: two digits for the latitude, three for the longitude.
    MaskEdit1->SetMaskedText(ToDegMinText(lat, kLatMaskDegMin));
    MaskEdit2->SetMaskedText(ToDegMinText(lon, kLonMaskDegMin));
  } else {
    MaskEdit1->SetEditMask(kLatMaskDegMinSec);
    MaskEdit2->SetEditMask(kLonMaskDegMinSec);
    MaskEdit1->SetMaskedText(ToDegMinSecText(lat, kLatMaskDegMinSec));
    MaskEdit2->SetMaskedText(ToDegMinSecText(lon, kLonMaskDegMinSec));
  }
}

void TForm1::RadioButton1Click() { ApplyCoordFormat(); }

void TForm1::RadioButton2Click() { ApplyCoordFormat(); }

void TForm1::RadioButton3Click() { ApplyCoordFormat(); }
