#pragma once
// What Plover remembers of the last run beside options.dat, whose 260-byte
// record keeps its layout: whether the phone was connected at the close, and
// the view last shown, so the next start can show it again from the tile
// cache. Both live in the [Session] section of plover.ini:
//
//   [Session]
//   PhoneConnected=true
//   ViewLatitude=52.276246
//   ViewLongitude=104.281969
//   ViewLevel=18
//   ViewLayer=satellite
#include <optional>
#include <string>

enum class ViewLayer { kNone, kSatellite, kStreetMap };

struct RememberedView {
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
  int level = 0;         // 1..20, as in the zoom box
  ViewLayer layer = ViewLayer::kNone;
};

struct SessionMemory {
  bool phoneConnected = false;
  std::optional<RememberedView> view;  // none: no map was shown
};

// A view with a latitude within -90..90, a longitude within -180..180 and a
// level within 1..20; the layer may be none.
bool IsUsableView(const RememberedView& view);

// Reads the [Session] section of path. A missing file or key, or a view that
// is incomplete or out of range, reads as not remembered.
SessionMemory LoadSessionMemory(const std::string& path = "plover.ini");

// Writes the [Session] keys into path, keeping every other line of it; a
// session without a view removes the view's keys. Returns 0 or the errno of
// the failing step.
int SaveSessionMemory(const std::string& path, const SessionMemory& session);
