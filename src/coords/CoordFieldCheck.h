#pragma once
// Whether the coordinate fields make a point a map build may go to. A masked
// field holds up to 99 or 999 degrees and a letter field any text, so a typing
// slip would otherwise show a map of some other place while the field still
// says what was typed.
#include <string>

// The four fields as the window holds them, cp1251.
struct CoordFields {
  std::string latitudeText;  // masked text of the latitude field
  std::string latitudeMask;
  std::string longitudeText;
  std::string longitudeMask;
  std::string latitudeLetter;  // hemisphere letter fields
  std::string longitudeLetter;
};

struct CoordFieldsVerdict {
  bool refused = false;  // no build: text says which field and what it may hold
  std::string text;      // for the status line, cp1251; when not refused, what a field showing no digit was taken as
};

CoordFieldsVerdict CheckCoordFields(const CoordFields& fields);
