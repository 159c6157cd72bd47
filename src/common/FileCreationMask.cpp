#include "common/FileCreationMask.h"

#include <sys/stat.h>

#include <fstream>
#include <mutex>
#include <optional>
#include <string>

namespace {

std::once_flag gOnce;
mode_t gMask = 022;

// The "Umask:" line of /proc/self/status (Linux 4.7 on), read without setting anything.
std::optional<mode_t> MaskFromProc() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) != 0) continue;
    try {
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8)) & 0777;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

void ReadFileCreationMask() {
  std::call_once(gOnce, [] {
    if (const auto mask = MaskFromProc()) {
      gMask = *mask;
      return;
    }
    // Safe here only: nothing else runs yet.
    gMask = umask(022);
    umask(gMask);
  });
}

mode_t FileCreationMask() {
  std::call_once(gOnce, [] { gMask = MaskFromProc().value_or(022); });
  return gMask;
}
