// plover.ini changed line by line: whatever the file holds, a change leaves a
// file that the same change changes no further, removals only take lines
// away, and a value written stays on its one line.
#include <algorithm>

#include "FuzzSupport.h"
#include "common/IniFile.h"

namespace {

// The lines' texts, split at LF, CR LF or a lone CR as QSettings splits them.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// Every line of part appears in whole, in the same order.
bool IsSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  size_t at = 0;
  for (const std::string& line : part) {
    while (at < whole.size() && whole[at] != line) ++at;
    if (at == whole.size()) return false;
    ++at;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzParts parts(data, size);
  const QString value = QString::fromUtf8(parts.Next());
  const std::string text = parts.Rest();

  const std::string written = IniValueText(value);
  FUZZ_CHECK(written.find_first_of("\r\n") == std::string::npos);

  const std::vector<IniChange> set = {{"TileContact", value}, {"Session/ViewLevel", value}, {"Forwarding/A", value}};
  const std::string once = ApplyIniChanges(text, set);
  FUZZ_CHECK(ApplyIniChanges(once, set) == once);

  const std::vector<IniChange> removal = {{"TileContact", std::nullopt}, {"Session/ViewLevel", std::nullopt}};
  const std::string removed = ApplyIniChanges(text, removal);
  FUZZ_CHECK(removed.size() <= text.size());
  FUZZ_CHECK(IsSubsequence(LinesOf(removed), LinesOf(text)));
  FUZZ_CHECK(ApplyIniChanges(removed, removal) == removed);
  // Keys set again after their removal come back once each, wherever they land.
  const std::string again = ApplyIniChanges(removed, set);
  FUZZ_CHECK(ApplyIniChanges(again, set) == again);
  return 0;
}
