// Writing tiles into the cache of the original forms: whole or not at all,
// and never a folder of the installation made.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "map/TileStore.h"
#include "support/TempWorkDir.h"

namespace {

// Counts regular files at any depth, so a stray temporary file shows up too. The folder must
// exist, because the directory iterator throws otherwise.
size_t FilesUnder(const std::string& folder) {
  size_t n = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) n += e.is_regular_file() ? 1 : 0;
  return n;
}

}  // namespace

TEST(TileStore, WritesWholeBodyButNeverCreatesFolders) {
  TempWorkDir dir;
  std::filesystem::create_directory("sat");
  std::string body("\xFF\xD8 tile \0 bytes", 15);
  EXPECT_EQ(StoreTile("sat/trs.jpg", body), 0);
  EXPECT_EQ(dir.read("sat/trs.jpg"), body);
  EXPECT_EQ(StoreTile("sat/trs.jpg", "newer"), 0);
  EXPECT_EQ(dir.read("sat/trs.jpg"), "newer");
  EXPECT_EQ(StoreTile("sat/map/18_1_2.png", "png"), ENOENT);
  EXPECT_FALSE(std::filesystem::exists("sat/map"));
  EXPECT_EQ(FilesUnder("sat"), 1u);

  EXPECT_TRUE(CachedTileExists("sat/trs.jpg"));
  EXPECT_FALSE(CachedTileExists("sat/none.jpg"));
  EXPECT_FALSE(CachedTileExists("sat"));
}
