/*
 * Checks how text is cut into list items, both from bytes in memory through SplitLines and from
 * disk through ReadListFile and ReadTextLines. One table of inputs and expected items feeds the
 * first two tests, so both ways must agree case by case. The others cover what only files bring: a
 * line end that falls across two reads, a limit on the lines, and errors. Each test that touches
 * files creates a TempWorkDir first and then uses bare relative names for writing and reading.
 */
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

}  // namespace
