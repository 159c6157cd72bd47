#pragma once
// A line of GoogleServers.txt (satellite layer) or MapServers.txt (street layer)
// names one tile source:
//
//   <address>
//   <name>|<address>
//   <name>|<address>|<attribution>
//   <name>|<address>|<attribution>|<first zoom>-<last zoom>
//   <name>|<address>|<attribution>|<first zoom>-<last zoom>|<tile size>
//
//   OpenStreetMap|https://tile.openstreetmap.org/{z}/{x}/{y}.png|© OpenStreetMap contributors|0-19
//   Offline|maps/region.mbtiles
//
// The address is
// - a URL template (see TileTemplate.h) when the line holds {z}, {x}, {y}, {-y}
//   or {q}; the line must then be a usable template or it is refused;
// - an MBTiles file when the address ends in ".mbtiles" (a path relative to the
//   working folder, or absolute);
// - otherwise the prefix of the original request forms. Such a line is taken
//   whole and as it stands, '|' and blanks included, so a list written before
//   templates existed reads exactly as it always did.
//
// Fields of template and file lines lose the blanks around them; the name and
// the attribution may be empty. The zoom range is in the source's own numbers,
// those of {z} (Plover's level L asks for L - 1); without one every zoom is asked for.
// The tile size, 256 or 512, is the side of the source's pictures in pixels; a
// 512-pixel tile covers what a 256-pixel one of the same numbers covers, with
// twice the detail. Without it a source is taken to send 256-pixel tiles.
// Lines are code page 1251, like the files.
#include <cstdint>
#include <string>

#include "map/TileTemplate.h"

inline constexpr int32_t kStandardTileSize = 256;
inline constexpr int32_t kLargeTileSize = 512;

enum class TileSourceKind { kLegacyPrefix, kUrlTemplate, kMbtilesFile };

enum class LineRefusal {
  kNone,
  kUnknownPlaceholder,   // a {...} other than {z} {x} {y} {-y} {q} {r}
  kMissingPlaceholder,   // neither {q} nor {z}, {x} and {y} or {-y}
  kNotHttp,              // a template whose scheme is not http or https
  kBadZoomRange,         // the fourth field is not "<first>-<last>" within 0..30
  kBadTileSize,          // the fifth field is neither 256 nor 512
  kTooManyFields,        // more than five fields
  kCredentialsOverHttp,  // a user name or password in an http:// template: it would cross the network readable
  kScaleInHost,          // {r} in the server's name, where "@2x" would make a user name of what precedes it
};

struct TileSourceEntry {
  TileSourceKind kind = TileSourceKind::kLegacyPrefix;
  std::string name;         // as written; empty when the line gives none
  std::string address;      // the template, the file, or the prefix (the whole line)
  std::string attribution;  // to be drawn on the view while the source is shown
  ZoomRange zoom;
  int32_t tileSize = kStandardTileSize;  // pixels a side of the source's pictures
  LineRefusal refusal = LineRefusal::kNone;
  std::string reason;  // why the line is refused, cp1251; empty when it is not
  bool Usable() const { return refusal == LineRefusal::kNone; }
};

TileSourceEntry ParseTileSourceLine(const std::string& line);

// What the settings box, the status line and every failure text show for the
// source: its name; else, for a template, its host and path only (a user name,
// a password or a key in the query never reach the screen); else its address.
std::string SourceDisplayName(const TileSourceEntry& entry);
