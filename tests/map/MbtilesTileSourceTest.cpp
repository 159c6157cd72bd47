#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "common/Cp1251.h"
#include "map/MbtilesTileSource.h"
#include "map/SourcePictures.h"
#include "map/TileSourceFactory.h"
#include "support/TempWorkDir.h"

namespace {

constexpr int32_t kLevel = 18;  // zoom_level 17 in the file
constexpr int32_t kX = 103503;
constexpr int32_t kY = 43131;

// The offsets -1, 0 and 1 from the centre give 40, 100 and 160, red by column and green by row.
// Neighbours thus differ by 60, far beyond the tolerance of 3 in the comparison, so a swapped row
// or column cannot pass.
QRgb ColourOf(int32_t x, int32_t y) { return qRgb(40 + 60 * (x - kX + 1), 40 + 60 * (y - kY + 1), 90); }

// An MBTiles file written here with plain SQL, rows flipped by hand, so the
// reader's own arithmetic is checked against the format, not against itself.
class MbtilesFile {
 public:
  // Opening creates the file if it is absent. The checks are EXPECT because a fatal assertion
  // returns from its function, which a constructor does not allow.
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
    // SQLite allocates the message, so it has to be released here; on success the pointer is still
    // null and the call does nothing.
    sqlite3_free(error);
  }
  // Both texts are pasted into the SQL as they stand, so neither may contain a single quote.
  void Metadata(const std::string& name, const std::string& utf8) {
    Exec("INSERT INTO metadata VALUES ('" + name + "', '" + utf8 + "');");
  }
  // Takes the row as stored, counted from the south; callers do the flip. The unique index makes a
  // second insert of the same tile fail the step below.
  void Tile(int z, int64_t column, int64_t tmsRow, const std::string& bytes) {
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "INSERT INTO tiles VALUES (?, ?, ?, ?)", -1, &s, nullptr), SQLITE_OK);
    sqlite3_bind_int(s, 1, z);
    sqlite3_bind_int64(s, 2, column);
    sqlite3_bind_int64(s, 3, tmsRow);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes. Parameters are numbered from
    // 1.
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
  // One transaction for all inserts spares a commit per row. It must be committed before the
  // destructor closes the connection, or the rows are rolled back.
  file.Exec("BEGIN;");
  file.Metadata("name", "Иркутск");
  file.Metadata("attribution", "© Test data");
  file.Metadata("format", "png");
  for (int32_t y = kY - 1; y <= kY + 1; ++y) {
    for (int32_t x = kX - 1; x <= kX + 1; ++x) {
      const bool jpeg = x == kX && y == kY;
      // Zoom 17 has 131072 rows, 0 to 131071 from the south, so y 43131 is stored in row 131071 -
      // 43131 = 87940.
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
      // The centre tile is JPEG, which may shift a flat colour slightly, hence a tolerance instead
      // of equality.
      EXPECT_NEAR(qRed(got), qRed(expected), 3);
      EXPECT_NEAR(qGreen(got), qGreen(expected), 3);
      EXPECT_NEAR(qBlue(got), qBlue(expected), 3);
    }
  }
  // The line gave only a file, so both texts come from the metadata table, converted from UTF-8 to
  // the code page.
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
  {
    MbtilesFile file("broken.mbtiles");
    file.Tile(17, kX, 131071 - kY, "<html>not a picture</html>");
    file.Tile(17, kX + 1, 131071 - kY, "");
  }
  struct Case {
    std::string line;
    int32_t x, y, level;
    TileFailure failure;
    const char* text;  // the reason in full; empty: its start only
  };
  const Case cases[] = {
      {"R|region.mbtiles", kX + 2, kY, kLevel, TileFailure::kNoSuchTile,
       "Источник «R»: в файле нет снимков этого места (масштаб 18)"},
      {"R|region.mbtiles", kX, kY, kLevel + 1, TileFailure::kNoSuchTile,
       "Источник «R»: в файле нет снимков этого места (масштаб 19)"},
      {"R|broken.mbtiles", kX, kY, kLevel, TileFailure::kNotAPicture,
       "Источник «R»: снимок в файле повреждён (не JPEG и не PNG до 4096 x 4096)"},
      {"R|broken.mbtiles", kX + 1, kY, kLevel, TileFailure::kNotAPicture,
       "Источник «R»: снимок в файле повреждён (пустая запись)"},
      {"R|region.mbtiles||10-16", kX, kY, kLevel, TileFailure::kZoomOutOfRange, ""},
      {"R|region.mbtiles", 0, -1, 3, TileFailure::kOutsideWorld, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " " + std::to_string(c.x) + " L" + std::to_string(c.level));
    MbtilesTileSource source = Source(c.line);
    const TileReply reply = source.Fetch(c.x, c.y, c.level, {});
    EXPECT_EQ(reply.failure, c.failure);
    EXPECT_TRUE(reply.decoded.isNull());
    EXPECT_EQ(reply.reason.find(Ru("Источник «R»: ")), 0u) << reply.reason;
    if (*c.text) EXPECT_EQ(reply.reason, Ru(c.text)) << FromCp1251(reply.reason).toStdString();
  }
}

// Each way a file can fail to be an MBTiles file is told apart, in the words
// the status line uses for every source, with SQLite's own detail.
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
  std::filesystem::create_directory("folder.mbtiles");
  ASSERT_EQ(mkfifo("pipe.mbtiles", 0600), 0);
  dir.write("locked.mbtiles", good);
  chmod("locked.mbtiles", 0);
  struct Case {
    std::string file;
    CellFailureKind kind;
    const char* text;
  };
  std::vector<Case> cases = {
      {"absent.mbtiles", CellFailureKind::kFileMissing, "Источник «F»: файл не найден (absent.mbtiles)"},
      {"folder.mbtiles", CellFailureKind::kFileUnreadable, "Источник «F»: файл не читается (это папка)"},
      {"pipe.mbtiles", CellFailureKind::kFileUnreadable, "Источник «F»: файл не читается (это не обычный файл)"},
      {"no-tiles.mbtiles", CellFailureKind::kNotMbtiles,
       "Источник «F»: файл не в формате MBTiles (no such table: tiles)"},
      {"empty.mbtiles", CellFailureKind::kNotMbtiles, "Источник «F»: файл не в формате MBTiles (no such table: tiles)"},
      {"text.mbtiles", CellFailureKind::kNotMbtiles,
       "Источник «F»: файл не в формате MBTiles (file is not a database)"},
      {"cut.mbtiles", CellFailureKind::kFileBroken, "Источник «F»: файл повреждён (database disk image is malformed)"},
  };
  // The superuser reads any file whatever its mode.
  if (geteuid() != 0) {
    cases.push_back(
        {"locked.mbtiles", CellFailureKind::kFileUnreadable, "Источник «F»: файл не читается (нет права на чтение)"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    MbtilesTileSource source = Source("F|" + c.file);
    const TileReply reply = source.Fetch(kX, kY, kLevel, {});
    EXPECT_EQ(reply.failure, TileFailure::kFileUnusable);
    EXPECT_EQ(reply.why.kind, c.kind);
    EXPECT_EQ(reply.reason, Ru(c.text)) << FromCp1251(reply.reason).toStdString();
    EXPECT_EQ(reply.why.source, "F");
  }
  EXPECT_FALSE(std::filesystem::exists("absent.mbtiles"));
  EXPECT_EQ(dir.read("good.mbtiles"), good);
}

TEST(MbtilesTileSource, AFileThatAppearsLaterIsFoundAndNeverChanged) {
  TempWorkDir dir;
  MbtilesTileSource source = Source("later.mbtiles");
  // The same source object is used before and after the file appears, so a failure that was
  // remembered would break the second fetch.
  EXPECT_EQ(source.Fetch(kX, kY, kLevel, {}).failure, TileFailure::kFileUnusable);
  WriteNineTiles("later.mbtiles");
  chmod("later.mbtiles", 0444);
  const std::string before = dir.read("later.mbtiles");
  EXPECT_TRUE(source.Fetch(kX, kY, kLevel, {}).Ok());
  EXPECT_EQ(dir.read("later.mbtiles"), before);
  // A journal or write-ahead log beside the file would show that it had been opened for more than
  // reading.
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

namespace {

long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A file whose tiles are what the SQL of a view gives, beside a metadata table.
void WriteViewFile(const std::string& path, const std::string& select) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const std::string sql = "CREATE TABLE metadata (name text, value text); CREATE VIEW tiles AS " + select + ";";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Rows of a recursive view that never ends, none of them the asked tile.
constexpr char kEndlessView[] =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
    "SELECT 17 + 0 * i AS zoom_level, 200000 + i AS tile_column, 87940 AS tile_row, x'00' AS tile_data FROM n";

}  // namespace

// Files that share equal pictures between tiles keep them in a table of their
// own with `tiles` as a view over both: such a file reads like any other.
TEST(MbtilesTileSource, TilesAsAViewOverSharedPicturesAreRead) {
  TempWorkDir dir;
  {
    MbtilesFile file("shared.mbtiles");
    file.Exec(
        "DROP TABLE tiles;"
        "CREATE TABLE map (zoom_level integer, tile_column integer, tile_row integer, tile_id text);"
        "CREATE TABLE images (tile_id text, tile_data blob);"
        "CREATE VIEW tiles AS SELECT zoom_level, tile_column, tile_row, tile_data FROM map "
        "JOIN images ON images.tile_id = map.tile_id;");
    file.Exec("INSERT INTO map VALUES (17, 103503, 87940, 'a');");
    file.Exec("INSERT INTO images VALUES ('a', x'" +
              QByteArray::fromStdString(FlatPng(qRgb(9, 99, 199))).toHex().toStdString() + "');");
  }
  MbtilesTileSource source = Source("shared.mbtiles");
  QImage picture;
  const TileReply reply = FetchPicture(source, kX, kY, kLevel, {}, picture);
  ASSERT_TRUE(reply.Ok()) << reply.reason;
  EXPECT_EQ(picture.pixel(1, 1), qRgb(9, 99, 199));
}

// A view that never ends used to hold the build for ever at full load, "Стоп"
// or not. Now the query ends at its deadline, and the file is not asked again
// by the same source; a stop ends it at once.
TEST(MbtilesTileSource, AQueryThatDoesNotEndIsBrokenOff) {
  TempWorkDir dir;
  WriteViewFile("endless.mbtiles", kEndlessView);
  {
    MbtilesTileSource source(ParseTileSourceLine("E|endless.mbtiles"), std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    const TileReply reply = source.Fetch(kX, kY, kLevel, {});
    const auto first = std::chrono::steady_clock::now() - start;
    EXPECT_GE(first, std::chrono::milliseconds(300));
    EXPECT_LT(first, std::chrono::seconds(3));
    EXPECT_EQ(reply.failure, TileFailure::kFileUnusable);
    EXPECT_EQ(reply.reason,
              Ru("Источник «E»: истекло время ожидания (файл MBTiles не ответил за 1 с, чтение прервано)"));
    const auto again = std::chrono::steady_clock::now();
    EXPECT_EQ(source.Fetch(kX + 1, kY, kLevel, {}).reason, reply.reason);
    EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(100)) << "not asked again";
  }
  {
    // The metadata is read when the file is opened, under the same deadline.
    MbtilesFile file("endless-metadata.mbtiles");
    file.Exec(
        "DROP TABLE metadata;"
        "CREATE VIEW metadata AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
        "SELECT 'x' || i AS name, '' AS value FROM n;");
  }
  {
    MbtilesTileSource source(ParseTileSourceLine("E|endless-metadata.mbtiles"), std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(source.Fetch(kX, kY, kLevel, {}).failure, TileFailure::kFileUnusable);
    EXPECT_EQ(source.Fetch(kX, kY, kLevel, {}).failure, TileFailure::kFileUnusable);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "one deadline, not one a tile";
  }
  {
    MbtilesTileSource source(ParseTileSourceLine("E|endless.mbtiles"));
    std::atomic<bool> stop{false};
    TileFetchHooks hooks;
    hooks.stopRequested = &stop;
    std::thread press([&stop] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      stop = true;
    });
    const auto start = std::chrono::steady_clock::now();
    const TileReply reply = source.Fetch(kX, kY, kLevel, hooks);
    press.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "long before the 5 s deadline";
    EXPECT_EQ(reply.failure, TileFailure::kStopped);
    // A stop marks nothing: the file is asked again, and the next stop ends that at once.
    EXPECT_EQ(source.Fetch(kX, kY, kLevel, hooks).failure, TileFailure::kStopped);
  }
}

// A stored blob of 20 MB, or one a view would make of 900 MB, is refused by its
// length before it is read: memory stays where it was.
TEST(MbtilesTileSource, ATileOverSixteenMegabytesIsRefusedUnread) {
  TempWorkDir dir;
  {
    MbtilesFile file("big.mbtiles");
    file.Exec("INSERT INTO tiles VALUES (17, 103503, 87940, zeroblob(20000000));");
    file.Exec("INSERT INTO tiles VALUES (17, 103504, 87940, zeroblob(16777216));");
  }
  WriteViewFile("zeros.mbtiles",
                "SELECT 17 AS zoom_level, 103503 AS tile_column, 87940 AS tile_row, "
                "zeroblob(900000000) AS tile_data");
  WriteViewFile("random.mbtiles",
                "SELECT 17 AS zoom_level, 103503 AS tile_column, 87940 AS tile_row, "
                "randomblob(900000000) AS tile_data");
  const char* const refused[] = {"big.mbtiles", "zeros.mbtiles", "random.mbtiles"};
  const long before = PeakResidentKb();
  for (const char* file : refused) {
    SCOPED_TRACE(file);
    MbtilesTileSource source = Source(std::string("B|") + file);
    const TileReply reply = source.Fetch(kX, kY, kLevel, {});
    EXPECT_EQ(reply.failure, TileFailure::kNotAPicture);
    EXPECT_TRUE(reply.bytes.empty());
    EXPECT_EQ(reply.reason, Ru("Источник «B»: снимок слишком велик (больше 16 МБ)"));
  }
  EXPECT_LT(PeakResidentKb() - before, 8 * 1024) << "none of them was read";
  // 16 MB exactly is within the limit: read, and then found to be no picture.
  MbtilesTileSource source = Source("B|big.mbtiles");
  const TileReply reply = source.Fetch(kX + 1, kY, kLevel, {});
  EXPECT_EQ(reply.failure, TileFailure::kNotAPicture);
  EXPECT_EQ(reply.why.kind, CellFailureKind::kBrokenTile) << FromCp1251(reply.reason).toStdString();
}

// A virtual table runs a module's code on every read; `tiles` that is neither
// a table nor a view is refused.
TEST(MbtilesTileSource, TilesThatAreAVirtualTableAreRefused) {
  TempWorkDir dir;
  {
    MbtilesFile file("virtual.mbtiles");
    file.Exec(
        "DROP TABLE tiles;"
        "CREATE VIRTUAL TABLE tiles USING fts4(zoom_level, tile_column, tile_row, tile_data);");
  }
  MbtilesTileSource source = Source("V|virtual.mbtiles");
  const TileReply reply = source.Fetch(kX, kY, kLevel, {});
  EXPECT_EQ(reply.failure, TileFailure::kFileUnusable);
  EXPECT_EQ(reply.reason, Ru("Источник «V»: файл не в формате MBTiles (tiles не таблица и не представление)"));
}
