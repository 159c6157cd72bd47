#pragma once
// The hemisphere letters a tracker report carries, so that the window can set its С/Ю and В/З letters
// before the map is built. A report that carries none leaves the window's letters as they are.
#include <string>

struct Hemispheres {
  char lat = 0;  // 'N' or 'S'; 0 when the report does not say
  char lon = 0;  // 'E' or 'W'; 0 when the report does not say
};

// The letters of the three layouts of TrackerReport, read where their parser reads the numbers: layout 2 and
// layout 3 may follow each seconds field with its letter, directly or after one blank
// ("12.34N", "12.34 N"); layout 1 copies digits and points only and carries none. The layout that
// decides the report (the last one whose mark the text holds) gives them, and only when it reads a
// position: a text that is no report carries none.
Hemispheres LayoutHemispheres(const std::string& text);
