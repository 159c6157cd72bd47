#pragma once
// The machine's load as the benchmarks print it beside their figures.
#include <fstream>
#include <string>

// "1-minute 5-minute 15-minute" from /proc/loadavg.
inline std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}
