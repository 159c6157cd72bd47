/*
 * Checks the round trip of the six text lines in koord.dat between PositionLines,
 * WritePositionFile and ReadPositionFile. Writing is held to exact bytes with CR LF after each
 * line, while reading is held to be lenient: other line ends, missing lines, extra lines and odd
 * bytes are all accepted without an error. Only a missing file throws. Every test works on the
 * same relative file name inside its own TempWorkDir.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/FileError.h"
#include "shell/PositionFile.h"
#include "support/TempWorkDir.h"

namespace {

// The window's design values; the hemisphere letters are code page 1251.
PositionLines DesignPosition() {
  // The order is that of the lines in the file: latitude and longitude text, their two masks, then
  // the two hemisphere letters.
  return {"00.000000", "000.000000", "!99.999999;1;0", "!999.999999;1;0", "\xD1", "\xC2"};
}

TEST(PositionFile, WritesSixCrLfLinesAndReadsThemBack) {
  TempWorkDir dir;
  dir.write("koord.dat", std::string(5000, 'z'));  // an older, longer file is replaced whole
  WritePositionFile("koord.dat", DesignPosition());
  EXPECT_EQ(dir.read("koord.dat"), "00.000000\r\n000.000000\r\n!99.999999;1;0\r\n!999.999999;1;0\r\n\xD1\r\n\xC2\r\n");
  EXPECT_EQ(ReadPositionFile("koord.dat"), DesignPosition());

  PositionLines dms = {"52 16 34.49", "104 16 55.09", "!99 99 99.99;1;0", "!999 99 99.99;1;0", "\xDE", "\xC7"};
  WritePositionFile("koord.dat", dms);
  EXPECT_EQ(ReadPositionFile("koord.dat"), dms);
}

TEST(PositionFile, ShortFilesLeaveTheRestEmpty) {
  TempWorkDir dir;
  // Four lines fill the texts and masks, so only the two hemispheres stay empty. An empty file
  // gives six empty fields, not an error.
  dir.write("koord.dat", "00.000000\r\n000.000000\r\n!99.999999;1;0\r\n!999.999999;1;0\r\n");
  PositionLines four = DesignPosition();
  four.LatitudeHemisphere.clear();
  four.LongitudeHemisphere.clear();
  EXPECT_EQ(ReadPositionFile("koord.dat"), four);

  dir.write("koord.dat", "");
  EXPECT_EQ(ReadPositionFile("koord.dat"), PositionLines{});
}

TEST(PositionFile, AcceptsLoneCrOrLfAndIgnoresExtraLines) {
  TempWorkDir dir;
  // The ends are LF, CR, CR LF, LF, CR, LF and CR LF, which makes seven lines; the first six fill
  // the record and "seventh" is dropped.
  dir.write("koord.dat", "00.000000\n000.000000\r!99.999999;1;0\r\n!999.999999;1;0\n\xD1\r\xC2\nseventh\r\n");
  EXPECT_EQ(ReadPositionFile("koord.dat"), DesignPosition());
}

TEST(PositionFile, HostileContentReadsAsIs) {
  TempWorkDir dir;
  std::string binary;
  // CR and LF are left out because they would end the line early; the other 254 byte values, NUL
  // among them, must come back as they are.
  for (int b = 0; b < 256; ++b)
    if (b != '\r' && b != '\n') binary.push_back(static_cast<char>(b));
  std::string huge(3 * 1024 * 1024, '9');
  // The lines are the binary text, the 3 MiB of nines, two empty ones for the masks, and a single
  // NUL without a line end. A sixth line is absent, so LongitudeHemisphere is empty.
  dir.write("koord.dat", binary + "\r\n" + huge + "\r\n\r\n\n" + std::string(1, '\0'));
  PositionLines p = ReadPositionFile("koord.dat");
  EXPECT_EQ(p.LatitudeText, binary);
  EXPECT_EQ(p.LongitudeText, huge);
  EXPECT_EQ(p.LatitudeMask, "");
  EXPECT_EQ(p.LongitudeMask, "");
  EXPECT_EQ(p.LatitudeHemisphere, std::string(1, '\0'));
  EXPECT_EQ(p.LongitudeHemisphere, "");
}

TEST(PositionFile, MissingFileIsNotFound) {
  TempWorkDir dir;
  try {
    ReadPositionFile("koord.dat");
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.kind(), FileErrorKind::NotFound);
  }
}

}  // namespace
