#include "map/MapView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <charconv>
#include <thread>

#include "coords/CoordText.h"
#include "map/AddressLookup.h"
#include "map/MapBuild.h"
#include "map/TileFetch.h"
#include "map/TileGeometry.h"
#include "ui/Form1.h"
#include "ui/MapCells.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"

namespace {

constexpr char kBackgroundPath[] = "fon.jpg";
constexpr int kMarkerRadius = 50;
constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 20;

// What a build reads from the window before anything else.
struct BuildInputs {
  std::string latitude;  // sign and decimal degrees
  std::string longitude;
  std::string zoom;  // ComboBox1's text
};

// The scroll position that puts the middle of the 768-pixel block in the
// middle of a box of this height: 384 - height / 2, halves to the even neighbour.
int CentredScrollPosition(int boxHeight) {
  const int twice = 768 - boxHeight;
  if (twice % 2 == 0) return twice / 2;
  const int below = (twice - 1) / 2;  // exact: twice - 1 is even
  return below % 2 == 0 ? below : below + 1;
}

BuildInputs ScrollAndReadInputs(TForm1& form) {
  QScrollBar* bar = form.mapTab->ScrollBox1->verticalScrollBar();
  bar->setValue(CentredScrollPosition(form.mapTab->ScrollBox1->height()));
  BuildInputs in;
  in.latitude = HemisphereSign(TForm1::TextOf(form.mapTab->Edit3)) +
                MaskedToDegrees(form.mapTab->MaskEdit1->MaskedText(), form.mapTab->MaskEdit1->EditMask());
  in.longitude = HemisphereSign(TForm1::TextOf(form.mapTab->Edit4)) +
                 MaskedToDegrees(form.mapTab->MaskEdit2->MaskedText(), form.mapTab->MaskEdit2->EditMask());
  in.zoom = TForm1::TextOf(form.mapTab->ComboBox1);
  return in;
}

// Only a whole number of the zoom box's range makes a level; a damaged
// settings file can leave anything else there.
bool ParseLevel(const std::string& text, int32_t& level) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < kMinLevel || value > kMaxLevel) return false;
  level = value;
  return true;
}

// The background goes into all nine cells; the previous build's final marker
// goes with the old view.
void FillBackground(const MapBuild& build, const TileSettings& settings) {
  QImage background;
  const bool decoded = DecodeTileFile(settings, kBackgroundPath, background);
  TForm1& form = build.Form();
  build.Ui([&] {
    if (decoded) {
      for (int k = 1; k <= 9; ++k) form.mapTab->Cell(k)->SetImage(background);
    }
    form.mapTab->PaintBox1->Clear();
  });
}

void SetTileCount(const MapBuild& build, int count) {
  build.Ui([&] { build.Form().mapTab->ProgressBar2->setValue(count); });
}

}  // namespace

void DrawMarker(int x, int y, int r, QPainter& canvas) {
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setBrush(Qt::NoBrush);
  // Circles are centred on the middle of pixel (x, y), so a ring of radius r
  // covers the pixels r away from it on every side.
  const QPointF centre(x + 0.5, y + 0.5);
  auto circle = [&](int radius) { canvas.drawEllipse(centre, radius, radius); };

  canvas.setPen(QPen(QColor(255, 255, 255), 3));
  circle(r);
  canvas.setPen(QPen(QColor(255, 0, 0), 1));
  circle(r + 1);
  circle(r - 2);
  circle(r / 2);
  // The far end of each stroke is left out, as the pen always did.
  canvas.drawLine(QPoint(x - r - 4, y), QPoint(x + r + 3, y));
  canvas.drawLine(QPoint(x, y - r - 4), QPoint(x, y + r + 3));
}

void ShowMap(TForm1& form) {
  form.runState.StopRequested = false;
  MapBuild build(form);

  BuildInputs in;
  if (!build.Ui([&] { in = ScrollAndReadInputs(form); })) return;
  double lat = 0;
  double lon = 0;
  int32_t level = 0;
  if (!TryParseFloat(in.latitude, lat) || !TryParseFloat(in.longitude, lon)) return;
  if (!ParseLevel(in.zoom, level)) return;
  build.SetLevel(level);

  MapOrigin origin;
  const TilePosition p = LatLonToTile(level, lat, lon, origin);
  TileSettings settings;
  const bool current = build.Ui([&] {
    form.mapOrigin.MapOriginX = origin.MapOriginX.load();
    form.mapOrigin.MapOriginY = origin.MapOriginY.load();
    form.mapOrigin.MapZoom = origin.MapZoom.load();
    settings = ReadTileSettings(form);
  });
  if (!current) return;

  FillBackground(build, settings);
  SetTileCount(build, 0);
  ShowAddress(build);

  FetchTile(build, p.TileX, p.TileY, 5);
  build.Ui([&] {
    form.mapTab->Cell(5)->Paint([&](QPainter& canvas) { DrawMarker(p.OffsetX, p.OffsetY, kMarkerRadius, canvas); });
    form.mapTab->ProgressBar2->setValue(1);
  });

  int cell = 1;
  for (int32_t row = p.TileY - 1; row <= p.TileY + 1 && !build.Stopped(); ++row) {
    for (int32_t column = p.TileX - 1; column <= p.TileX + 1; ++column, ++cell) {
      if (build.Stopped()) break;
      FetchTile(build, column, row, cell);
      if (cell != 5) build.Ui([&] { form.mapTab->ProgressBar2->setValue(form.mapTab->ProgressBar2->value() + 1); });
    }
  }

  if (!build.Current()) return;
  std::this_thread::sleep_for(form.mapMarkerPause);
  build.Ui([&] {
    form.mapTab->PaintBox1->Paint([&](QPainter& canvas) {
      DrawMarker(p.OffsetX + MapCell::kSize, p.OffsetY + MapCell::kSize, kMarkerRadius, canvas);
    });
  });
  if (!form.runState.StopRequested) SetTileCount(build, 9);
}

void MapThreadProc(TForm1& form) { ShowMap(form); }
