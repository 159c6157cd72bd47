// The mouse on the map: coordinates under the pointer, recentring on a
// double-click (here or in the large map window), focus on a click, and the
// wheel scrolling the view.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <string>

#include "app/Program.h"
#include "common/Cp1251.h"
#include "coords/PositionText.h"
#include "map/TileGeometry.h"
#include "ui/Form1.h"
#include "ui/HemisphereLetters.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"
#include "ui/StatusBar.h"

namespace {

constexpr int kWheelStep = 5;

}  // namespace

void TForm1::PaintBox1MouseMove(int x, int y) {
  const MapOrigin& origin = program_.session().origin;
  if (origin.MapOriginX == 0 || !settingsTab->CheckBox4->isChecked()) return;
  double lat = 0;
  double lon = 0;
  PixelToLatLon(origin.MapZoom, origin.MapOriginX + x, origin.MapOriginY + y, lat, lon);
  // Six decimals with "." whatever the locale; a value that rounds to zero carries no sign,
  // so a double-click never reads it as south or west.
  ShowMessage(JournalSource::kMap, PositionText(lat, lon, static_cast<int>(CoordNotation::kDegrees)));
}

void TForm1::PaintBox1DblClick() {
  if (program_.session().origin.MapOriginX == 0 || !settingsTab->CheckBox4->isChecked()) return;
  ChoosePosition(StatusBar1->PanelText(kMessagePanel));
}

void TForm1::ChoosePosition(const std::string& s) {
  SetTicked(settingsTab->RadioButton1, true);
  ApplyCoordFormat();

  const size_t blank = s.find(' ');
  if (blank == std::string::npos) return;
  std::string latitude = s.substr(0, blank);
  std::string longitude = s.substr(blank + 1);

  const bool south = !latitude.empty() && latitude[0] == '-';
  if (south) latitude.erase(0, 1);
  mapTab->Edit3->setText(ShownHemisphereLetter(south ? 'S' : 'N'));
  const bool west = !longitude.empty() && longitude[0] == '-';
  if (west) longitude.erase(0, 1);
  mapTab->Edit4->setText(ShownHemisphereLetter(west ? 'W' : 'E'));

  mapTab->MaskEdit1->SetMaskedText(latitude);
  mapTab->MaskEdit2->SetMaskedText(longitude);
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(FromCp1251(s));
  Button1Click();
}

void TForm1::PaintBox1Click() { mapTab->ScrollBox1->setFocus(); }

// While another page is shown the map cannot take the focus; the wheel then
// leaves the hidden view alone.
void TForm1::FormMouseWheelDown() {
  if (PageControl1->currentWidget() != TabSheet1) return;
  mapTab->ScrollBox1->setFocus();
  QScrollBar* bar = mapTab->ScrollBox1->verticalScrollBar();
  bar->setValue(bar->value() + kWheelStep);
}

void TForm1::FormMouseWheelUp() {
  if (PageControl1->currentWidget() != TabSheet1) return;
  mapTab->ScrollBox1->setFocus();
  QScrollBar* bar = mapTab->ScrollBox1->verticalScrollBar();
  bar->setValue(bar->value() - kWheelStep);
}
