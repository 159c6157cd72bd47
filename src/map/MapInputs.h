#pragma once
// What a map build reads from the window, as plain values. The window fills
// them on the GUI thread at the moment the build asks; the build never sees a
// control. Texts are code page 1251 bytes.
#include <cstdint>
#include <string>

// How the marker shows the point.
enum class MarkerKind {
  kNormal,     // a point entered, picked or reported with a current fix
  kLastKnown,  // the tracker's last known position: it reported no current fix
};

// Where the view is centred, read right after the map box was scrolled to its
// centred position.
struct ViewInputs {
  std::string latitude;   // sign and decimal degrees: "-33.900000"
  std::string longitude;  // likewise
  std::string zoom;       // the zoom box's text; a level only when it is a whole number of its range
  MarkerKind marker = MarkerKind::kNormal;
};

// The settings a tile request uses, read afresh for every tile.
struct TileSettings {
  bool satellite = false;     // satellite requests, JPEG, ".jpg"
  bool streetMapKey = false;  // "map/L_x_y" names instead of quadtree keys
  bool useCache = true;       // take a cached tile instead of asking for it
  // The selected lines of the server lists, whole. A line in the original form
  // is the prefix of the layer's requests; others name a source (TileSourceLine.h).
  std::string satelliteServer;   // prefix of the satellite requests
  int32_t satelliteVersion = 0;  // "v=" of the satellite requests
  std::string mapServer;         // prefix of the street-map requests
  std::string mapVersion;        // "v=w..." of the street-map requests
  std::string proxyHost;         // empty: direct connection
  int proxyPort = 0;
  std::string tileContact;  // for the user agent of template sources (TileUserAgent)

  bool operator==(const TileSettings&) const = default;
};

// What the address lookup sends, read once per build.
struct AddressInputs {
  std::string base;       // the address service of this installation; empty: none
  std::string phone;      // the tracker's number as typed
  std::string password;   // the address service password
  bool wanted = false;    // "Показывать адрес"
  std::string latitude;   // decimal degrees without a sign
  std::string longitude;  // likewise
  std::string proxyHost;  // empty: direct connection
  int proxyPort = 0;
};
