#include "FuzzSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// A folder in memory where there is one: the readers are run tens of thousands
// of times a second, and writing the position file syncs it to disk.
std::filesystem::path ScratchFolder() {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

}  // namespace

const std::string& ScratchFilePath() {
  // Never destroyed: the exit handler that removes the file runs after static destructors.
  static const std::string* path = [] {
    auto* p = new std::string((ScratchFolder() / ("plover-fuzz-" + std::to_string(getpid()) + ".dat")).string());
    std::atexit([] { std::remove(ScratchFilePath().c_str()); });
    return p;
  }();
  return *path;
}

void WriteScratchFile(const uint8_t* data, std::size_t size) {
  std::ofstream out(ScratchFilePath(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  FUZZ_CHECK(!out.fail());
}
