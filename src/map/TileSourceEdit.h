#pragma once
// A list line edited as fields: its kind, name, address, attribution and
// zoom range, taken from a line and made into one. A line is made only when
// it reads back as exactly the fields given, so a template the parser refuses
// is never written, nor a prefix that would be read as a template or a file.
// Texts are code page 1251.
#include <string>

#include "map/TileSourceLine.h"

struct TileSourceFields {
  TileSourceKind kind = TileSourceKind::kUrlTemplate;
  std::string name;
  std::string address;  // the template, the MBTiles file, or the prefix
  std::string attribution;
  bool zoomLimited = false;  // only the zooms of range are asked for
  ZoomRange zoom;
};

// The fields of a line as the parser reads it; a refused line keeps what the
// parser could read of it.
TileSourceFields FieldsOfLine(const std::string& line);

struct ComposedLine {
  std::string line;
  std::string refusal;  // why no line can be made, one sentence; empty when line holds it
  bool Ok() const { return refusal.empty(); }
};

// A line in the original form is its address alone, as it has always been:
// the name, the attribution and the zoom range are not written for it.
ComposedLine ComposeTileSourceLine(const TileSourceFields& fields);

// Lines mean the same source: their fields are the same.
bool SameSource(const TileSourceFields& a, const TileSourceFields& b);
