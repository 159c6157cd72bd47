#pragma once
// Settings of a ready-to-use demonstration folder: the window's design values,
// with the first server of each list chosen, the satellite layer on and the
// tracker's number entered, so that "Показать карту" and the phone link work
// without a visit to the settings tab.
#include <string>

#include "shell/SettingsRecord.h"

TSettingsRecord DemoSettings(const std::string& trackerPhone, int comPortNumber);
