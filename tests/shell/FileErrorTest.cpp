/*
 * Checks how failed file operations become a FileError with a kind, a code and a Russian message,
 * first from bare errno values and then from real files in a temporary folder. Caught runs an
 * operation and hands back the error it threw, so a test can compare its kind. Reads go through
 * ReadFilePrefix and writes through ReplaceFile, and after some refused writes the old content is
 * read back to show it survived.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/Cp1251.h"
#include "shell/FileError.h"
#include "support/TempWorkDir.h"

namespace {

// Returns a copy of the thrown FileError; an exception of another type passes through to the test
// framework.
template <typename Fn>
FileError Caught(Fn fn) {
  try {
    fn();
  } catch (const FileError& e) {
    return e;
  }
  ADD_FAILURE() << "no FileError";
  // Reached when nothing was thrown. ADD_FAILURE does not leave the function, so a value is still
  // needed; Io matches none of the kinds the callers here expect.
  return FileError(FileErrorKind::Io, "", 0);
}

TEST(FileError, ErrnoMapsToTheUsersWords) {
  struct Case {
    int err;
    FileErrorKind kind;
    const char* text;
  };
  // Several errno values share one kind and one wording. Those with no wording of their own become
  // Io, and there the number is shown: on Linux EIO is 5 and EMFILE is 24.
  const Case cases[] = {
      {ENOENT, FileErrorKind::NotFound, "Файл не найден: options.dat"},
      {ENOTDIR, FileErrorKind::NotFound, "Файл не найден: options.dat"},
      {EACCES, FileErrorKind::AccessDenied, "Доступ запрещён: options.dat"},
      {EPERM, FileErrorKind::AccessDenied, "Доступ запрещён: options.dat"},
      {EROFS, FileErrorKind::AccessDenied, "Доступ запрещён: options.dat"},
      {EISDIR, FileErrorKind::AccessDenied, "Доступ запрещён: options.dat"},
      {ENOSPC, FileErrorKind::DiskFull, "Диск переполнен: options.dat"},
      {EDQUOT, FileErrorKind::DiskFull, "Диск переполнен: options.dat"},
      {ENXIO, FileErrorKind::NotAPlainFile, "Это не обычный файл (канал или устройство): options.dat"},
      {EIO, FileErrorKind::Io, "Ошибка ввода-вывода 5: options.dat"},
      {EMFILE, FileErrorKind::Io, "Ошибка ввода-вывода 24: options.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    FileError e = FileError::FromErrno(c.err, "options.dat");
    EXPECT_EQ(e.kind(), c.kind);
    EXPECT_EQ(e.code(), c.err);
    EXPECT_EQ(e.what(), Ru(c.text));
  }
  // This error comes from no system call, so it is built without an errno.
  EXPECT_EQ(FileError(FileErrorKind::ReadBeyondEnd, "options.dat").what(), Ru("Чтение за концом файла: options.dat"));
}

TEST(FileError, BoxTextEndsWithOneFullStop) {
  // The stop is added after the name. An empty name drops the colon too, and "odd." already ends
  // in a stop, so it gets no second one.
  EXPECT_EQ(ErrorBoxText(FileError(FileErrorKind::NotFound, "koord.dat")), Ru("Файл не найден: koord.dat."));
  EXPECT_EQ(ErrorBoxText(FileError(FileErrorKind::DiskFull, "")), Ru("Диск переполнен."));
  EXPECT_EQ(ErrorBoxText(FileError(FileErrorKind::AccessDenied, "odd.")), Ru("Доступ запрещён: odd."));
}

TEST(FileError, ReadingNamesTheCause) {
  TempWorkDir dir;
  dir.write("folder/x", "x");
  dir.write("short.dat", "12345");
  EXPECT_EQ(Caught([] { ReadFilePrefix("missing.dat", 4); }).kind(), FileErrorKind::NotFound);
  // A path that goes through a plain file gives ENOTDIR, which counts as not found.
  EXPECT_EQ(Caught([] { ReadFilePrefix("short.dat/x", 4); }).kind(), FileErrorKind::NotFound);
  EXPECT_EQ(Caught([] { ReadFilePrefix("folder", 4); }).kind(), FileErrorKind::AccessDenied);
  // The file has five bytes: asking for six is an error rather than a short result, while five and
  // three succeed.
  EXPECT_EQ(Caught([] { ReadFilePrefix("short.dat", 6); }).kind(), FileErrorKind::ReadBeyondEnd);
  EXPECT_EQ(ReadFilePrefix("short.dat", 5), "12345");
  EXPECT_EQ(ReadFilePrefix("short.dat", 3), "123");
}

TEST(FileError, WritingNamesTheCauseAndKeepsTheOldFile) {
  TempWorkDir dir;
  dir.write("folder/x", "x");
  EXPECT_EQ(Caught([] { ReplaceFile("nowhere/options.dat", "new"); }).kind(), FileErrorKind::NotFound);
  EXPECT_EQ(Caught([] { ReplaceFile("folder", "new"); }).kind(), FileErrorKind::AccessDenied);
  EXPECT_EQ(dir.read("folder/x"), "x");

  ReplaceFile("options.dat", "new");
  EXPECT_EQ(dir.read("options.dat"), "new");
}

// The superuser writes through file and folder permissions, so these only
// show something for an ordinary user.
TEST(FileError, WriteProtectionIsRespected) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
  TempWorkDir dir;
  dir.write("options.dat", "old");
  // The folder stays writable, so a plain rename over the file would be allowed by the system. The
  // refusal has to respect the file's own mode.
  ASSERT_EQ(chmod("options.dat", 0444), 0);
  EXPECT_EQ(Caught([] { ReplaceFile("options.dat", "new"); }).kind(), FileErrorKind::AccessDenied);
  EXPECT_EQ(dir.read("options.dat"), "old");

  dir.write("locked/koord.dat", "old");
  // Now it is the other way round: the file may be written, but the folder takes no new or renamed
  // entries.
  ASSERT_EQ(chmod("locked", 0555), 0);
  EXPECT_EQ(Caught([] { ReplaceFile("locked/koord.dat", "new"); }).kind(), FileErrorKind::AccessDenied);
  EXPECT_EQ(dir.read("locked/koord.dat"), "old");
  ASSERT_EQ(chmod("options.dat", 0000), 0);
  EXPECT_EQ(Caught([] { ReadFilePrefix("options.dat", 1); }).kind(), FileErrorKind::AccessDenied);
}

}  // namespace
