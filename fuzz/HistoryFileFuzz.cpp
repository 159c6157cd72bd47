// History files as loaded into the history window, and the lines in them.
#include <algorithm>

#include "FuzzSupport.h"
#include "history/HistoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = DecodeHistory(bytes);
  for (const std::string& line : lines) {
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    std::string lat, lon;
    if (SplitHistoryLine(line, lat, lon)) {
      FUZZ_CHECK(lat.find(' ') == std::string::npos && lon.find(' ') == std::string::npos);
      FUZZ_CHECK(line.compare(0, lat.size() + lon.size() + 2, lat + " " + lon + " ") == 0);
    } else {
      FUZZ_CHECK(std::count(line.begin(), line.end(), ' ') < 2);
    }
  }
  // Saving the loaded lines and loading them again gives the same lines.
  FUZZ_CHECK(DecodeHistory(EncodeHistory(lines)) == lines);
  // Read in two pieces, cut anywhere, the file gives the same lines.
  const size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  HistoryLines pieces;
  HistoryDecoder decoder;
  decoder.Feed(std::string_view(bytes).substr(0, cut), pieces);
  decoder.Feed(std::string_view(bytes).substr(cut), pieces);
  decoder.Finish(pieces);
  FUZZ_CHECK(pieces.ToVector() == lines);
  return 0;
}
