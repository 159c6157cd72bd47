#pragma once
// The settings record of a window whose controls all hold their design values
// and whose server lists are empty, and the fixture files beside the tests.
#include <fstream>
#include <iterator>
#include <string>

#include "shell/SettingsRecord.h"

inline TSettingsRecord DesignRecord() {
  TSettingsRecord r;
  r.ZoomIndex = 2;
  r.SatServerIndex = -1;
  r.SatVersion = 24;
  r.UseCache = true;
  r.ComPortNumber = 4;
  r.PollPeriod = 5;
  r.SmsCellCount = 5;
  r.BaudRate = 9600;
  r.TrackerPhone = "80000000000";
  r.AddressLookupOn = true;
  r.CoordFormat = 1;
  r.SmsStorageIndex = 1;
  r.MapServerIndex = -1;
  return r;
}

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(PLOVER_SHELL_FIXTURES) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
