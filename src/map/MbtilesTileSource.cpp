#include "map/MbtilesTileSource.h"

#include <sqlite3.h>

#include <QFile>
#include <cstring>

#include "common/Cp1251.h"

namespace {

constexpr char kSelectTile[] =
    "SELECT tile_data FROM tiles WHERE zoom_level = ?1 AND tile_column = ?2 AND tile_row = ?3";
constexpr char kTilesKind[] = "SELECT type, sql FROM sqlite_master WHERE name = 'tiles'";
// The progress handler is asked after this many virtual machine steps: a few
// microseconds apart, so a stop ends any query at once.
constexpr int kProgressSteps = 1000;

// MBTiles texts are UTF-8; Plover holds cp1251.
std::string FromUtf8(const unsigned char* text) {
  return text ? ToCp1251(QString::fromUtf8(reinterpret_cast<const char*>(text))) : std::string();
}

bool StartsWithNoCase(const unsigned char* text, const char* prefix) {
  if (!text) return false;
  return sqlite3_strnicmp(reinterpret_cast<const char*>(text), prefix, static_cast<int>(strlen(prefix))) == 0;
}

}  // namespace

MbtilesTileSource::MbtilesTileSource(TileSourceEntry entry, std::chrono::milliseconds queryDeadline)
    : entry_(std::move(entry)), queryDeadline_(queryDeadline) {}

MbtilesTileSource::~MbtilesTileSource() {
  std::lock_guard lock(mutex_);
  CloseLocked();
}

void MbtilesTileSource::CloseLocked() {
  sqlite3_finalize(select_);
  select_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
}

int MbtilesTileSource::OnProgress(void* self) {
  auto& source = *static_cast<MbtilesTileSource*>(self);
  const TileFetchHooks* hooks = source.queryHooks_;
  if (hooks && (hooks->Stopped() || hooks->Superseded())) {
    source.interrupt_ = Interrupt::kStopped;
    return 1;
  }
  if (std::chrono::steady_clock::now() >= source.queryDeadlineAt_) {
    source.interrupt_ = Interrupt::kDeadline;
    return 1;
  }
  return 0;
}

std::string MbtilesTileSource::UnresponsiveText() const {
  return Ru("файл MBTiles не ответил за ") + std::to_string((queryDeadline_.count() + 999) / 1000) +
         Ru(" с, чтение прервано");
}

void MbtilesTileSource::BeginQueryLocked(const TileFetchHooks* hooks) {
  queryHooks_ = hooks;
  queryDeadlineAt_ = std::chrono::steady_clock::now() + queryDeadline_;
  interrupt_ = Interrupt::kNone;
}

std::string MbtilesTileSource::MetadataLocked(const char* name) {
  sqlite3_stmt* statement = nullptr;
  std::string value;
  if (sqlite3_prepare_v2(db_, "SELECT value FROM metadata WHERE name = ?1", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC) == SQLITE_OK) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) value = FromUtf8(sqlite3_column_text(statement, 0));
    if (rc == SQLITE_INTERRUPT && interrupt_ == Interrupt::kDeadline) unresponsive_ = UnresponsiveText();
  }
  sqlite3_finalize(statement);
  return value;
}

std::string MbtilesTileSource::CheckTilesLocked() {
  sqlite3_stmt* statement = nullptr;
  std::string why;
  if (sqlite3_prepare_v2(db_, kTilesKind, -1, &statement, nullptr) != SQLITE_OK) {
    why = Ru("файл не открывается как MBTiles (") + sqlite3_errmsg(db_) + ")";
  } else if (sqlite3_step(statement) == SQLITE_ROW) {
    const unsigned char* type = sqlite3_column_text(statement, 0);
    const unsigned char* sql = sqlite3_column_text(statement, 1);
    const bool tableOrView = StartsWithNoCase(type, "table") || StartsWithNoCase(type, "view");
    // A virtual table runs a module's code of its own on every read.
    if (!tableOrView || StartsWithNoCase(sql, "CREATE VIRTUAL")) {
      why = Ru("файл MBTiles: tiles не таблица и не представление");
    }
  }
  sqlite3_finalize(statement);
  return why;
}

std::string MbtilesTileSource::OpenLocked(const TileFetchHooks& hooks) {
  if (select_) return {};
  // Read-only: Plover never changes a map file, and one on a read-only medium opens all the same.
  // The line is code page 1251; the file system names files in the locale's coding.
  const QByteArray path = QFile::encodeName(FromCp1251(entry_.address));
  int rc = sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    // No blob or text larger than a tile is ever made: a stored one is refused
    // by the length in its record before a byte of it is read, one a view
    // computes before it is allocated.
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, static_cast<int>(kMaxTileBytes));
    // Views and triggers of the file may call only functions without side effects.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_progress_handler(db_, kProgressSteps, &MbtilesTileSource::OnProgress, this);
    BeginQueryLocked(&hooks);
    rc = sqlite3_prepare_v2(db_, kSelectTile, -1, &select_, nullptr);
  }
  if (rc != SQLITE_OK) {
    // The message says what is wrong: no such file, not a database, no tiles table.
    std::string why = Ru("файл не открывается как MBTiles (") + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) + ")";
    CloseLocked();
    return why;
  }
  if (std::string why = CheckTilesLocked(); !why.empty()) {
    CloseLocked();
    return why;
  }
  metadataName_ = MetadataLocked("name");
  if (unresponsive_.empty()) metadataAttribution_ = MetadataLocked("attribution");
  if (!unresponsive_.empty()) {
    CloseLocked();
    return unresponsive_;
  }
  return {};
}

TileReply MbtilesTileSource::Fetch(int32_t x, int32_t y, int32_t level, const TileFetchHooks& hooks) {
  TileReply reply;
  auto fail = [&](TileFailure failure, const std::string& why) {
    reply.failure = failure;
    reply.reason = SourceReason(DisplayName(), why);
    return reply;
  };
  if (!entry_.Usable()) return fail(TileFailure::kUnusableSource, entry_.reason);
  TemplateTile tile;
  switch (ToTemplateTile(x, y, level, entry_.zoom, tile)) {
    case TileAddressFailure::kNone:
      break;
    case TileAddressFailure::kZoomOutOfRange:
      return fail(TileFailure::kZoomOutOfRange, Ru("нет снимков масштаба ") + std::to_string(level));
    case TileAddressFailure::kOutsideWorld:
      return fail(TileFailure::kOutsideWorld, Ru("клетка за краем карты"));
  }
  const int64_t row = (int64_t{1} << tile.z) - 1 - tile.y;
  std::string why;
  TileFailure failure = TileFailure::kFileUnusable;
  {
    std::lock_guard lock(mutex_);
    why = unresponsive_;
    if (why.empty()) why = OpenLocked(hooks);
    if (why.empty()) {
      BeginQueryLocked(&hooks);
      sqlite3_reset(select_);
      sqlite3_bind_int(select_, 1, tile.z);
      sqlite3_bind_int64(select_, 2, tile.x);
      sqlite3_bind_int64(select_, 3, row);
      const int rc = sqlite3_step(select_);
      if (rc == SQLITE_ROW) {
        const void* blob = sqlite3_column_blob(select_, 0);
        const int size = sqlite3_column_bytes(select_, 0);
        if (blob && size > 0) reply.bytes.assign(static_cast<const char*>(blob), static_cast<size_t>(size));
      } else if (rc == SQLITE_TOOBIG) {
        failure = TileFailure::kNotAPicture;
        why = Ru("снимок в файле больше ") + std::to_string(kMaxTileBytes / (1024 * 1024)) + Ru(" МБ");
      } else if (rc == SQLITE_INTERRUPT && interrupt_ == Interrupt::kStopped) {
        failure = TileFailure::kStopped;
        why = Ru("остановлено");
      } else if (rc == SQLITE_INTERRUPT) {
        // A file that took this long for one tile takes it for every other.
        unresponsive_ = why = UnresponsiveText();
      } else if (rc != SQLITE_DONE) {
        why = Ru("файл MBTiles повреждён (") + sqlite3_errmsg(db_) + ")";
      }
      sqlite3_reset(select_);
      queryHooks_ = nullptr;
    }
  }
  if (!why.empty()) return fail(failure, why);
  if (reply.bytes.empty()) return fail(TileFailure::kNoSuchTile, Ru("в файле нет этого снимка"));
  reply.origin = TileOrigin::kFile;
  return reply;
}

std::string MbtilesTileSource::DisplayName() const {
  if (!entry_.name.empty()) return entry_.name;
  std::lock_guard lock(mutex_);
  return metadataName_.empty() ? entry_.address : metadataName_;
}

std::string MbtilesTileSource::Attribution() const {
  if (!entry_.attribution.empty()) return entry_.attribution;
  std::lock_guard lock(mutex_);
  return metadataAttribution_;
}
