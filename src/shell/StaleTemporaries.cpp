#include "shell/StaleTemporaries.h"

#include <filesystem>
#include <functional>

#include "common/AtomicFile.h"

namespace {

namespace fs = std::filesystem;

// SMSParts.txt: the parts of long messages that wait for the rest.
bool IsSettingsFile(const std::string& name) {
  return name == "options.dat" || name == "koord.dat" || name == "SMSParts.txt";
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A satellite tile is named by its quad key: "t" and then one of q, r, s, t per level.
bool IsSatelliteTile(const std::string& name) {
  if (!EndsWith(name, ".jpg")) return false;
  const std::string key = name.substr(0, name.size() - 4);
  return !key.empty() && key[0] == 't' && key.find_first_not_of("qrst") == std::string::npos;
}

// An optionally negative decimal number, all of text.
bool IsNumber(const std::string& text) {
  const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
  return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// A street-map tile is named "<level>_<x>_<y>.png".
bool IsStreetMapTile(const std::string& name) {
  if (!EndsWith(name, ".png")) return false;
  const std::string key = name.substr(0, name.size() - 4);
  const size_t first = key.find('_');
  const size_t second = first == std::string::npos ? first : key.find('_', first + 1);
  if (second == std::string::npos) return false;
  return IsNumber(key.substr(0, first)) && IsNumber(key.substr(first + 1, second - first - 1)) &&
         IsNumber(key.substr(second + 1));
}

bool OldEnough(const fs::directory_entry& entry, std::chrono::seconds minimumAge) {
  std::error_code ec;
  const auto changed = entry.last_write_time(ec);
  return !ec && fs::file_time_type::clock::now() - changed >= minimumAge;
}

int RemoveIn(const fs::path& folder, const std::function<bool(const std::string&)>& isOwnFile,
             std::chrono::seconds minimumAge) {
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::string target;
    if (!IsTemporaryName(entry.path().filename().string(), target) || !isOwnFile(target)) continue;
    std::error_code kind;
    if (!entry.is_regular_file(kind) || entry.is_symlink(kind) || !OldEnough(entry, minimumAge)) continue;
    std::error_code gone;
    if (fs::remove(entry.path(), gone)) ++removed;
  }
  return removed;
}

}  // namespace

int RemoveStaleTemporaries(const std::string& folder, std::chrono::seconds minimumAge) {
  const fs::path root(folder);
  return RemoveIn(root, IsSettingsFile, minimumAge) + RemoveIn(root / "sat", IsSatelliteTile, minimumAge) +
         RemoveIn(root / "sat" / "map", IsStreetMapTile, minimumAge);
}
