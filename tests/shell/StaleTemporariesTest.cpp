/*
 * Checks which leftover temporary files RemoveStaleTemporaries deletes from a working folder. A
 * table of paths is written to disk and aged, and entries that must survive for reasons other than
 * their name are added beside it: a young file, a folder and symbolic links. One call then cleans
 * the folder, and both its returned count and the files left on disk are compared with the table.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/StaleTemporaries.h"
#include "support/TempWorkDir.h"

namespace {

namespace fs = std::filesystem;

// Older than a save can take.
void MakeOld(const std::string& path) {
  // Moves the modification time two minutes back, since a file just written by the test would be
  // spared for its age whatever its name.
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(2));
}

TEST(StaleTemporaries, OnlyOldTemporariesOfPloversOwnFilesAreRemoved) {
  TempWorkDir dir;
  // A path relative to the working folder and whether the call must delete it. A removable name is
  // a known file in its own folder, followed by a dot and six letters or digits.
  struct Row {
    const char* path;
    bool removed;
  } rows[] = {
      {"options.dat.Ab3xY9", true},
      {"koord.dat.000000", true},
      {"SMSParts.txt.k3Yx0Q", true},
      {"sat/trsqt.jpg.zzZZ99", true},
      {"sat/t.jpg.aaaaaa", true},
      {"sat/map/18_103503_43131.png.Q1w2E3", true},
      {"sat/map/3_-1_-2.png.abcdef", true},
      {"toTracker.txt.Ab3xY9", true},
      {"GoogleServers.txt.Ab3xY9", true},
      {"MapServers.txt.Ab3xY9", true},
      {"plover.ini.Ab3xY9", true},
      {"sat/src/tile.example.org-1c2d3e4f/18/103503/43131.png.Ab3xY9", true},
      {"sat/src/tile.example.org-1c2d3e4f/18/103503/43131.jpg.Ab3xY9", true},
      {"sat/src/tile.example.org-1c2d3e4f/18/103503/43131.meta.Ab3xY9", true},
      {"history/track-2026-12-16.gpx.Ab3xY9", true},
      {"history/second tracker/track-2026-12-16.gpx.Ab3xY9", true},
      // The files themselves.
      {"options.dat", false},
      {"koord.dat", false},
      {"SMSParts.txt", false},
      {"sat/trsqt.jpg", false},
      {"sat/map/18_1_2.png", false},
      // Near misses of the temporary's suffix.
      {"options.dat.Ab3xY", false},
      {"options.dat.Ab3xY9z", false},
      {"options.dat.Ab3-Y9", false},
      {"options.dat_Ab3xY9", false},
      {"options.dat.Ab3xY9.bak", false},
      // Names of the same form that are not Plover's files.
      {"notes.txt.Ab3xY9", false},
      {"options.dat2.Ab3xY9", false},
      {"Options.dat.Ab3xY9", false},
      {"sat/empty.jpg.Ab3xY9", false},
      {"sat/trsqa.jpg.Ab3xY9", false},
      {"sat/qrst.jpg.Ab3xY9", false},
      {"sat/trs.png.Ab3xY9", false},
      {"sat/map/18_1.png.Ab3xY9", false},
      {"sat/map/18_1_2_3.png.Ab3xY9", false},
      {"sat/map/a_1_2.png.Ab3xY9", false},
      {"sat/map/18__2.png.Ab3xY9", false},
      {"sat/map/18_1_2.jpg.Ab3xY9", false},
      // Plover's names in a folder where Plover keeps no such file.
      {"sat/options.dat.Ab3xY9", false},
      {"trs.jpg.Ab3xY9", false},
      {"sat/18_1_2.png.Ab3xY9", false},
      {"sat/map/trs.jpg.Ab3xY9", false},
      {"history/options.dat.Ab3xY9", false},
      {"history/track-2026-12-16.txt.Ab3xY9", false},
      {"history/track-26-12-16.gpx.Ab3xY9", false},
      {"history/a/b/track-2026-12-16.gpx.Ab3xY9", false},
      {"track-2026-12-16.gpx.Ab3xY9", false},
      {"sat/src/s/18/103503/notes.meta.Ab3xY9", false},
      {"sat/src/s/18/103503/43131.gif.Ab3xY9", false},
      {"sat/src/s/18/x/43131.png.Ab3xY9", false},
      {"sat/src/s/18/43131.png.Ab3xY9", false},
      {"sat/src/18/103503/43131.png.Ab3xY9", false},
  };
  // Counted from the table, so a new row needs no other change; the rows here give 16.
  int expected = 0;
  for (const Row& row : rows) {
    dir.write(row.path, "x");
    MakeOld(row.path);
    expected += row.removed ? 1 : 0;
  }
  // A temporary being written right now, by another copy of Plover perhaps.
  dir.write("options.dat.Young1", "x");
  // Not plain files, though named like temporaries.
  fs::create_directory("koord.dat.Fold3r");
  // The folder is aged too, so that its being a folder is what keeps it, not its age.
  MakeOld("koord.dat.Fold3r");
  dir.write("notes.txt", "kept");
  MakeOld("notes.txt");
  // The target was made old first. Code that followed the link would see an old plain file with a
  // matching name and delete the link.
  fs::create_symlink("notes.txt", "options.dat.Link12");
  // A link to a folder outside is not followed.
  dir.write("elsewhere/track-2026-12-16.gpx.Ab3xY9", "x");
  MakeOld("elsewhere/track-2026-12-16.gpx.Ab3xY9");
  // A relative target is resolved from the folder holding the link, so this one leads from history
  // back to elsewhere. The history folder already exists, made by the rows above.
  fs::create_directory_symlink("../elsewhere", "history/linked");

  // The count catches a deletion outside the table, which the checks by path could miss.
  EXPECT_EQ(RemoveStaleTemporaries(), expected);
  for (const Row& row : rows) EXPECT_EQ(dir.exists(row.path), !row.removed) << row.path;
  EXPECT_TRUE(dir.exists("options.dat.Young1"));
  EXPECT_TRUE(fs::is_directory("koord.dat.Fold3r"));
  EXPECT_TRUE(fs::is_symlink("options.dat.Link12"));
  EXPECT_EQ(dir.read("notes.txt"), "kept");
  EXPECT_TRUE(dir.exists("elsewhere/track-2026-12-16.gpx.Ab3xY9"));
}

TEST(StaleTemporaries, AFolderWithoutTheCacheFoldersIsFine) {
  TempWorkDir dir;
  dir.write("options.dat.Ab3xY9", "x");
  MakeOld("options.dat.Ab3xY9");
  EXPECT_EQ(RemoveStaleTemporaries(), 1);
  // A folder that does not exist gives a count of zero and no exception.
  EXPECT_EQ(RemoveStaleTemporaries("missing"), 0);
}

}  // namespace
