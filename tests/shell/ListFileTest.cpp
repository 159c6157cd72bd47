#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/FileError.h"
#include "shell/ListFile.h"
#include "support/TempWorkDir.h"

namespace {

using Lines = std::vector<std::string>;

struct Case {
  const char* name;
  // Holds NUL bytes too, but a plain literal is cut at its first NUL. The code page case therefore
  // passes its length: 5 bytes of text, 2 of line end and 1 for "z" make 8.
  std::string bytes;
  Lines items;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"empty file", "", {}},
      {"one line without end", "a", {"a"}},
      {"CR LF at the very end adds nothing", "a\r\n", {"a"}},
      {"LF at the very end adds nothing", "a\n", {"a"}},
      {"CR at the very end adds nothing", "a\r", {"a"}},
      {"CR LF", "a\r\nb", {"a", "b"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"lone CR", "a\rb\r", {"a", "b"}},
      {"mixed ends", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"empty line between", "a\r\n\r\nb", {"a", "", "b"}},
      {"only a line end", "\n", {""}},
      {"two empty lines", "\r\n\r\n", {"", ""}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"CR CR LF is two ends", "a\r\r\nb", {"a", "", "b"}},
      {"blanks are kept", " a \r\n\t", {" a ", "\t"}},
      {"code page 1251 and NUL bytes kept",
       std::string("\xCF\xF0\xE8\0\xFF\r\nz", 8),
       {std::string("\xCF\xF0\xE8\0\xFF", 5), "z"}},
  };
  return cases;
}

TEST(ListFile, SplitsAtEveryKindOfLineEnd) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitLines(c.bytes), c.items);
  }
}

TEST(ListFile, FileReadsLikeText) {
  TempWorkDir dir;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    dir.write("toTracker.txt", c.bytes);
    EXPECT_EQ(ReadListFile("toTracker.txt"), c.items);
  }
}

TEST(ListFile, CrLfAcrossReadChunksIsOneEnd) {
  // The file is read in pieces; a CR LF may straddle two of them.
  TempWorkDir dir;
  // With 16383 the CR is the last of the first 16384 bytes and the LF opens the next ones; 16382
  // and 16384 place the pair just before and just after that mark.
  for (std::size_t before : {16382u, 16383u, 16384u, 40000u}) {
    SCOPED_TRACE(before);
    std::string first(before, 'x');
    dir.write("MapServers.txt", first + "\r\ny\r\n");
    EXPECT_EQ(ReadListFile("MapServers.txt"), (Lines{first, "y"}));
  }
}

TEST(ListFile, ReadingStopsAtTheLinesAskedFor) {
  TempWorkDir dir;
  dir.write("list.txt", "1\r\n2\r\n3\r\n4");
  EXPECT_EQ(ReadTextLines("list.txt", 2), (Lines{"1", "2"}));
  EXPECT_EQ(ReadTextLines("list.txt", 9), (Lines{"1", "2", "3", "4"}));
  EXPECT_EQ(ReadTextLines("list.txt", 0), Lines{});
}

TEST(ListFile, ErrorsNameTheirCause) {
  TempWorkDir dir;
  dir.write("folder/inside.txt", "x");
  struct ErrorCase {
    const char* path;
    FileErrorKind kind;
  };
  for (const ErrorCase& c :
       {ErrorCase{"GoogleServers.txt", FileErrorKind::NotFound}, ErrorCase{"folder", FileErrorKind::AccessDenied}}) {
    SCOPED_TRACE(c.path);
    try {
      ReadListFile(c.path);
      // Reached only if nothing was thrown; without it a reader that returns normally would pass.
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_EQ(e.path(), c.path);
    }
  }
}

TEST(ListFile, LinesSavedAsUtf8AreConvertedAndTheFileSaysSo) {
  TempWorkDir dir;
  const std::string cp1251Name = "\xD1\xEF\xF3\xF2\xED\xE8\xEA";  // "Спутник"
  const std::string utf8Name = "\xD0\xA1\xD0\xBF\xD1\x83\xD1\x82\xD0\xBD\xD0\xB8\xD0\xBA";
  struct Case {
    const char* name;
    std::string bytes;
    Lines lines;
    bool readAsUtf8;
  } const cases[] = {
      {"code page 1251 as today", cp1251Name + "|https://a/{z}/{x}/{y}.png\r\n", {cp1251Name + "|https://a/{z}/{x}/{y}.png"},
       false},
      {"UTF-8", utf8Name + "|https://a/{z}/{x}/{y}.png\n", {cp1251Name + "|https://a/{z}/{x}/{y}.png"}, true},
      {"an ASCII line beside a UTF-8 one", "http://127.0.0.1/sat/\r\n" + utf8Name + "\r\n",
       {"http://127.0.0.1/sat/", cp1251Name}, true},
      {"a line in each", cp1251Name + "\r\n" + utf8Name + "\r\n", {cp1251Name, cp1251Name}, true},
      {"neither is read as it is", "\xFF\xD0\r\n", {"\xFF\xD0"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("GoogleServers.txt", c.bytes);
    const ListFileText text = ReadListFileText("GoogleServers.txt");
    EXPECT_EQ(text.lines, c.lines);
    EXPECT_EQ(text.readAsUtf8, c.readAsUtf8);
  }
}

TEST(ListFile, WrittenListsEndEveryLineWithCrLfAndReadBackTheSame) {
  TempWorkDir dir;
  const Lines lines = {"http://127.0.0.1:8088/sat/", "", "\xCA\xE0\xF0\xF2\xE0|maps/region.mbtiles"};
  WriteListFile("MapServers.txt", lines);
  EXPECT_EQ(dir.read("MapServers.txt"),
            "http://127.0.0.1:8088/sat/\r\n\r\n\xCA\xE0\xF0\xF2\xE0|maps/region.mbtiles\r\n");
  EXPECT_EQ(ReadListFile("MapServers.txt"), lines);
  WriteListFile("MapServers.txt", {});
  EXPECT_EQ(dir.read("MapServers.txt"), "");
  try {
    WriteListFile("absent/MapServers.txt", lines);
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.kind(), FileErrorKind::NotFound);
  }
}

}  // namespace
