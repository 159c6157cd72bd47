#include "shell/StaleTemporaries.h"

#include <filesystem>
#include <functional>
#include <regex>

#include "common/AtomicFile.h"

namespace {

namespace fs = std::filesystem;

using OwnFile = std::function<bool(const std::string&)>;

// The settings and position files, and the list files and plover.ini, which
// the window may write.
bool IsWorkingFolderFile(const std::string& name) {
  static const char* const kNames[] = {"options.dat",    "koord.dat",  "toTracker.txt", "GoogleServers.txt",
                                       "MapServers.txt", "plover.ini", "SMSParts.txt",  "trackers.txt"};
  for (const char* own : kNames) {
    if (name == own) return true;
  }
  return false;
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
  // Skips a leading minus; the size test below then rejects both an empty text and a lone "-".
  const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
  return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// A street-map tile is named "<level>_<x>_<y>.png".
bool IsStreetMapTile(const std::string& name) {
  if (!EndsWith(name, ".png")) return false;
  const std::string key = name.substr(0, name.size() - 4);
  const size_t first = key.find('_');
  // "5_-3_12.png" is cut at 1 and 4 into "5", "-3" and "12". A third underscore would land in the
  // last part, which IsNumber then rejects.
  const size_t second = first == std::string::npos ? first : key.find('_', first + 1);
  if (second == std::string::npos) return false;
  return IsNumber(key.substr(0, first)) && IsNumber(key.substr(first + 1, second - first - 1)) &&
         IsNumber(key.substr(second + 1));
}

// A template source's tile, <y>.png or <y>.jpg, and what its server said of it, <y>.meta.
bool IsTemplateCacheFile(const std::string& name) {
  for (const char* extension : {".png", ".jpg", ".meta"}) {
    const std::string end = extension;
    if (EndsWith(name, end)) return IsNumber(name.substr(0, name.size() - end.size()));
  }
  return false;
}

bool IsTrackDayFile(const std::string& name) {
  static const std::regex kName(R"(track-\d{4}-\d{2}-\d{2}\.gpx)");
  return std::regex_match(name, kName);
}

// A file whose time cannot be read counts as too young and stays.
bool OldEnough(const fs::directory_entry& entry, std::chrono::seconds minimumAge) {
  std::error_code ec;
  const auto changed = entry.last_write_time(ec);
  return !ec && fs::file_time_type::clock::now() - changed >= minimumAge;
}

// The folders inside folder (not through links) whose names pass test.
std::vector<fs::path> Subfolders(const fs::path& folder, const std::function<bool(const std::string&)>& test) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->is_directory(kind) && !it->is_symlink(kind) && test(it->path().filename().string())) {
      found.push_back(it->path());
    }
  }
  return found;
}

// The one rule: a plain file named exactly as AtomicFile names a temporary of
// one of Plover's own files in that folder, unchanged for a while.
int RemoveIn(const fs::path& folder, const OwnFile& isOwnFile, std::chrono::seconds minimumAge) {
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
  int removed = RemoveIn(root, IsWorkingFolderFile, minimumAge) + RemoveIn(root / "sat", IsSatelliteTile, minimumAge) +
                RemoveIn(root / "sat" / "map", IsStreetMapTile, minimumAge);
  // sat/src/<source>/<z>/<x>/
  const auto any = [](const std::string&) { return true; };
  for (const fs::path& source : Subfolders(root / "sat" / "src", any)) {
    for (const fs::path& z : Subfolders(source, IsNumber)) {
      for (const fs::path& x : Subfolders(z, IsNumber)) removed += RemoveIn(x, IsTemplateCacheFile, minimumAge);
    }
  }
  // The track log, and a folder of its own per tracker inside it.
  removed += RemoveIn(root / "history", IsTrackDayFile, minimumAge);
  for (const fs::path& tracker : Subfolders(root / "history", any)) {
    removed += RemoveIn(tracker, IsTrackDayFile, minimumAge);
  }
  return removed;
}
