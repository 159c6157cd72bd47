#include "map/TileFetch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <charconv>

#include "map/MapBuild.h"
#include "map/TileDecoder.h"
#include "map/TileGeometry.h"
#include "map/TileRequest.h"
#include "map/TileStore.h"
#include "ui/Form1.h"
#include "ui/MapCells.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"

namespace {

bool DecodeBody(const TileSettings& settings, const std::string& body, QImage& out) {
  return settings.satellite ? DecodeJpeg(body, out) : DecodePng(body, out);
}

void ShowInCell(const MapBuild& build, const QImage& picture, int cell) {
  MapCell* target = build.Form().mapTab->Cell(cell);
  if (!target) return;
  build.Ui([&] { target->SetImage(picture); });
}

}  // namespace

TileSettings ReadTileSettings(const TForm1& form) {
  TileSettings s;
  s.satellite = form.mapTab->RadioButton4->isChecked();
  s.streetMapKey = form.mapTab->RadioButton5->isChecked();
  s.useCache = form.settingsTab->CheckBox3->isChecked();
  s.satelliteServer = TForm1::TextOf(form.settingsTab->ComboBox2);
  s.satelliteVersion = form.settingsTab->SpinEdit2->Value();
  s.mapServer = TForm1::TextOf(form.settingsTab->ComboBox5);
  s.mapVersion = TForm1::TextOf(form.settingsTab->Edit2);
  s.proxyHost = TForm1::TextOf(form.settingsTab->Edit1);
  s.proxyPort = form.settingsTab->SpinEdit1->Value();
  return s;
}

std::string TileExtension(const TForm1& form) { return TileExtension(form.mapTab->RadioButton4->isChecked()); }

void AddTraffic(TForm1& form, int64_t bytes) {
  // Counted in 64 bits: a 32-bit count would turn negative after 2 GB.
  const std::string text = form.StatusBar1->PanelText(kTrafficPanel);
  int64_t total = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), total);
  if (ec != std::errc() || end != text.data() + text.size()) total = 0;
  form.StatusBar1->SetPanelText(kTrafficPanel, std::to_string(total + bytes));
}

bool DecodeTileFile(const TileSettings& settings, const std::string& path, QImage& out) {
  if (path == kPlaceholderTilePath) return DecodeJpegFile(path, out);
  if (settings.satellite) return DecodeJpegFile(CachedTileExists(path) ? path : kPlaceholderTilePath, out);
  return DecodePngFile(path, out);
}

void LoadTileImage(const MapBuild& build, const TileSettings& settings, const std::string& path, int cell) {
  if (cell < 1 || cell > 9) return;
  QImage picture;
  if (DecodeTileFile(settings, path, picture)) ShowInCell(build, picture, cell);
}

bool DownloadTile(const MapBuild& build, const TileSettings& settings, const std::string& key, int32_t TileX,
                  int32_t TileY, int32_t L, QImage& picture) {
  TForm1& form = build.Form();
  TileDownload request;
  request.url = settings.satellite ? SatelliteTileUrl(settings.satelliteServer, settings.satelliteVersion, key)
                                   : StreetMapTileUrl(settings.mapServer, settings.mapVersion, TileX, TileY, L);
  request.cachePath = TileCachePath(key, TileExtension(settings.satellite));
  request.proxyHost = settings.proxyHost;
  request.proxyPort = settings.proxyPort;
  if (!build.Ui([&] { form.mapTab->ProgressBar1->setValue(0); })) return false;

  TileDownloadHooks hooks;
  hooks.progress = build.TransferProgress();
  // Bytes that arrived are counted also for a build that a newer one has
  // superseded meanwhile: the counter belongs to the program, not to the view.
  hooks.addTraffic = [&form](int64_t bytes) { form.bridge.Run([&] { AddTraffic(form, bytes); }); };
  // A body that is not a picture of the layer's kind (an error page sent with
  // a success status, a cut-off picture) never goes into the cache, where it
  // would be taken for the tile on every later build.
  hooks.accept = [&](const std::string& body) { return build.Current() && DecodeBody(settings, body, picture); };
  hooks.bodyAccepted = [&] {
    build.Ui([&] { form.mapTab->ProgressBar1->setValue(form.mapTab->ProgressBar1->maximum()); });
  };
  return DownloadTileToCache(build.Http(), request, form.runState.StopRequested, hooks);
}

void FetchTile(const MapBuild& build, int32_t TileX, int32_t TileY, int cell) {
  TileSettings settings;
  if (!build.Ui([&] { settings = ReadTileSettings(build.Form()); })) return;
  const int32_t L = build.Level();
  const std::string key = TileKey(TileX, TileY, L, settings.streetMapKey);
  const std::string path = TileCachePath(key, TileExtension(settings.satellite));

  if (settings.useCache && CachedTileExists(path)) {
    LoadTileImage(build, settings, path, cell);
    return;
  }
  QImage picture;
  if (DownloadTile(build, settings, key, TileX, TileY, L, picture)) {
    // The file now holds exactly the body that was decoded.
    if (cell >= 1 && cell <= 9) ShowInCell(build, picture, cell);
  } else {
    LoadTileImage(build, settings, kPlaceholderTilePath, cell);
  }
}
