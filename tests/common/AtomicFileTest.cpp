#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/AtomicFile.h"
#include "support/TempWorkDir.h"

namespace {

// The process's umask as the kernel reports it, read without setting it.
int UmaskNow() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return std::stoi(line.substr(6), nullptr, 8);
  }
  return -1;
}

}  // namespace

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

// Tile stores and the settings save write files from different threads at
// the same time. Each file gets the mode 0666 less the umask, and the umask
// itself is never touched: for a moment set to 0 by one thread, it could be
// restored to 0 by the other, and every later file would be writable by anyone.
TEST(AtomicFile, FilesWrittenFromTwoThreadsAtOnceKeepTheirModeAndTheUmask) {
  TempWorkDir dir;
  const int mask = UmaskNow();
  ASSERT_GE(mask, 0) << "no Umask line in /proc/self/status";
  constexpr int kFiles = 300;
  std::atomic<int> writing{2};
  auto writer = [&](const std::string& prefix) {
    for (int i = 0; i < kFiles; ++i) EXPECT_EQ(WriteFileAtomically(prefix + std::to_string(i), "x"), 0);
    --writing;
  };
  std::thread a(writer, "a");
  std::thread b(writer, "b");
  std::set<int> seen;
  while (writing > 0) seen.insert(UmaskNow());
  a.join();
  b.join();
  seen.insert(UmaskNow());

  EXPECT_EQ(seen, std::set<int>{mask}) << "the umask changed while files were written";
  for (const char* prefix : {"a", "b"}) {
    for (int i = 0; i < kFiles; ++i) {
      struct stat info {};
      const std::string name = prefix + std::to_string(i);
      ASSERT_EQ(stat(name.c_str(), &info), 0) << name;
      EXPECT_EQ(info.st_mode & 0777, 0666u & ~static_cast<unsigned>(mask)) << name;
    }
  }
}

// The mode the temporary has when its first byte and its last byte are
// written, and the mode of the file in the end, under a umask of 0 in a child
// of its own (the umask is the whole process's). -1 where a step failed.
struct ModesSeen {
  int first = -1, last = -1, final = -1;
};

ModesSeen ModesUnderAnOpenUmask(FileAccess access) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    close(pipeFds[0]);
    umask(0);
    ModesSeen seen;
    auto modeOf = [](int fd) {
      struct stat info {};
      return fstat(fd, &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
    };
    const int err = WriteFileAtomically(
        "secret.dat",
        [&](int fd) {
          seen.first = modeOf(fd);
          if (write(fd, "password", 8) != 8) return EIO;
          seen.last = modeOf(fd);
          return 0;
        },
        access);
    struct stat info {};
    if (err == 0 && stat("secret.dat", &info) == 0) seen.final = static_cast<int>(info.st_mode & 0777);
    (void)!write(pipeFds[1], &seen, sizeof seen);
    _exit(0);
  }
  close(pipeFds[1]);
  ModesSeen seen;
  if (read(pipeFds[0], &seen, sizeof seen) != static_cast<ssize_t>(sizeof seen)) seen = {};
  close(pipeFds[0]);
  waitpid(child, nullptr, 0);
  return seen;
}

TEST(AtomicFile, TheTemporaryHasItsFinalModeBeforeItsFirstByte) {
  TempWorkDir dir;
  const ModesSeen secret = ModesUnderAnOpenUmask(FileAccess::kOwnerOnly);
  EXPECT_EQ(secret.first, 0600);
  EXPECT_EQ(secret.last, 0600);
  EXPECT_EQ(secret.final, 0600);
  // Usual files keep the mode the process's umask gives, set before the bytes too.
  const ModesSeen usual = ModesUnderAnOpenUmask(FileAccess::kUsual);
  EXPECT_NE(usual.first, -1);
  EXPECT_EQ(usual.first, usual.final);
  EXPECT_EQ(usual.last, usual.final);
}

TEST(AtomicFile, TemporaryNamesAreTheFileNameADotAndSixLettersOrDigits) {
  struct Case {
    const char* name;
    bool temporary;
    const char* target;
  } cases[] = {
      {"options.dat.aZ09xY", true, "options.dat"},
      {"a.b.c.000000", true, "a.b.c"},
      {".dat.abcdef", true, ".dat"},
      {".abcdef", false, ""},
      {"options.dat.abcde", false, ""},
      {"options.dat.abcdefg", false, ""},
      {"options.dat.abc-ef", false, ""},
      {"options.dat.\xC0\xC1\xC2\xC3\xC4\xC5", false, ""},
      {"options.dat_abcdef", false, ""},
      {"abcdef", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    std::string target = "unset";
    EXPECT_EQ(IsTemporaryName(c.name, target), c.temporary) << c.name;
    if (c.temporary) {
      EXPECT_EQ(target, c.target) << c.name;
    }
  }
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
