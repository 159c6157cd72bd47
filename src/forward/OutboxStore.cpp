#include "forward/OutboxStore.h"

#include <sqlite3.h>

#include <QUuid>
#include <chrono>
#include <thread>

#include "common/Cp1251.h"
#include "common/Tr.h"

namespace {

sqlite3* Db(void* db) { return static_cast<sqlite3*>(db); }

constexpr int kSchemaVersion = 1;

// Another connection holds the write lock for one row at a time, a fraction
// of a millisecond; SQLite's own busy wait sleeps a whole millisecond and
// more at its first try, which a report would wait behind a sender's
// acknowledgement. This one looks again every 100 us, for up to 5 s.
int BusyWait(void*, int tries) {
  constexpr int kTries = 50000;
  if (tries >= kTries) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(100));
  return 1;
}

constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS queue ("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " target TEXT NOT NULL,"
    " id TEXT NOT NULL,"
    " tracker BLOB NOT NULL,"
    " lat REAL NOT NULL,"
    " lon REAL NOT NULL,"
    " time INTEGER NOT NULL,"
    " speed REAL,"
    " fix INTEGER NOT NULL,"
    " extra BLOB NOT NULL,"
    " UNIQUE (target, id));"
    "CREATE INDEX IF NOT EXISTS queue_by_target ON queue (target, seq);"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);";

// A statement that is finalised however the function that made it ends.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) { code_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return code_ == SQLITE_OK && stmt_ != nullptr; }
  int Code() const { return code_; }
  sqlite3_stmt* get() const { return stmt_; }
  void Text(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Blob(int index, const std::string& bytes) {
    sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int code_ = SQLITE_OK;
};

std::string ColumnBytes(sqlite3_stmt* stmt, int column) {
  const void* bytes = sqlite3_column_blob(stmt, column);
  const int size = sqlite3_column_bytes(stmt, column);
  return bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string();
}

bool Exec(sqlite3* db, const char* sql, std::string& why) {
  const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (code == SQLITE_OK) return true;
  why = OutboxErrorText(code);
  return false;
}

}  // namespace

std::string OutboxErrorText(int sqliteCode) {
  switch (sqliteCode & 0xff) {
    case SQLITE_FULL:
      return TrCp("OutboxStore", "диск переполнен");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return TrCp("OutboxStore", "файл очереди повреждён");
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
      return TrCp("OutboxStore", "нет права записи в файл очереди");
    case SQLITE_CANTOPEN:
      return TrCp("OutboxStore", "файл очереди не открывается");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return TrCp("OutboxStore", "файл очереди занят другой программой");
    case SQLITE_IOERR:
      return TrCp("OutboxStore", "ошибка ввода-вывода при работе с файлом очереди");
    case SQLITE_NOMEM:
      return TrCp("OutboxStore", "не хватает памяти");
    default:
      return WithArgs(TrCp("OutboxStore", "ошибка базы данных очереди (%1)"), {sqlite3_errstr(sqliteCode)});
  }
}

std::unique_ptr<OutboxStore> OutboxStore::Open(const std::string& path, Durability durability, std::string& why,
                                               const std::string& vfs) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const int code = sqlite3_open_v2(path.c_str(), &db, flags, vfs.empty() ? nullptr : vfs.c_str());
  if (code != SQLITE_OK) {
    why = OutboxErrorText(code);
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<OutboxStore> store(new OutboxStore(db));
  sqlite3_busy_handler(db, BusyWait, nullptr);
  sqlite3_extended_result_codes(db, 1);
  // WAL first: the schema is then written through the log like everything after it.
  {
    Statement mode(db, "PRAGMA journal_mode=WAL");
    if (!mode.Ok() || sqlite3_step(mode.get()) != SQLITE_ROW) {
      why = OutboxErrorText(mode.Ok() ? sqlite3_errcode(db) : mode.Code());
      return nullptr;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
    if (!text || std::string(text) != "wal") {
      why = TrCp("OutboxStore", "файл очереди не переводится в режим WAL");
      return nullptr;
    }
  }
  const char* sync = durability == Durability::kFull ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
  if (!Exec(db, sync, why) || !Exec(db, "PRAGMA journal_size_limit=4194304", why)) return nullptr;
  int version = 0;
  {
    Statement read(db, "PRAGMA user_version");
    if (!read.Ok() || sqlite3_step(read.get()) != SQLITE_ROW) {
      why = OutboxErrorText(read.Ok() ? sqlite3_errcode(db) : read.Code());
      return nullptr;
    }
    version = sqlite3_column_int(read.get(), 0);
  }
  if (version > kSchemaVersion) {
    why = TrCp("OutboxStore", "файл очереди записан более новой версией программы");
    return nullptr;
  }
  if (version < kSchemaVersion) {
    const std::string create = std::string("BEGIN IMMEDIATE;") + kSchema +
                               "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT;";
    if (!Exec(db, create.c_str(), why)) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return nullptr;
    }
  }
  return store;
}

OutboxStore::~OutboxStore() { sqlite3_close_v2(Db(db_)); }

bool OutboxStore::Add(const std::vector<std::string>& targets, const ForwardReport& report, std::vector<bool>& added,
                      std::string& why) {
  sqlite3* db = Db(db_);
  added.assign(targets.size(), false);
  if (!Exec(db, "BEGIN IMMEDIATE", why)) return false;
  Statement insert(db,
                   "INSERT OR IGNORE INTO queue (target, id, tracker, lat, lon, time, speed, fix, extra)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  bool ok = insert.Ok();
  int failure = insert.Code();
  for (size_t i = 0; ok && i < targets.size(); ++i) {
    sqlite3_stmt* s = insert.get();
    sqlite3_reset(s);
    insert.Text(1, targets[i]);
    insert.Text(2, report.id);
    insert.Blob(3, report.tracker);
    sqlite3_bind_double(s, 4, report.lat);
    sqlite3_bind_double(s, 5, report.lon);
    sqlite3_bind_int64(s, 6, report.time);
    if (report.speedKmh) {
      sqlite3_bind_double(s, 7, *report.speedKmh);
    } else {
      sqlite3_bind_null(s, 7);
    }
    sqlite3_bind_int(s, 8, report.currentFix ? 1 : 0);
    insert.Blob(9, report.extra);
    if (sqlite3_step(s) != SQLITE_DONE) {
      ok = false;
      failure = sqlite3_errcode(db);
    } else {
      added[i] = sqlite3_changes(db) > 0;
    }
  }
  if (ok) {
    const int code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) return true;
    failure = code;
  }
  why = OutboxErrorText(failure);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  added.assign(targets.size(), false);
  return false;
}

bool OutboxStore::Rows(const std::string& target, int64_t afterSeq, int limit,
                       const std::vector<std::string>& skipTrackers, std::vector<OutboxRow>& rows, std::string& why) {
  rows.clear();
  std::string sql =
      "SELECT seq, id, tracker, lat, lon, time, speed, fix, extra FROM queue WHERE target = ?1 AND seq > ?2";
  if (!skipTrackers.empty()) {
    sql += " AND tracker NOT IN (";
    for (size_t i = 0; i < skipTrackers.size(); ++i) sql += (i ? ", ?" : "?") + std::to_string(i + 4);
    sql += ")";
  }
  sql += " ORDER BY seq LIMIT ?3";
  Statement select(Db(db_), sql);
  if (!select.Ok()) {
    why = OutboxErrorText(select.Code());
    return false;
  }
  sqlite3_stmt* s = select.get();
  select.Text(1, target);
  sqlite3_bind_int64(s, 2, afterSeq);
  sqlite3_bind_int(s, 3, limit);
  for (size_t i = 0; i < skipTrackers.size(); ++i) select.Blob(static_cast<int>(i) + 4, skipTrackers[i]);
  int code = SQLITE_ROW;
  while ((code = sqlite3_step(s)) == SQLITE_ROW) {
    OutboxRow row;
    row.seq = sqlite3_column_int64(s, 0);
    row.target = target;
    ForwardReport& r = row.report;
    r.id = ColumnBytes(s, 1);
    r.tracker = ColumnBytes(s, 2);
    r.lat = sqlite3_column_double(s, 3);
    r.lon = sqlite3_column_double(s, 4);
    r.time = sqlite3_column_int64(s, 5);
    if (sqlite3_column_type(s, 6) != SQLITE_NULL) r.speedKmh = sqlite3_column_double(s, 6);
    r.currentFix = sqlite3_column_int(s, 7) != 0;
    r.extra = ColumnBytes(s, 8);
    rows.push_back(std::move(row));
  }
  if (code == SQLITE_DONE) return true;
  why = OutboxErrorText(sqlite3_errcode(Db(db_)));
  rows.clear();
  return false;
}

bool OutboxStore::Remove(int64_t seq, std::string& why) {
  Statement remove(Db(db_), "DELETE FROM queue WHERE seq = ?1");
  if (!remove.Ok()) {
    why = OutboxErrorText(remove.Code());
    return false;
  }
  sqlite3_bind_int64(remove.get(), 1, seq);
  if (sqlite3_step(remove.get()) == SQLITE_DONE) return true;
  why = OutboxErrorText(sqlite3_errcode(Db(db_)));
  return false;
}

bool OutboxStore::Remove(const std::vector<int64_t>& seqs, std::string& why) {
  if (seqs.size() == 1) return Remove(seqs[0], why);
  if (seqs.empty()) return true;
  sqlite3* db = Db(db_);
  if (!Exec(db, "BEGIN IMMEDIATE", why)) return false;
  Statement remove(db, "DELETE FROM queue WHERE seq = ?1");
  int failure = remove.Ok() ? SQLITE_OK : remove.Code();
  for (size_t i = 0; failure == SQLITE_OK && i < seqs.size(); ++i) {
    sqlite3_reset(remove.get());
    sqlite3_bind_int64(remove.get(), 1, seqs[i]);
    if (sqlite3_step(remove.get()) != SQLITE_DONE) failure = sqlite3_errcode(db);
  }
  if (failure == SQLITE_OK) failure = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (failure == SQLITE_OK) return true;
  why = OutboxErrorText(failure);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

int64_t OutboxStore::Count(const std::string& target) {
  Statement count(Db(db_), "SELECT COUNT(*) FROM queue WHERE target = ?1");
  if (!count.Ok()) return -1;
  count.Text(1, target);
  if (sqlite3_step(count.get()) != SQLITE_ROW) return -1;
  return sqlite3_column_int64(count.get(), 0);
}

std::string OutboxStore::InstallationId() {
  sqlite3* db = Db(db_);
  const std::string fresh = QUuid::createUuid().toString(QUuid::Id128).toStdString();
  // Whoever comes first writes it; everyone reads the one that stayed.
  Statement insert(db, "INSERT OR IGNORE INTO meta (key, value) VALUES ('installation', ?1)");
  if (!insert.Ok()) return {};
  insert.Text(1, fresh);
  if (sqlite3_step(insert.get()) != SQLITE_DONE) return {};
  Statement read(db, "SELECT value FROM meta WHERE key = 'installation'");
  if (!read.Ok() || sqlite3_step(read.get()) != SQLITE_ROW) return {};
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 0));
  return text ? text : "";
}

std::string OutboxStore::JournalMode() {
  Statement mode(Db(db_), "PRAGMA journal_mode");
  if (!mode.Ok() || sqlite3_step(mode.get()) != SQLITE_ROW) return {};
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
  return text ? text : "";
}

int OutboxStore::Synchronous() {
  Statement sync(Db(db_), "PRAGMA synchronous");
  if (!sync.Ok() || sqlite3_step(sync.get()) != SQLITE_ROW) return -1;
  return sqlite3_column_int(sync.get(), 0);
}
