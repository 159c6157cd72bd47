/*
 * Copies the options record from the file a build macro names and writes the other files from
 * literals.
 */
#include "support/DesignFiles.h"

#include <fstream>
#include <sstream>

void StageDesignFiles(const TempWorkDir& dir) {
  // Binary mode keeps the record's bytes exact.
  std::ifstream in(PLOVER_DESIGN_OPTIONS, std::ios::binary);
  std::ostringstream record;
  record << in.rdbuf();
  dir.write("options.dat", record.str());
  dir.write("toTracker.txt", "");
  dir.write("GoogleServers.txt", "");
  dir.write("MapServers.txt", "");
  // "С" and "В" in code page 1251.
  dir.write("koord.dat", "00.000000\r\n000.000000\r\n!99.999999;1;0\r\n!999.999999;1;0\r\n\xD1\r\n\xC2\r\n");
}
