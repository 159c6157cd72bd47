/*
 * Checks the MBTiles writer, the demo content and the command line tool built on them. Written
 * files are examined in two ways: StoredRows reads the raw table with SQL, and MbtilesTileSource
 * reads tiles back as the map would. The first shows the row order in the file, the second that
 * writer and reader agree. Failed writes are checked for what they leave on disk.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QProcess>
#include <array>
#include <filesystem>

#include "DemoMbtiles.h"
#include "MbtilesWriter.h"
#include "TileArt.h"
#include "common/Cp1251.h"
#include "map/MbtilesTileSource.h"
#include "map/SourcePictures.h"
#include "map/TileGeometry.h"
#include "support/TempWorkDir.h"

namespace {

// Rows as the file holds them, read with plain SQL.
std::vector<std::array<int64_t, 3>> StoredRows(const std::string& path) {
  // Any failure to open or query gives an empty list, which then fails the comparison in the
  // calling test.
  std::vector<std::array<int64_t, 3>> rows;
  sqlite3* db = nullptr;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT zoom_level, tile_column, tile_row FROM tiles ORDER BY 1, 2, 3", -1, &s, nullptr) ==
          SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) {
      rows.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2)});
    }
  }
  // Both calls run on every path: finalizing a null statement does nothing, and a failed open can
  // still leave a handle to close. The statement has to go first.
  sqlite3_finalize(s);
  sqlite3_close(db);
  return rows;
}

}  // namespace

TEST(MBTilesWriter, StoresRowsFromTheSouthAndReadsBackThroughTheSource) {
  TempWorkDir dir;
  MbtilesContent content;
  content.metadata = {{"name", "Тест"}, {"format", "png"}};
  content.tiles = {{0, 0, 0, FlatPng(qRgb(10, 10, 10))},
                   {2, 1, 0, FlatPng(qRgb(20, 20, 20))},
                   {2, 3, 3, FlatPng(qRgb(30, 30, 30))},
                   {17, 103503, 43131, FlatJpeg(qRgb(40, 40, 40))}};
  std::string why;
  ASSERT_TRUE(WriteMbtiles("out.mbtiles", content, why)) << why;
  // The temporary name beside the target must be gone once the write has succeeded.
  EXPECT_FALSE(std::filesystem::exists("out.mbtiles.part"));
  // The stored row is 2^z - 1 - y: at zoom 2, y 0 becomes 3 and y 3 becomes 0; at zoom 17, 43131
  // becomes 131071 - 43131 = 87940.
  const std::vector<std::array<int64_t, 3>> expected = {{0, 0, 0}, {2, 1, 3}, {2, 3, 0}, {17, 103503, 87940}};
  EXPECT_EQ(StoredRows("out.mbtiles"), expected);

  MbtilesTileSource source(ParseTileSourceLine("out.mbtiles"));
  for (const MbtilesTile& t : content.tiles) {
    SCOPED_TRACE(std::to_string(t.z) + "/" + std::to_string(t.x) + "/" + std::to_string(t.y));
    // The source counts levels one above the file's zoom, so zoom 17 is asked for as level 18.
    const TileReply reply = source.Fetch(static_cast<int32_t>(t.x), static_cast<int32_t>(t.y), t.z + 1, {});
    EXPECT_EQ(reply.bytes, t.bytes);
  }
  EXPECT_EQ(source.DisplayName(), ToCp1251(QString::fromUtf8("Тест")));
}

TEST(MBTilesWriter, AFailedWriteLeavesTheOldFile) {
  TempWorkDir dir;
  MbtilesContent content;
  content.tiles = {{1, 0, 0, "a"}, {1, 0, 0, "b"}};  // the same tile twice: the last one wins
  std::string why;
  ASSERT_TRUE(WriteMbtiles("twice.mbtiles", content, why)) << why;
  EXPECT_EQ(StoredRows("twice.mbtiles").size(), 1u);

  // The temporary name is taken by a folder that cannot be removed: the database cannot be made there.
  dir.write("old.mbtiles", "old bytes");
  dir.write("old.mbtiles.part/keep", "");
  EXPECT_FALSE(WriteMbtiles("old.mbtiles", content, why));
  EXPECT_FALSE(why.empty());
  // The target is untouched because the new database could not even be started under the temporary
  // name.
  EXPECT_EQ(dir.read("old.mbtiles"), "old bytes");

  EXPECT_FALSE(WriteMbtiles("missing-folder/new.mbtiles", content, why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(std::filesystem::exists("missing-folder"));
}

TEST(MBTilesWriter, TheDemoFileHoldsTheDrawnTilesAroundThePoint) {
  DemoArea area;
  area.firstLevel = 17;
  area.lastLevel = 18;
  area.radius = 1;
  const MbtilesContent content = DemoMbtilesContent(area);
  // Radius 1 means 3 by 3 tiles, and two levels of 9 make 18.
  ASSERT_EQ(content.tiles.size(), 18u);
  MapOrigin origin;
  const TilePosition centre = LatLonToTile(18, area.latitude, area.longitude, origin);
  bool found = false;
  for (const MbtilesTile& t : content.tiles) {
    // Level 18 is zoom 17 in the content, so the centre computed for level 18 is looked for there.
    if (t.z == 17 && t.x == centre.TileX && t.y == centre.TileY) {
      found = true;
      // Comparing encoded bytes works because the same drawing and the same encoder give the same
      // PNG.
      EXPECT_EQ(t.bytes, EncodeImage(DrawTile(TileId{18, t.x, t.y}, false), "PNG"));
    }
  }
  EXPECT_TRUE(found);
}

TEST(MBTilesWriter, TheToolWritesAFileTheSourceReads) {
  TempWorkDir dir;
  QProcess tool;
  tool.start(PLOVER_MAKE_MBTILES_PATH,
             {"demo.mbtiles", "--lat", "52.276246", "--lon", "104.281969", "--levels", "18-18", "--radius", "1"});
  // The exit code means something only after the process has ended, so a timeout stops the test
  // here.
  ASSERT_TRUE(tool.waitForFinished(60000));
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  // One level with radius 1 gives 3 by 3 tiles.
  EXPECT_EQ(StoredRows("demo.mbtiles").size(), 9u);
  MbtilesTileSource source(ParseTileSourceLine("demo.mbtiles"));
  QImage picture;
  const TileReply reply = FetchPicture(source, 103503, 43131, 18, {}, picture);
  EXPECT_TRUE(reply.Ok()) << reply.reason;
  EXPECT_EQ(picture.size(), QSize(256, 256));

  QProcess bad;
  // The range runs backwards, so the tool must refuse it with exit code 2 and leave no file
  // behind.
  bad.start(PLOVER_MAKE_MBTILES_PATH, {"x.mbtiles", "--levels", "9-3"});
  ASSERT_TRUE(bad.waitForFinished(60000));
  EXPECT_EQ(bad.exitCode(), 2);
  EXPECT_FALSE(std::filesystem::exists("x.mbtiles"));
}
