// Changing plover.ini line by line: what stays, where new keys go, and that
// QSettings reads back exactly what was written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSettings>
#include <cerrno>
#include <filesystem>

#include "common/IniFile.h"
#include "support/TempWorkDir.h"

namespace {

// A slash in the key separates section from name, as in "Session/Level"; a bare key belongs to
// [General].
IniChange Set(const char* key, const char* value) { return {key, QString::fromUtf8(value)}; }
// No value at all asks for removal, which differs from Set(key, ""): that keeps the key with an
// empty value.
IniChange Remove(const char* key) { return {key, std::nullopt}; }

// Whole texts are compared, so a stray change to a line end fails too. Two cases hinge on how line
// ends join. After "A=one\" and a lone CR, writing LF would fuse with that CR into one line end,
// and the continued value would swallow B; a second CR is written instead. Likewise, removing A=1
// after "[General]" and a lone CR would let the blank line's LF merge with the CR, so the blank
// line comes out as CR.
TEST(IniFile, ChangesOnlyTheLinesOfTheKeysChanged) {
  struct Case {
    const char* name;
    std::string text;
    // Several changes may go in one call, and their order need not follow the file: one case sets
    // B before A although A stands first.
    std::vector<IniChange> changes;
    std::string expected;
  } const cases[] = {
      {"an empty file gets [General]", "", {Set("TileContact", "mailto:a@b.org")},
       "[General]\nTileContact=mailto:a@b.org\n"},
      {"a key is changed where it stands; comments and unknown keys stay",
       "; my notes\n[General]\nForwardTo=mqtt://x\nTileContact=old\n  ; end\n", {Set("TileContact", "new")},
       "; my notes\n[General]\nForwardTo=mqtt://x\nTileContact=new\n  ; end\n"},
      {"blanks around the key", "[General]\n  TileContact = old\n", {Set("TileContact", "new")},
       "[General]\nTileContact=new\n"},
      {"a new key goes after the last key of its section",
       "[General]\nA=1\n; about B\n[Session]\nX=1\n", {Set("B", "2")}, "[General]\nA=1\nB=2\n; about B\n[Session]\nX=1\n"},
      {"keys before any header are [General]", "A=1\n[Session]\nX=1\n", {Set("B", "2"), Set("A", "3")},
       "A=3\nB=2\n[Session]\nX=1\n"},
      {"a lower-case [general] is the same section", "[general]\nA=1\n", {Set("A", "2")}, "[general]\nA=2\n"},
      {"[General] goes before the first section", "; top\n[Forwarding]\nTarget=1\n", {Set("A", "1")},
       "; top\n[General]\nA=1\n\n[Forwarding]\nTarget=1\n"},
      {"a new section goes at the end, after a blank line", "[General]\nA=1", {Set("Session/PhoneConnected", "true")},
       "[General]\nA=1\n\n[Session]\nPhoneConnected=true\n"},
      {"a key of the same name in another section is another key", "[General]\nLevel=1\n[Session]\nLevel=2\n",
       {Set("Session/Level", "3")}, "[General]\nLevel=1\n[Session]\nLevel=3\n"},
      {"CR LF ends are kept and used", "[General]\r\nA=1\r\n", {Set("B", "2")}, "[General]\r\nA=1\r\nB=2\r\n"},
      {"a repeated key keeps its last place only", "[General]\nA=1\nB=x\nA=2\n", {Set("A", "3")},
       "[General]\nB=x\nA=3\n"},
      {"a value continued on the next line is replaced whole", "[General]\nA=one\\\ntwo\nB=1\n", {Set("A", "3")},
       "[General]\nA=3\nB=1\n"},
      {"a value that goes on at the very end is ended first", "[General]\nA=one\\", {Set("B", "2")},
       "[General]\nA=one\\\n\nB=2\n"},
      {"a last line cut after its CR", "[General]\r\nA=one\\\r", {Set("B", "2")},
       "[General]\r\nA=one\\\r\rB=2\r"},
      {"lone CRs end lines too", "[General]\rA=1\r", {Set("B", "2")}, "[General]\rA=1\rB=2\r"},
      {"removal takes every line of the key", "[General]\nA=1\nB=2\nA=3\n", {Remove("A")}, "[General]\nB=2\n"},
      {"a removal between a lone CR and a blank line keeps the blank line", "[General]\rA=1\n\n[S]\n",
       {Remove("A")}, "[General]\r\r[S]\n"},
      {"removing an absent key changes nothing", "; c\n[General]\nB=2\n", {Remove("A")}, "; c\n[General]\nB=2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ApplyIniChanges(c.text, c.changes), c.expected);
  }
}

TEST(IniFile, QSettingsReadsBackEveryValueAsWritten) {
  // Most values clash with the syntax QSettings reads: a comma makes a list, a semicolon starts a
  // comment, outer blanks are trimmed, and a leading @ marks a typed value. The literal "\x01" "1"
  // is split because C++ would read \x011 as one character; the ini escape has the same trap, as
  // \x1 followed by a plain 1 reads as \x11.
  const char* const values[] = {
      "plain",         "http://127.0.0.1:8080",    "a,b",      "a;b",   "k=v", " leading", "trailing ", "quote\"d",
      "back\\slash",   "two\nlines",               "tab\there", "",      "@Invalid()", "@@x", "\x01" "1",
      "Иркутск, ул.",  "https://n.example/?a=1&b=2"};
  TempWorkDir dir;
  int n = 0;
  for (const char* value : values) {
    SCOPED_TRACE(value);
    // A file of its own each time: QSettings keeps files it has read.
    const std::string path = "v" + std::to_string(n++) + ".ini";
    dir.write(path, "; kept\n[Other]\nX=1\n");
    // The key goes both to [General], which the file lacks and which must be added, and to a new
    // [Session]. A result of 0 means success; failures come back as errno values.
    ASSERT_EQ(UpdateIniFile(path, {Set("Key", value), Set("Session/Key", value)}), 0);
    QSettings ini(QString::fromStdString(dir.path() + "/" + path), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Key").toString(), QString::fromUtf8(value));
    EXPECT_EQ(ini.value("Session/Key").toString(), QString::fromUtf8(value));
    // The section that was there before must survive both insertions.
    EXPECT_EQ(ini.value("Other/X").toString(), QStringLiteral("1"));
  }
}

TEST(IniFile, AFileThatCannotBeReadOrPlacedIsLeftAsItIs) {
  TempWorkDir dir;
  // A directory under the file's name makes reading fail with something other than "not found", so
  // it must not be taken for an absent file that may be created.
  std::filesystem::create_directory("plover.ini");
  EXPECT_EQ(UpdateIniFile("plover.ini", {Set("A", "1")}), EISDIR);
  EXPECT_TRUE(std::filesystem::is_directory("plover.ini"));
  // A missing file is created, but a missing parent directory is not.
  EXPECT_EQ(UpdateIniFile("absent/plover.ini", {Set("A", "1")}), ENOENT);
  EXPECT_FALSE(dir.exists("absent"));
}

// Replacing a file by rename needs write permission on its directory only, which the test has
// here. EACCES therefore shows that the file's own mode is respected, not just what the directory
// would permit.
TEST(IniFile, AWriteProtectedFileIsLeftAsItIs) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TempWorkDir dir;
  dir.write("locked.ini", "[General]\nA=0\n");
  chmod("locked.ini", 0444);
  EXPECT_EQ(UpdateIniFile("locked.ini", {Set("A", "1")}), EACCES);
  EXPECT_EQ(dir.read("locked.ini"), "[General]\nA=0\n");
}

// Renaming a new file over plover.ini would turn the link into a plain file and leave
// conf/real.ini with the old value, so both the link and its target are checked.
TEST(IniFile, ALinkIsFollowedAndStaysALink) {
  TempWorkDir dir;
  dir.write("conf/real.ini", "[General]\nA=0\n");
  std::filesystem::create_symlink("conf/real.ini", "plover.ini");
  ASSERT_EQ(UpdateIniFile("plover.ini", {Set("A", "1")}), 0);
  EXPECT_TRUE(std::filesystem::is_symlink("plover.ini"));
  EXPECT_EQ(dir.read("conf/real.ini"), "[General]\nA=1\n");
  // An absent file is no error: it is created with its [General] header.
  ASSERT_EQ(UpdateIniFile("new.ini", {Set("A", "1")}), 0);
  EXPECT_EQ(dir.read("new.ini"), "[General]\nA=1\n");
}

}  // namespace
