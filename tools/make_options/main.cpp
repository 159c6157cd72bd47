// plover-make-options OUT [--tracker-phone NUMBER] [--com-port N]
// Writes the demonstration settings record to OUT (normally options.dat of a
// demo working directory).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DemoSettings.h"
#include "shell/FileError.h"
#include "shell/SettingsRecord.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: plover-make-options OUT [--tracker-phone NUMBER] [--com-port 1-999]\n");
  return 2;
}

bool ParsePort(const std::string& text, int& port) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 1 || value > 999) return false;
  port = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return Usage();
  std::string out = argv[1];
  std::string phone = "+79161234567";
  int port = 4;
  for (int i = 2; i < argc; i += 2) {
    std::string flag = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string value = argv[i + 1];
    if (flag == "--tracker-phone" && value.size() <= kTrackerPhoneCapacity) {
      phone = value;
    } else if (flag == "--com-port" && ParsePort(value, port)) {
    } else {
      return Usage();
    }
  }
  try {
    WriteSettingsFile(out, DemoSettings(phone, port));
  } catch (const FileError& e) {
    std::fprintf(stderr, "plover-make-options: %s\n", e.what());  // cp1251 text; the path is what matters
    return 1;
  }
  return 0;
}
