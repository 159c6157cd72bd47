#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "common/AtomicFile.h"
#include "support/TempWorkDir.h"

TEST(AtomicFile, ReplacesWholeFile) {
  TempWorkDir dir;
  dir.write("a.dat", "old contents that are longer");
  EXPECT_EQ(WriteFileAtomically("a.dat", "new"), 0);
  EXPECT_EQ(dir.read("a.dat"), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);  // no temporary left
}

TEST(AtomicFile, FailureLeavesOldFileAndNoTemporary) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  TempWorkDir dir;
  dir.write("d/a.dat", "old");
  chmod("d", 0555);
  EXPECT_NE(WriteFileAtomically("d/a.dat", "new"), 0);
  chmod("d", 0755);
  EXPECT_EQ(dir.read("d/a.dat"), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("d"), {}), 1);
}

TEST(AtomicFile, MissingFolderFails) {
  TempWorkDir dir;
  EXPECT_EQ(WriteFileAtomically("nowhere/a.dat", "x"), ENOENT);
}

TEST(AtomicFile, StreamedContentsReplaceTheFileOrLeaveItAsItWas) {
  TempWorkDir dir;
  dir.write("a.dat", "old");
  EXPECT_EQ(
      WriteFileAtomically("a.dat", [](int fd) { return write(fd, "ne", 2) == 2 && write(fd, "w", 1) == 1 ? 0 : EIO; }),
      0);
  EXPECT_EQ(dir.read("a.dat"), "new");
  // A writer that gives up half-way: its errno comes back and the old file stays.
  EXPECT_EQ(WriteFileAtomically("a.dat", [](int fd) { return write(fd, "half", 4) == 4 ? ENOSPC : EIO; }), ENOSPC);
  EXPECT_EQ(dir.read("a.dat"), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}
