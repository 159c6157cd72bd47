#include "ui/BigMapLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <charconv>
#include <string>

#include "app/Program.h"
#include "coords/CoordText.h"
#include "coords/PositionText.h"
#include "map/HttpClient.h"
#include "ui/BigMapWindow.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"
#include "ui/WindowMapSink.h"

namespace {

// The level of the zoom box, as a build takes it: a whole number of 1..20 only.
std::optional<int> ZoomBoxLevel(const TForm1& form) {
  const std::string text = TForm1::TextOf(form.mapTab->ComboBox1);
  int level = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), level);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (level < BigMapView::kMinLevel || level > BigMapView::kMaxLevel) return std::nullopt;
  return level;
}

std::optional<GeoPoint> PointOf(const ViewInputs& view) {
  GeoPoint at;
  if (!TryParseFloat(view.latitude, at.lat) || !TryParseFloat(view.longitude, at.lon)) return std::nullopt;
  return at;
}

}  // namespace

BigMapLink::BigMapLink(TForm1& form) : form_(form), settle_(new QTimer(this)) {
  settle_->setSingleShot(true);
  settle_->setInterval(kSettle);
  connect(settle_, &QTimer::timeout, this, &BigMapLink::SettingsChanged);
  FollowControls();
}

BigMapLink::~BigMapLink() = default;

void BigMapLink::FollowControls() {
  MapTab& map = *form_.mapTab;
  SettingsTab& settings = *form_.settingsTab;
  for (QRadioButton* button :
       {map.RadioButton4, map.RadioButton5, settings.RadioButton1, settings.RadioButton2, settings.RadioButton3}) {
    connect(button, &QRadioButton::toggled, this, &BigMapLink::ControlChanged);
  }
  connect(settings.CheckBox3, &QCheckBox::toggled, this, &BigMapLink::ControlChanged);
  for (QLineEdit* edit : {settings.Edit1, settings.Edit2}) {
    connect(edit, &QLineEdit::textChanged, this, &BigMapLink::ControlChanged);
  }
  // A spin edit's value is its text, as typed.
  for (SpinEdit* spin : {settings.SpinEdit1, settings.SpinEdit2}) {
    if (auto* text = spin->findChild<QLineEdit*>()) {
      connect(text, &QLineEdit::textChanged, this, &BigMapLink::ControlChanged);
    }
  }
  // The server boxes: another item chosen, or the list of sources edited under the chosen one.
  for (QComboBox* box : {settings.ComboBox2, settings.ComboBox5}) {
    connect(box, &QComboBox::currentIndexChanged, this, &BigMapLink::ControlChanged);
    QAbstractItemModel* items = box->model();
    connect(items, &QAbstractItemModel::dataChanged, this, &BigMapLink::ControlChanged);
    connect(items, &QAbstractItemModel::rowsInserted, this, &BigMapLink::ControlChanged);
    connect(items, &QAbstractItemModel::rowsRemoved, this, &BigMapLink::ControlChanged);
    connect(items, &QAbstractItemModel::modelReset, this, &BigMapLink::ControlChanged);
  }
}

void BigMapLink::ControlChanged() {
  if (window_) settle_->start();
}

int BigMapLink::Notation() const {
  const SettingsTab& settings = *form_.settingsTab;
  if (settings.RadioButton2->isChecked()) return static_cast<int>(CoordNotation::kDegreesMinutes);
  if (settings.RadioButton3->isChecked()) return static_cast<int>(CoordNotation::kDegreesMinutesSeconds);
  return static_cast<int>(CoordNotation::kDegrees);
}

void BigMapLink::SettingsChanged() {
  settle_->stop();
  if (!window_) return;
  BigMapView& view = window_->View();
  // Every new setting starts the loader anew: only a real change is passed on.
  const TileSettings tiles = ReadTileControls(form_);
  if (!(tiles == tiles_)) {
    tiles_ = tiles;
    view.SetTileSettings(tiles_);
  }
  const int notation = Notation();
  if (notation != notation_) {
    notation_ = notation;
    view.SetNotation(notation_);
  }
}

void BigMapLink::SetTrack(TrackModel* track, QRgb colour) {
  if (track == track_ && colour == trackColour_) return;
  track_ = track;
  trackColour_ = colour;
  if (!window_) return;
  window_->View().SetTrackColour(colour);
  window_->View().SetTrack(track);
}

void BigMapLink::Open() {
  if (closed_) return;
  if (!window_) {
    Session& session = form_.program().session();
    window_ = std::make_unique<BigMapWindow>(nullptr, TileLoader::kMaxConnections, &session.Http());
    BigMapView& view = window_->View();
    connect(&view, &BigMapView::PositionChosen, this, [this](double lat, double lon) {
      form_.ChoosePosition(PositionText(lat, lon, static_cast<int>(CoordNotation::kDegrees)));
    });
    connect(&view, &BigMapView::TrafficAdded, this, [this](qint64 bytes) { AddToTrafficCounter(form_, bytes); });
    view.SetTrackColour(trackColour_);
    view.SetTrack(track_);
    tiles_ = ReadTileControls(form_);
    view.SetTileSettings(tiles_);
    notation_ = Notation();
    view.SetNotation(notation_);
    if (marker_) view.SetMarker(*marker_, markerKind_);
  } else {
    SettingsChanged();
  }
  if (!window_->isVisible()) {
    // Where the main view is, as a build started now would show it.
    BigMapView& view = window_->View();
    view.ShowAt(BuildPoint(form_), ZoomBoxLevel(form_).value_or(view.Level()));
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
  }
  window_->raise();
  window_->activateWindow();
}

void BigMapLink::Close() {
  closed_ = true;
  settle_->stop();
  window_.reset();
}

void BigMapLink::MainViewMarked(const ViewInputs& view, MarkerKind kind) {
  const std::optional<GeoPoint> at = PointOf(view);
  if (!at) return;
  marker_ = at;
  markerKind_ = kind;
  if (window_) window_->View().SetMarker(marker_, markerKind_);
}

void BigMapLink::FollowReport(MarkerKind kind) {
  if (!window_) return;
  // The report's point as its build reads it from the fields; a point the
  // window refuses moves neither view.
  const std::optional<GeoPoint> at = BuildPoint(form_);
  if (at) window_->View().FollowReport(*at, kind);
}

void BigMapLink::TrackChanged() {
  if (window_) window_->View().TrackChanged();
}
