// Item lists (toTracker.txt, GoogleServers.txt, MapServers.txt) split into lines,
// in one piece and read from a file with a line limit.
#include <QString>
#include <algorithm>

#include "FuzzSupport.h"
#include "shell/FileError.h"
#include "shell/ListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = SplitLines(text);
  std::size_t kept = 0;
  for (const std::string& line : lines) {
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    kept += line.size();
  }
  FUZZ_CHECK(kept <= size);

  // Lines each closed by LF split back into the same lines.
  std::string joined;
  for (const std::string& line : lines) joined += line + "\n";
  FUZZ_CHECK(SplitLines(joined) == lines);

  WriteScratchFile(data, size);
  const std::size_t limit = size == 0 ? 0 : data[0] % 8;
  try {
    const std::vector<std::string> first = ReadTextLines(ScratchFilePath(), limit);
    FUZZ_CHECK(first.size() <= limit);
    FUZZ_CHECK(
        std::equal(first.begin(), first.end(), lines.begin(), lines.begin() + std::min(first.size(), lines.size())));
    FUZZ_CHECK(ReadListFile(ScratchFilePath()) == lines);
    // A line is converted only when it is UTF-8 through and through, and then
    // into as many characters as it holds.
    const ListFileText read = ReadListFileText(ScratchFilePath());
    FUZZ_CHECK(read.lines.size() == lines.size());
    bool converted = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (read.lines[i] == lines[i]) continue;
      converted = true;
      const QString decoded = QString::fromUtf8(lines[i].data(), static_cast<qsizetype>(lines[i].size()));
      FUZZ_CHECK(decoded.toUtf8().toStdString() == lines[i]);
      FUZZ_CHECK(read.lines[i].size() == static_cast<std::size_t>(decoded.size()));
    }
    FUZZ_CHECK(read.readAsUtf8 == converted);
  } catch (const FileError&) {
    FUZZ_CHECK(false);
  }
  return 0;
}
