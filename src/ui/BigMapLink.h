#pragma once
// The large map window as the main window keeps it: made when first asked
// for, opened on the main view's position, level and layer, and kept in step
// with the main window from then on. Its tile settings and notation follow the
// controls they are read from; the final marker of each main-view build and
// each recognised report reach it; it draws the chosen tracker's track model;
// a double click in it chooses the main view's position; what it fetches
// counts in the traffic counter. Its loader takes its connections from the
// session's HTTP client, so both windows together hold no more than two
// connections to a host. GUI thread only.
#include <QColor>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

#include "map/MapInputs.h"
#include "map/TrackModel.h"

class BigMapWindow;
class QTimer;
class TForm1;

class BigMapLink : public QObject {
  Q_OBJECT

 public:
  // Changes of the settings controls are passed on once they have rested this
  // long: a version typed digit by digit asks the server once, with the number.
  static constexpr std::chrono::milliseconds kSettle{250};

  explicit BigMapLink(TForm1& form);
  ~BigMapLink() override;
  BigMapLink(const BigMapLink&) = delete;
  BigMapLink& operator=(const BigMapLink&) = delete;

  // Makes the window, or shows it again, on the main view's position and
  // level when it was not on the screen; then raises it. Nothing after Close.
  void Open();
  // The window; nullptr before the first Open and after Close.
  BigMapWindow* Window() const { return window_.get(); }
  // Destroys the window: its loader breaks off its transfers and joins its threads.
  void Close();

  // The main view's current build drew its final marker for view's point.
  void MainViewMarked(const ViewInputs& view, MarkerKind kind);
  // A recognised report is in the coordinate fields and its build was asked for.
  void FollowReport(MarkerKind kind);
  // The track drawn: the chosen tracker's, as the main window draws it, in its
  // colour; nullptr for none. It must outlive the link or be replaced first.
  void SetTrack(TrackModel* track, QRgb colour);
  // The track model changed.
  void TrackChanged();
  // Reads the tile settings and the notation now and passes on what changed;
  // for a setting no control of the window shows (plover.ini's contact).
  void SettingsChanged();

 private:
  void FollowControls();
  void ControlChanged();  // a settings control changed: passed on once they rest
  int Notation() const;

  TForm1& form_;
  TrackModel* track_ = nullptr;
  QRgb trackColour_ = 0;
  std::unique_ptr<BigMapWindow> window_;
  QTimer* settle_;
  bool closed_ = false;
  // The point and kind of the main view's marker, once a build drew it.
  std::optional<GeoPoint> marker_;
  MarkerKind markerKind_ = MarkerKind::kNormal;
  // What the window was last given.
  TileSettings tiles_;
  int notation_ = 1;
};
