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

#include "app/Program.h"
#include "common/Cp1251.h"
#include "coords/CoordFieldCheck.h"
#include "coords/CoordText.h"
#include "map/SessionView.h"
#include "ui/AttributionLabel.h"
#include "ui/MapNoticeLabel.h"
#include "ui/BigMapLink.h"
#include "ui/Form1.h"
#include "ui/HemisphereLetters.h"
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
  const std::string& lastKnownPoint = form.program().session().lastKnownPoint;
  const bool lastKnown = !lastKnownPoint.empty() && lastKnownPoint == PointText(in);
  in.marker = lastKnown ? MarkerKind::kLastKnown : MarkerKind::kNormal;
  return in;
}

}  // namespace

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
  s.tileContact = form.program().session().Config().TileContact;
  return s;
}

namespace {

AddressInputs ReadAddressControls(const TForm1& form) {
  AddressInputs in;
  in.base = form.program().session().Config().AddressServiceBaseUrl;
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
  MapOrigin& origin = form.program().session().origin;
  origin.MapOriginX = x;
  origin.MapOriginY = y;
  origin.MapZoom = level;
}

MapCell* CellOf(const TForm1& form, int cell) { return form.mapTab->Cell(cell); }
QProgressBar* TileCountBar(const TForm1& form) { return form.mapTab->ProgressBar2; }
QProgressBar* TransferBar(const TForm1& form) { return form.mapTab->ProgressBar1; }

}  // namespace

// Counted in 64 bits: a 32-bit count would turn negative after 2 GB.
void AddToTrafficCounter(TForm1& form, int64_t bytes) {
  const std::string text = form.StatusBar1->PanelText(kTrafficPanel);
  int64_t total = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), total);
  if (ec != std::errc() || end != text.data() + text.size()) total = 0;
  form.StatusBar1->SetPanelText(kTrafficPanel, std::to_string(total + bytes));
}

namespace {

void SetMessageLine(TForm1& form, const std::string& text) { form.ShowMessage(JournalSource::kMap, text); }

CoordFields ReadCoordFields(const TForm1& form) {
  CoordFields f;
  f.latitudeText = form.mapTab->MaskEdit1->MaskedText();
  f.latitudeMask = form.mapTab->MaskEdit1->EditMask();
  f.longitudeText = form.mapTab->MaskEdit2->MaskedText();
  f.longitudeMask = form.mapTab->MaskEdit2->EditMask();
  f.latitudeLetter = StoredHemisphere(form.mapTab->Edit3->text());
  f.longitudeLetter = StoredHemisphere(form.mapTab->Edit4->text());
  return f;
}

// A note of the previous build would speak of a view no longer shown.
void TakeBackBuildNote(TForm1& form) {
  std::string& note = form.program().session().mapBuildNote;
  form.StatusBar1->SetPanelToolTip(kMessagePanel, std::string());
  if (!note.empty() && form.StatusBar1->PanelText(kMessagePanel) == note) SetMessageLine(form, std::string());
  note.clear();
}

void ShowBuildNote(TForm1& form, const std::string& text) {
  SetMessageLine(form, text);
  form.program().session().mapBuildNote = form.StatusBar1->PanelText(kMessagePanel);
}

std::string Joined(const std::string& first, const std::string& second) {
  return first.empty() ? second : first + " " + second;
}

}  // namespace

ViewInputs ReadViewPoint(const TForm1& form) {
  ViewInputs in;
  in.latitude = HemisphereSign(StoredHemisphere(form.mapTab->Edit3->text())) +
                MaskedToDegrees(form.mapTab->MaskEdit1->MaskedText(), form.mapTab->MaskEdit1->EditMask());
  in.longitude = HemisphereSign(StoredHemisphere(form.mapTab->Edit4->text())) +
                 MaskedToDegrees(form.mapTab->MaskEdit2->MaskedText(), form.mapTab->MaskEdit2->EditMask());
  return in;
}

std::string PointText(const ViewInputs& in) { return in.latitude + " " + in.longitude; }

std::optional<GeoPoint> BuildPoint(const TForm1& form) {
  if (CheckCoordFields(ReadCoordFields(form)).refused) return std::nullopt;
  const ViewInputs in = ReadViewPoint(form);
  GeoPoint at;
  if (!TryParseFloat(in.latitude, at.lat) || !TryParseFloat(in.longitude, at.lon)) return std::nullopt;
  return at;
}

ViewLayer ShownLayer(const TForm1& form) {
  if (form.mapTab->RadioButton5->isChecked()) return ViewLayer::kStreetMap;
  if (form.mapTab->RadioButton4->isChecked()) return ViewLayer::kSatellite;
  return ViewLayer::kNone;
}

struct WindowMapSink::ProgressRelay {
  std::atomic<int64_t> latest{0};
  std::atomic<bool> pending{false};
};

struct WindowMapSink::GuiSide {
  std::string fieldNote;   // what an empty coordinate field was taken as
  bool lineTaken = false;  // the message line holds a text that is not this build's
  std::string lastNote;    // the build's last note the journal has, so the whole note is not kept twice

  // On the line when it is free, else in its tool tip.
  void ShowNote(TForm1& form, const std::string& note) {
    lastNote = note;
    if (lineTaken) {
      form.StatusBar1->SetPanelToolTip(kMessagePanel, note);
      form.program().session().journal().Add(JournalSource::kMap, note);
    } else {
      ShowBuildNote(form, note);
    }
  }
};

WindowMapSink::WindowMapSink(TForm1& form, uint64_t generation)
    : form_(&form),
      builds_(form.program().session().Builds()),
      outlet_(form.mailbox_->outlet()),
      generation_(generation),
      relay_(std::make_shared<ProgressRelay>()),
      gui_(std::make_shared<GuiSide>()) {}

bool WindowMapSink::ReadViewNow() {
  TForm1& form = *form_;
  TakeBackBuildNote(form);
  // A refused point changes nothing: the fields, the view and its scroll stay.
  const CoordFieldsVerdict verdict = CheckCoordFields(ReadCoordFields(form));
  if (verdict.refused) {
    ShowBuildNote(form, verdict.text);
    return false;
  }
  // The notice speaks of the view shown until now; a refused point leaves that view.
  form.mapTab->MapNotice->SetNote(QString());
  // A report's text or a message of the phone stays on the line; the build's notes go behind it.
  gui_->lineTaken = !form.StatusBar1->PanelText(kMessagePanel).empty();
  gui_->fieldNote = verdict.text;
  if (!gui_->fieldNote.empty()) gui_->ShowNote(form, gui_->fieldNote);
  view_ = ScrollAndReadView(form);
  tiles_ = ReadTileControls(form);
  address_ = ReadAddressControls(form);
  layer_ = ShownLayer(form);
  return true;
}

bool WindowMapSink::Current() const { return builds_.IsCurrent(generation_) && !outlet_.IsClosed(); }

bool WindowMapSink::OnGui(std::function<void(TForm1& form, GuiSide& gui)> fn) const {
  if (!Current()) return false;
  // The number is compared again on the GUI thread, where every control
  // change happens, so nothing of this build lands after a newer build has begun.
  return outlet_.Post([form = form_, builds = &builds_, generation = generation_, gui = gui_, fn = std::move(fn)] {
    if (builds->IsCurrent(generation)) fn(*form, *gui);
  });
}

bool WindowMapSink::ReadViewInputs(ViewInputs& out) {
  if (!Current()) return false;
  out = view_;
  return true;
}

bool WindowMapSink::ReadTileSettings(TileSettings& out) {
  if (!Current()) return false;
  out = tiles_;
  return true;
}

bool WindowMapSink::ReadAddressInputs(AddressInputs& out) {
  if (!Current()) return false;
  out = address_;
  return true;
}

bool WindowMapSink::SetOrigin(int32_t x, int32_t y, int32_t level) {
  return OnGui([x, y, level, view = ViewOf(view_, layer_)](TForm1& form, GuiSide&) {
    StoreOrigin(form, x, y, level);
    form.program().session().shownView = view;
  });
}

bool WindowMapSink::ShowBackground(const QImage& background) {
  return OnGui([background](TForm1& form, GuiSide&) {
    if (!background.isNull()) {
      for (int k = 1; k <= 9; ++k) CellOf(form, k)->SetImage(background);
    }
    // The new view's track at once; its marker comes at the end of the build.
    form.overlayMarker_.reset();
    form.RedrawOverlay();
  });
}

bool WindowMapSink::ShowTile(int cell, const QImage& picture) {
  return OnGui([cell, picture](TForm1& form, GuiSide&) {
    if (MapCell* target = CellOf(form, cell)) target->SetImage(picture);
  });
}

bool WindowMapSink::DrawCentreMarker(int x, int y, MarkerKind kind) {
  return OnGui([x, y, kind](TForm1& form, GuiSide&) {
    CellOf(form, 5)->Paint([&](QPainter& canvas) { DrawMarker(x, y, kMarkerRadius, canvas, kind); });
  });
}

bool WindowMapSink::DrawOverlayMarker(int x, int y, MarkerKind kind) {
  return OnGui([x, y, kind, view = view_](TForm1& form, GuiSide&) {
    // The large window shows the same marker on the same point.
    form.bigMap_->MainViewMarked(view, kind);
    form.overlayMarker_ = QPoint(x, y);
    form.overlayMarkerKind_ = kind;
    // Drawn with the tracks: with several trackers their markers go on top.
    form.RedrawOverlay();
  });
}

bool WindowMapSink::ShowAttribution(const std::string& text) {
  return OnGui([text](TForm1& form, GuiSide&) { form.mapTab->Attribution->SetAttribution(FromCp1251(text)); });
}

bool WindowMapSink::SetTileCount(int count) {
  return OnGui([count](TForm1& form, GuiSide&) { TileCountBar(form)->setValue(count); });
}

bool WindowMapSink::StepTileCount() {
  return OnGui([](TForm1& form, GuiSide&) {
    QProgressBar* bar = TileCountBar(form);
    bar->setValue(bar->value() + 1);
  });
}

bool WindowMapSink::ClearTransferProgress() {
  return OnGui([](TForm1& form, GuiSide&) { TransferBar(form)->setValue(0); });
}

bool WindowMapSink::FillTransferProgress() {
  return OnGui([](TForm1& form, GuiSide&) {
    QProgressBar* bar = TransferBar(form);
    bar->setValue(bar->maximum());
  });
}

void WindowMapSink::PostTransferProgress(int64_t bytes) {
  relay_->latest.store(bytes);
  if (relay_->pending.exchange(true)) return;
  OnGui([relay = relay_](TForm1& form, GuiSide&) {
    relay->pending.store(false);
    QProgressBar* bar = TransferBar(form);
    bar->setValue(static_cast<int>(std::clamp<int64_t>(relay->latest.load(), bar->minimum(), bar->maximum())));
  });
}

void WindowMapSink::AddTraffic(int64_t bytes) {
  // The counter belongs to the program: a superseded build's bytes count too.
  outlet_.Post([form = form_, bytes] { AddToTrafficCounter(*form, bytes); });
}

bool WindowMapSink::ShowMessage(const std::string& text) {
  return OnGui([text](TForm1& form, GuiSide& gui) {
    // The lookup empties the line before it asks, and the line is then this
    // build's: its note stays there meanwhile.
    gui.lineTaken = !text.empty();
    form.StatusBar1->SetPanelToolTip(kMessagePanel, std::string());
    if (!gui.lineTaken && !gui.fieldNote.empty()) return ShowBuildNote(form, gui.fieldNote);
    form.ShowMessage(JournalSource::kAddress, text);
    if (gui.lineTaken) form.StatusBar1->SetPanelToolTip(kMessagePanel, gui.fieldNote);
    // Spoken of this view: the next build takes it back, as it does its own notes,
    // so a source's complaint never stays over the tiles of a mended source.
    if (!text.empty()) form.program().session().mapBuildNote = form.StatusBar1->PanelText(kMessagePanel);
  });
}

bool WindowMapSink::ReplaceBuildNote(const MapBuildNote& note) {
  return OnGui([text = MapBuildNoteText(note)](TForm1& form, GuiSide& gui) {
    form.mapTab->MapNotice->SetNote(FromCp1251(text));
    if (!text.empty() && text != gui.lastNote) form.program().session().journal().Add(JournalSource::kMap, text);
  });
}

bool WindowMapSink::ShowTileFailures(int failedCells, const CellFailure& first) {
  return OnGui([failedCells, first](TForm1& form, GuiSide& gui) {
    gui.ShowNote(form, Joined(gui.fieldNote, MapFailureText(failedCells, first)));
  });
}
