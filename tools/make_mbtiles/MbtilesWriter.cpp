/*
 * Fills a new SQLite database under a temporary name and moves it into place once it is committed
 * and closed. The Database wrapper keeps the first error and refuses later statements, so Fill can
 * chain its steps with && and WriteMbtiles reads the reason once at the end.
 */
#include "MbtilesWriter.h"

#include <sqlite3.h>

#include <cstdio>

namespace {

class Database {
 public:
  explicit Database(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      Fail();
    }
  }
  // SQLite usually hands back a handle even when opening fails, and that must be closed too;
  // closing null does nothing.
  ~Database() { sqlite3_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  bool Exec(const char* sql) {
    return ok_ && (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK || Fail());
  }

  // One statement run once per row of bind, which binds the row's values.
  template <typename Rows, typename Bind>
  bool Insert(const char* sql, const Rows& rows, Bind bind) {
    sqlite3_stmt* statement = nullptr;
    if (!ok_ || sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) return Fail();
    for (const auto& row : rows) {
      // A stepped statement must be reset before it takes new bindings.
      sqlite3_reset(statement);
      bind(statement, row);
      if (sqlite3_step(statement) != SQLITE_DONE) {
        sqlite3_finalize(statement);
        return Fail();
      }
    }
    sqlite3_finalize(statement);
    return true;
  }

  const std::string& Why() const { return why_; }

 private:
  bool Fail() {
    // Later failures leave the text alone, so the first cause is the one reported.
    if (ok_) why_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
    ok_ = false;
    return false;
  }

  sqlite3* db_ = nullptr;
  bool ok_ = true;
  std::string why_;
};

// One transaction spans all rows, sparing a commit for each. Tiles with the same zoom, column and
// row collide in the unique index, and the later one replaces the earlier.
bool Fill(Database& db, const MbtilesContent& content) {
  return db.Exec(
             "CREATE TABLE metadata (name text, value text);"
             "CREATE TABLE tiles (zoom_level integer, tile_column integer, tile_row integer, tile_data blob);"
             "CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row);"
             "BEGIN;") &&
         db.Insert("INSERT INTO metadata VALUES (?1, ?2)", content.metadata,
                   [](sqlite3_stmt* s, const std::pair<std::string, std::string>& m) {
                     // SQLITE_STATIC makes no copy; the strings belong to content, which outlives
                     // the statement.
                     sqlite3_bind_text(s, 1, m.first.c_str(), -1, SQLITE_STATIC);
                     sqlite3_bind_text(s, 2, m.second.c_str(), -1, SQLITE_STATIC);
                   }) &&
         db.Insert("INSERT OR REPLACE INTO tiles VALUES (?1, ?2, ?3, ?4)", content.tiles,
                   [](sqlite3_stmt* s, const MbtilesTile& t) {
                     sqlite3_bind_int(s, 1, t.z);
                     sqlite3_bind_int64(s, 2, t.x);
                     // Counts the row from the south: at zoom 14, y = 0 becomes 16383.
                     sqlite3_bind_int64(s, 3, (int64_t{1} << t.z) - 1 - t.y);
                     sqlite3_bind_blob(s, 4, t.bytes.data(), static_cast<int>(t.bytes.size()), SQLITE_STATIC);
                   }) &&
         db.Exec("COMMIT;");
}

}  // namespace

bool WriteMbtiles(const std::string& path, const MbtilesContent& content, std::string& why) {
  const std::string temp = path + ".part";
  // Tables left in an old partial file would make CREATE TABLE fail.
  std::remove(temp.c_str());
  bool ok = false;
  {
    // This scope ends before the rename, so the database is closed by then.
    Database db(temp);
    ok = Fill(db, content);
    why = db.Why();
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    why = "cannot rename " + temp + " to " + path;
  }
  if (!ok) std::remove(temp.c_str());
  return ok;
}
