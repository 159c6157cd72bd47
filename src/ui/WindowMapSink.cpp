#include "ui/WindowMapSink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <atomic>
#include <charconv>

#include "common/Cp1251.h"
#include "coords/CoordFieldCheck.h"
#include "coords/CoordText.h"
#include "ui/AttributionLabel.h"
#include "ui/Form1.h"
#include "ui/MapCells.h"
#include "ui/MapMarker.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"
#include "ui/SourceBox.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"

namespace {

// Every control of the window that a map build reads or changes is reached
// through the functions of this namespace, and only on the GUI thread.

// The scroll position that puts the middle of the 768-pixel block in the
// middle of a box of this height: 384 - height / 2, halves to the even neighbour.
int CentredScrollPosition(int boxHeight) {
  const int twice = MapOverlay::kSize - boxHeight;
  if (twice % 2 == 0) return twice / 2;
  const int below = (twice - 1) / 2;  // exact: twice - 1 is even
  return below % 2 == 0 ? below : below + 1;
}

ViewInputs ScrollAndReadView(TForm1& form) {
  QScrollBar* bar = form.mapTab->ScrollBox1->verticalScrollBar();
  bar->setValue(CentredScrollPosition(form.mapTab->ScrollBox1->height()));
  ViewInputs in = ReadViewPoint(form);
  in.zoom = TForm1::TextOf(form.mapTab->ComboBox1);
  // Any view around the point a tracker reported without a fix shows that,
  // whatever rebuilt it (the report, a new zoom level, a change of layer).
  const bool lastKnown = !form.lastKnownPoint.empty() && form.lastKnownPoint == PointText(in);
  in.marker = lastKnown ? MarkerKind::kLastKnown : MarkerKind::kNormal;
  return in;
}

TileSettings ReadTileControls(const TForm1& form) {
  TileSettings s;
  s.satellite = form.mapTab->RadioButton4->isChecked();
  s.streetMapKey = form.mapTab->RadioButton5->isChecked();
  s.useCache = form.settingsTab->CheckBox3->isChecked();
  s.satelliteServer = SelectedSourceLine(form.settingsTab->ComboBox2);
  s.satelliteVersion = form.settingsTab->SpinEdit2->Value();
  s.mapServer = SelectedSourceLine(form.settingsTab->ComboBox5);
  s.mapVersion = TForm1::TextOf(form.settingsTab->Edit2);
  s.proxyHost = TForm1::TextOf(form.settingsTab->Edit1);
  s.proxyPort = form.settingsTab->SpinEdit1->Value();
  s.tileContact = form.appConfig.TileContact;
  return s;
}

AddressInputs ReadAddressControls(const TForm1& form) {
  AddressInputs in;
  in.base = form.appConfig.AddressServiceBaseUrl;
  in.phone = TForm1::TextOf(form.settingsTab->Edit6);
  in.password = TForm1::TextOf(form.settingsTab->Edit5);
  in.wanted = form.settingsTab->CheckBox1->isChecked();
  in.latitude = MaskedToDegrees(form.mapTab->MaskEdit1->MaskedText(), form.mapTab->MaskEdit1->EditMask());
  in.longitude = MaskedToDegrees(form.mapTab->MaskEdit2->MaskedText(), form.mapTab->MaskEdit2->EditMask());
  in.proxyHost = TForm1::TextOf(form.settingsTab->Edit1);
  in.proxyPort = form.settingsTab->SpinEdit1->Value();
  return in;
}

void StoreOrigin(TForm1& form, int32_t x, int32_t y, int32_t level) {
  form.mapOrigin.MapOriginX = x;
  form.mapOrigin.MapOriginY = y;
  form.mapOrigin.MapZoom = level;
}

MapCell* CellOf(const TForm1& form, int cell) { return form.mapTab->Cell(cell); }
MapOverlay* Overlay(const TForm1& form) { return form.mapTab->PaintBox1; }
QProgressBar* TileCountBar(const TForm1& form) { return form.mapTab->ProgressBar2; }
QProgressBar* TransferBar(const TForm1& form) { return form.mapTab->ProgressBar1; }

// Counted in 64 bits: a 32-bit count would turn negative after 2 GB.
void AddToTrafficCounter(TForm1& form, int64_t bytes) {
  const std::string text = form.StatusBar1->PanelText(kTrafficPanel);
  int64_t total = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), total);
  if (ec != std::errc() || end != text.data() + text.size()) total = 0;
  form.StatusBar1->SetPanelText(kTrafficPanel, std::to_string(total + bytes));
}

void SetMessageLine(TForm1& form, const std::string& text) { form.StatusBar1->SetPanelText(kMessagePanel, text); }

CoordFields ReadCoordFields(const TForm1& form) {
  CoordFields f;
  f.latitudeText = form.mapTab->MaskEdit1->MaskedText();
  f.latitudeMask = form.mapTab->MaskEdit1->EditMask();
  f.longitudeText = form.mapTab->MaskEdit2->MaskedText();
  f.longitudeMask = form.mapTab->MaskEdit2->EditMask();
  f.latitudeLetter = TForm1::TextOf(form.mapTab->Edit3);
  f.longitudeLetter = TForm1::TextOf(form.mapTab->Edit4);
  return f;
}

// A note of the previous build would speak of a view no longer shown.
void TakeBackBuildNote(TForm1& form) {
  form.StatusBar1->SetPanelToolTip(kMessagePanel, std::string());
  if (!form.mapBuildNote.empty() && form.StatusBar1->PanelText(kMessagePanel) == form.mapBuildNote)
    SetMessageLine(form, std::string());
  form.mapBuildNote.clear();
}

void ShowBuildNote(TForm1& form, const std::string& text) {
  SetMessageLine(form, text);
  form.mapBuildNote = form.StatusBar1->PanelText(kMessagePanel);
}

std::string Joined(const std::string& first, const std::string& second) {
  return first.empty() ? second : first + " " + second;
}

}  // namespace

ViewInputs ReadViewPoint(const TForm1& form) {
  ViewInputs in;
  in.latitude = HemisphereSign(TForm1::TextOf(form.mapTab->Edit3)) +
                MaskedToDegrees(form.mapTab->MaskEdit1->MaskedText(), form.mapTab->MaskEdit1->EditMask());
  in.longitude = HemisphereSign(TForm1::TextOf(form.mapTab->Edit4)) +
                 MaskedToDegrees(form.mapTab->MaskEdit2->MaskedText(), form.mapTab->MaskEdit2->EditMask());
  return in;
}

std::string PointText(const ViewInputs& in) { return in.latitude + " " + in.longitude; }

struct WindowMapSink::ProgressRelay {
  std::atomic<int64_t> latest{0};
  std::atomic<bool> pending{false};
};

WindowMapSink::WindowMapSink(TForm1& form) : form_(form), relay_(std::make_shared<ProgressRelay>()) {}

void WindowMapSink::Begin() { generation_ = form_.mapBuildGeneration.fetch_add(1) + 1; }

bool WindowMapSink::Current() const {
  return form_.mapBuildGeneration.load() == generation_ && !form_.bridge.IsClosed();
}

bool WindowMapSink::OnGui(const std::function<void()>& fn) const {
  bool ran = false;
  // The number is compared on the GUI thread, where every control change
  // happens, so nothing of this build lands after a newer build has begun.
  const bool reached = form_.bridge.Run([&] {
    if (form_.mapBuildGeneration.load() != generation_) return;
    fn();
    ran = true;
  });
  return reached && ran;
}

bool WindowMapSink::ReadViewInputs(ViewInputs& out) {
  bool usable = false;
  const bool ran = OnGui([&] {
    TakeBackBuildNote(form_);
    // A refused point changes nothing: the fields, the view and its scroll stay.
    const CoordFieldsVerdict verdict = CheckCoordFields(ReadCoordFields(form_));
    if (verdict.refused) return ShowBuildNote(form_, verdict.text);
    // A report's text or a message of the phone stays on the line; the build's notes go behind it.
    lineTaken_ = !form_.StatusBar1->PanelText(kMessagePanel).empty();
    fieldNote_ = verdict.text;
    if (!fieldNote_.empty()) ShowNote(fieldNote_);
    out = ScrollAndReadView(form_);
    usable = true;
  });
  return ran && usable;
}

bool WindowMapSink::ReadTileSettings(TileSettings& out) {
  return OnGui([&] { out = ReadTileControls(form_); });
}

bool WindowMapSink::ReadAddressInputs(AddressInputs& out) {
  return OnGui([&] { out = ReadAddressControls(form_); });
}

bool WindowMapSink::SetOrigin(int32_t x, int32_t y, int32_t level) {
  return OnGui([&] { StoreOrigin(form_, x, y, level); });
}

bool WindowMapSink::ShowBackground(const QImage& background) {
  return OnGui([&] {
    if (!background.isNull()) {
      for (int k = 1; k <= 9; ++k) CellOf(form_, k)->SetImage(background);
    }
    // The new view's track at once; its marker comes at the end of the build.
    form_.overlayMarker.reset();
    form_.RedrawOverlay();
  });
}

bool WindowMapSink::ShowTile(int cell, const QImage& picture) {
  return OnGui([&] {
    if (MapCell* target = CellOf(form_, cell)) target->SetImage(picture);
  });
}

bool WindowMapSink::DrawCentreMarker(int x, int y, MarkerKind kind) {
  return OnGui(
      [&] { CellOf(form_, 5)->Paint([&](QPainter& canvas) { DrawMarker(x, y, kMarkerRadius, canvas, kind); }); });
}

bool WindowMapSink::DrawOverlayMarker(int x, int y, MarkerKind kind) {
  return OnGui([&] {
    form_.overlayMarker = QPoint(x, y);
    form_.overlayMarkerKind = kind;
    Overlay(form_)->Paint([&](QPainter& canvas) { DrawMarker(x, y, kMarkerRadius, canvas, kind); });
  });
}

bool WindowMapSink::ShowAttribution(const std::string& text) {
  return OnGui([&] { form_.mapTab->Attribution->SetAttribution(FromCp1251(text)); });
}

bool WindowMapSink::SetTileCount(int count) {
  return OnGui([&] { TileCountBar(form_)->setValue(count); });
}

bool WindowMapSink::StepTileCount() {
  return OnGui([&] {
    QProgressBar* bar = TileCountBar(form_);
    bar->setValue(bar->value() + 1);
  });
}

bool WindowMapSink::ClearTransferProgress() {
  return OnGui([&] { TransferBar(form_)->setValue(0); });
}

bool WindowMapSink::FillTransferProgress() {
  return OnGui([&] {
    QProgressBar* bar = TransferBar(form_);
    bar->setValue(bar->maximum());
  });
}

void WindowMapSink::PostTransferProgress(int64_t bytes) {
  relay_->latest.store(bytes);
  if (relay_->pending.exchange(true)) return;
  TForm1* form = &form_;
  const uint64_t generation = generation_;
  std::shared_ptr<ProgressRelay> relay = relay_;
  // The bridge drops the update once the window is closing.
  form_.bridge.Post([form, generation, relay] {
    relay->pending.store(false);
    if (form->mapBuildGeneration.load() != generation) return;
    QProgressBar* bar = TransferBar(*form);
    bar->setValue(static_cast<int>(std::clamp<int64_t>(relay->latest.load(), bar->minimum(), bar->maximum())));
  });
}

void WindowMapSink::AddTraffic(int64_t bytes) {
  form_.bridge.Run([&] { AddToTrafficCounter(form_, bytes); });
}

bool WindowMapSink::ShowMessage(const std::string& text) {
  return OnGui([&] {
    // The lookup empties the line before it asks, and the line is then this
    // build's: its note stays there meanwhile.
    lineTaken_ = !text.empty();
    form_.StatusBar1->SetPanelToolTip(kMessagePanel, std::string());
    if (!lineTaken_ && !fieldNote_.empty()) return ShowBuildNote(form_, fieldNote_);
    SetMessageLine(form_, text);
    if (lineTaken_) form_.StatusBar1->SetPanelToolTip(kMessagePanel, fieldNote_);
  });
}

bool WindowMapSink::ShowTileFailures(int failedCells, const CellFailure& first) {
  return OnGui([&] { ShowNote(Joined(fieldNote_, MapFailureText(failedCells, first))); });
}

void WindowMapSink::ShowNote(const std::string& note) {
  if (lineTaken_) {
    form_.StatusBar1->SetPanelToolTip(kMessagePanel, note);
  } else {
    ShowBuildNote(form_, note);
  }
}
