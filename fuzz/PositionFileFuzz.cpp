// koord.dat as found on disk.
#include "FuzzSupport.h"
#include "shell/FileError.h"
#include "shell/PositionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  WriteScratchFile(data, size);
  PositionLines lines;
  try {
    lines = ReadPositionFile(ScratchFilePath());
  } catch (const FileError&) {
    // The file was written just above, so even an empty one or one of arbitrary bytes has to load;
    // a FileError here ends the run.
    FUZZ_CHECK(false);
  }
  for (const std::string* field : {&lines.LatitudeText, &lines.LongitudeText, &lines.LatitudeMask, &lines.LongitudeMask,
                                   &lines.LatitudeHemisphere, &lines.LongitudeHemisphere}) {
    FUZZ_CHECK(field->find_first_of("\r\n") == std::string::npos);
  }
  // What was read is written and read back unchanged.
  WritePositionFile(ScratchFilePath(), lines);
  // The parsed lines are compared, not the bytes, so the written file may be laid out differently
  // from the input.
  FUZZ_CHECK(ReadPositionFile(ScratchFilePath()) == lines);
  return 0;
}
