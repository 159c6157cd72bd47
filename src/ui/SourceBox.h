#pragma once
// The server boxes of the settings tab: each item shows the readable name of
// its list line (TileSourceLine.h) while the map build gets the line itself.
// Lines in the original form show as they are, so their text is their line.
#include <QComboBox>
#include <string>
#include <vector>

// Replaces the items, cp1251 lines; leaves no item selected.
void FillSourceBox(QComboBox* box, const std::vector<std::string>& lines);

// The selected item's whole line, cp1251; the box's text when the item carries none.
std::string SelectedSourceLine(const QComboBox* box);
