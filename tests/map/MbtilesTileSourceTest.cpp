#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/Cp1251.h"
#include "map/MbtilesTileSource.h"
#include "map/SourcePictures.h"
#include "map/TileSourceFactory.h"
#include "support/TempWorkDir.h"

namespace {

constexpr int32_t kLevel = 18;  // zoom_level 17 in the file
constexpr int32_t kX = 103503;
constexpr int32_t kY = 43131;

QRgb ColourOf(int32_t x, int32_t y) { return qRgb(40 + 60 * (x - kX + 1), 40 + 60 * (y - kY + 1), 90); }

// An MBTiles file written here with plain SQL, rows flipped by hand, so the
// reader's own arithmetic is checked against the format, not against itself.
class MbtilesFile {
 public:
  explicit MbtilesFile(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    Exec(
        "CREATE TABLE metadata (name text, value text);"
        "CREATE TABLE tiles (zoom_level integer, tile_column integer, tile_row integer, tile_data blob);"
        "CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row);");
  }
  ~MbtilesFile() { sqlite3_close(db_); }
  void Exec(const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
  }
  void Metadata(const std::string& name, const std::string& utf8) {
    Exec("INSERT INTO metadata VALUES ('" + name + "', '" + utf8 + "');");
  }
  void Tile(int z, int64_t column, int64_t tmsRow, const std::string& bytes) {
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "INSERT INTO tiles VALUES (?, ?, ?, ?)", -1, &s, nullptr), SQLITE_OK);
    sqlite3_bind_int(s, 1, z);
    sqlite3_bind_int64(s, 2, column);
    sqlite3_bind_int64(s, 3, tmsRow);
    sqlite3_bind_blob(s, 4, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
  }

 private:
  sqlite3* db_ = nullptr;
};

// The nine tiles around the worked example, each its own colour, one of them JPEG.
void WriteNineTiles(const std::string& path) {
  MbtilesFile file(path);
  file.Exec("BEGIN;");
  file.Metadata("name", "Иркутск");
  file.Metadata("attribution", "© Test data");
  file.Metadata("format", "png");
  for (int32_t y = kY - 1; y <= kY + 1; ++y) {
    for (int32_t x = kX - 1; x <= kX + 1; ++x) {
      const bool jpeg = x == kX && y == kY;
      file.Tile(17, x, 131071 - y, jpeg ? FlatJpeg(ColourOf(x, y)) : FlatPng(ColourOf(x, y)));
    }
  }
  // At the unflipped row of the centre: a reader that forgets the flip shows this instead of a placeholder.
  file.Tile(17, kX, kY, FlatPng(qRgb(255, 0, 255)));
  file.Exec("COMMIT;");
}

MbtilesTileSource Source(const std::string& line) { return MbtilesTileSource(ParseTileSourceLine(line)); }

}  // namespace

TEST(MbtilesTileSource, EachTileOfTheViewComesFromItsFlippedRow) {
  TempWorkDir dir;
  WriteNineTiles("region.mbtiles");
  MbtilesTileSource source = Source("region.mbtiles");
  for (int32_t y = kY - 1; y <= kY + 1; ++y) {
    for (int32_t x = kX - 1; x <= kX + 1; ++x) {
      SCOPED_TRACE(std::to_string(x) + " " + std::to_string(y));
      QImage picture;
      const TileReply reply = FetchPicture(source, x, y, kLevel, {}, picture);
      ASSERT_TRUE(reply.Ok()) << reply.reason;
      EXPECT_EQ(reply.origin, TileOrigin::kFile);
      EXPECT_EQ(reply.trafficBytes, 0);
      const QRgb expected = ColourOf(x, y);
      const QRgb got = picture.pixel(4, 4);
      EXPECT_NEAR(qRed(got), qRed(expected), 3);
      EXPECT_NEAR(qGreen(got), qGreen(expected), 3);
      EXPECT_NEAR(qBlue(got), qBlue(expected), 3);
    }
  }
  EXPECT_EQ(source.DisplayName(), Ru("Иркутск"));
  EXPECT_EQ(source.Attribution(), Ru("© Test data"));
}

TEST(MbtilesTileSource, TheLineNamesWinOverTheFile) {
  TempWorkDir dir;
  WriteNineTiles("region.mbtiles");
  MbtilesTileSource source = Source("Offline|region.mbtiles|(c) Mine");
  ASSERT_TRUE(source.Fetch(kX, kY, kLevel, {}).Ok());
  EXPECT_EQ(source.DisplayName(), "Offline");
  EXPECT_EQ(source.Attribution(), "(c) Mine");
}

TEST(MbtilesTileSource, AFileInAFolderOfARussianNameOpens) {
  // The list holds the path in code page 1251, the file system in UTF-8.
  TempWorkDir dir;
  std::filesystem::create_directory("карты");
  WriteNineTiles("карты/region.mbtiles");
  MbtilesTileSource source = Source(Ru("карты/region.mbtiles"));
  const TileReply reply = source.Fetch(kX, kY, kLevel, {});
  EXPECT_TRUE(reply.Ok()) << FromCp1251(reply.reason).toStdString();
}

TEST(MbtilesTileSource, MissingTilesAndLevelsGiveReasons) {
  TempWorkDir dir;
  WriteNineTiles("region.mbtiles");
  struct Case {
    std::string line;
    int32_t x, y, level;
    TileFailure failure;
  };
  const Case cases[] = {
      {"R|region.mbtiles", kX + 2, kY, kLevel, TileFailure::kNoSuchTile},
      {"R|region.mbtiles", kX, kY, kLevel + 1, TileFailure::kNoSuchTile},
      {"R|region.mbtiles||10-16", kX, kY, kLevel, TileFailure::kZoomOutOfRange},
      {"R|region.mbtiles", 0, -1, 3, TileFailure::kOutsideWorld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " " + std::to_string(c.x) + " L" + std::to_string(c.level));
    MbtilesTileSource source = Source(c.line);
    const TileReply reply = source.Fetch(c.x, c.y, c.level, {});
    EXPECT_EQ(reply.failure, c.failure);
    EXPECT_TRUE(reply.bytes.empty());
    EXPECT_EQ(reply.reason.find(Ru("Источник «R»: ")), 0u) << reply.reason;
  }
}

TEST(MbtilesTileSource, BrokenOrAbsentFilesGiveAReasonNeverACrash) {
  TempWorkDir dir;
  WriteNineTiles("good.mbtiles");
  const std::string good = dir.read("good.mbtiles");
  {
    MbtilesFile noTiles("no-tiles.mbtiles");
    noTiles.Exec("DROP TABLE tiles;");
  }
  dir.write("text.mbtiles", "this is not a database, only text that claims to be one\n");
  dir.write("empty.mbtiles", "");
  // The header survives, the pages it points to are gone.
  dir.write("cut.mbtiles", good.substr(0, 1024));
  struct Case {
    std::string file;
  };
  const Case cases[] = {{"absent.mbtiles"}, {"no-tiles.mbtiles"}, {"text.mbtiles"}, {"empty.mbtiles"}, {"cut.mbtiles"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    MbtilesTileSource source = Source("F|" + c.file);
    const TileReply reply = source.Fetch(kX, kY, kLevel, {});
    EXPECT_EQ(reply.failure, TileFailure::kFileUnusable);
    EXPECT_NE(reply.reason.find(Ru("Источник «F»: ")), std::string::npos) << reply.reason;
    EXPECT_NE(reply.reason.find("MBTiles"), std::string::npos) << reply.reason;
  }
  EXPECT_FALSE(std::filesystem::exists("absent.mbtiles"));
  EXPECT_EQ(dir.read("good.mbtiles"), good);
}

TEST(MbtilesTileSource, AFileThatAppearsLaterIsFoundAndNeverChanged) {
  TempWorkDir dir;
  MbtilesTileSource source = Source("later.mbtiles");
  EXPECT_EQ(source.Fetch(kX, kY, kLevel, {}).failure, TileFailure::kFileUnusable);
  WriteNineTiles("later.mbtiles");
  chmod("later.mbtiles", 0444);
  const std::string before = dir.read("later.mbtiles");
  EXPECT_TRUE(source.Fetch(kX, kY, kLevel, {}).Ok());
  EXPECT_EQ(dir.read("later.mbtiles"), before);
  EXPECT_FALSE(std::filesystem::exists("later.mbtiles-journal"));
  EXPECT_FALSE(std::filesystem::exists("later.mbtiles-wal"));
}

TEST(MbtilesTileSource, TheFactoryMakesOneForAFileLine) {
  TempWorkDir dir;
  WriteNineTiles("region.mbtiles");
  TileSourceContext context;  // no HTTP client: a file needs none
  auto source = MakeTileSource("region.mbtiles", context);
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->Fetch(kX, kY, kLevel, {}).Ok());
}
