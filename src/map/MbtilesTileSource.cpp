#include "map/MbtilesTileSource.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "map/TilePicture.h"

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

// Whether the file can be read at all, before SQLite is let at it: SQLite says
// "unable to open database file" for a missing file, a folder and a file
// without the right to read it alike.
std::optional<CellFailure> FileFailure(const QByteArray& path, const std::string& shownPath) {
  struct stat info {};
  if (stat(path.constData(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return CellFailure{CellFailureKind::kFileMissing, 0, shownPath, {}};
    return CellFailure{CellFailureKind::kFileUnreadable, 0, std::generic_category().message(errno), {}};
  }
  if (S_ISDIR(info.st_mode))
    return CellFailure{CellFailureKind::kFileUnreadable, 0, TrCp("TileSource", "это папка"), {}};
  // SQLite would wait on a pipe or a device for as long as nobody writes to it, past every deadline.
  if (!S_ISREG(info.st_mode))
    return CellFailure{CellFailureKind::kFileUnreadable, 0, TrCp("TileSource", "это не обычный файл"), {}};
  const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    const std::string why = error == EACCES || error == EPERM ? TrCp("TileSource", "нет права на чтение")
                                                              : std::generic_category().message(error);
    return CellFailure{CellFailureKind::kFileUnreadable, 0, why, {}};
  }
  close(fd);
  return std::nullopt;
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

// The statement goes first: sqlite3_close refuses a connection that still has one. Both calls
// accept null, so a half-finished opening can be cleaned up here too.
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
  return WithArgs(TrCp("TileSource", "файл MBTiles не ответил за %1 с, чтение прервано"),
                  {std::to_string((queryDeadline_.count() + 999) / 1000)});
}

CellFailure MbtilesTileSource::SqliteFailureLocked(int code) const {
  const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
  switch (code & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_ERROR:  // a database, but without the table of tiles
      return CellFailure{CellFailureKind::kNotMbtiles, 0, message, {}};
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return CellFailure{CellFailureKind::kFileUnreadable, 0, message, {}};
    default:
      return CellFailure{CellFailureKind::kFileBroken, 0, message, {}};
  }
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
    if (rc == SQLITE_INTERRUPT && interrupt_ == Interrupt::kDeadline) unresponsive_ = true;
  }
  sqlite3_finalize(statement);
  return value;
}

std::optional<CellFailure> MbtilesTileSource::CheckTilesLocked() {
  sqlite3_stmt* statement = nullptr;
  std::optional<CellFailure> why;
  if (const int rc = sqlite3_prepare_v2(db_, kTilesKind, -1, &statement, nullptr); rc != SQLITE_OK) {
    why = SqliteFailureLocked(rc);
  } else if (sqlite3_step(statement) == SQLITE_ROW) {
    const unsigned char* type = sqlite3_column_text(statement, 0);
    const unsigned char* sql = sqlite3_column_text(statement, 1);
    const bool tableOrView = StartsWithNoCase(type, "table") || StartsWithNoCase(type, "view");
    // A virtual table runs a module's code of its own on every read.
    if (!tableOrView || StartsWithNoCase(sql, "CREATE VIRTUAL")) {
      why = CellFailure{CellFailureKind::kNotMbtiles, 0, TrCp("TileSource", "tiles не таблица и не представление"), {}};
    }
  }
  sqlite3_finalize(statement);
  return why;
}

std::optional<CellFailure> MbtilesTileSource::OpenLocked(const TileFetchHooks& hooks) {
  if (select_) return std::nullopt;
  // Read-only: Plover never changes a map file, and one on a read-only medium opens all the same.
  // The line is code page 1251; the file system names files in the locale's coding.
  const QByteArray path = QFile::encodeName(FromCp1251(entry_.address));
  if (std::optional<CellFailure> why = FileFailure(path, entry_.address)) return why;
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
    // SQLite's message says what is wrong: not a database, no tiles table, a damaged file.
    CellFailure why = SqliteFailureLocked(rc);
    CloseLocked();
    return why;
  }
  if (std::optional<CellFailure> why = CheckTilesLocked()) {
    CloseLocked();
    return why;
  }
  metadataName_ = MetadataLocked("name");
  if (!unresponsive_) metadataAttribution_ = MetadataLocked("attribution");
  if (unresponsive_) {
    CloseLocked();
    return CellFailure{CellFailureKind::kTimeOut, 0, UnresponsiveText(), {}};
  }
  return std::nullopt;
}

TileReply MbtilesTileSource::Fetch(int32_t x, int32_t y, int32_t level, const TileFetchHooks& hooks) {
  auto fail = [&](TileFailure failure, CellFailure why) { return FailedReply(failure, DisplayName(), std::move(why)); };
  if (!entry_.Usable()) return fail(TileFailure::kUnusableSource, PlainFailure(entry_.reason));
  TemplateTile tile;
  switch (ToTemplateTile(x, y, level, entry_.zoom, tile)) {
    case TileAddressFailure::kNone:
      break;
    case TileAddressFailure::kZoomOutOfRange:
      return fail(TileFailure::kZoomOutOfRange,
                  PlainFailure(WithArgs(TrCp("TileSource", "нет снимков масштаба %1"), {std::to_string(level)})));
    case TileAddressFailure::kOutsideWorld:
      return fail(TileFailure::kOutsideWorld, PlainFailure(TrCp("TileSource", "клетка за краем карты")));
  }
  const int64_t row = (int64_t{1} << tile.z) - 1 - tile.y;
  std::optional<CellFailure> why;
  TileFailure failure = TileFailure::kFileUnusable;
  TileReply reply;
  bool found = false;
  {
    std::lock_guard lock(mutex_);
    if (unresponsive_) {
      why = CellFailure{CellFailureKind::kTimeOut, 0, UnresponsiveText(), {}};
    } else {
      why = OpenLocked(hooks);
    }
    if (!why) {
      BeginQueryLocked(&hooks);
      sqlite3_reset(select_);
      sqlite3_bind_int(select_, 1, tile.z);
      sqlite3_bind_int64(select_, 2, tile.x);
      sqlite3_bind_int64(select_, 3, row);
      const int rc = sqlite3_step(select_);
      if (rc == SQLITE_ROW) {
        found = true;
        const void* blob = sqlite3_column_blob(select_, 0);
        const int size = sqlite3_column_bytes(select_, 0);
        if (blob && size > 0) reply.bytes.assign(static_cast<const char*>(blob), static_cast<size_t>(size));
      } else if (rc == SQLITE_TOOBIG) {
        failure = TileFailure::kNotAPicture;
        why = CellFailure{CellFailureKind::kTooLarge,
                          0,
                          WithArgs(TrCp("TileSource", "больше %1 МБ"), {std::to_string(kMaxTileBytes / (1024 * 1024))}),
                          {}};
      } else if (rc == SQLITE_INTERRUPT && interrupt_ == Interrupt::kStopped) {
        failure = TileFailure::kStopped;
        why = PlainFailure(TrCp("TileSource", "остановлено"));
      } else if (rc == SQLITE_INTERRUPT) {
        // A file that took this long for one tile takes it for every other.
        unresponsive_ = true;
        why = CellFailure{CellFailureKind::kTimeOut, 0, UnresponsiveText(), {}};
      } else if (rc != SQLITE_DONE) {
        why = CellFailure{CellFailureKind::kFileBroken, 0, sqlite3_errmsg(db_), {}};
      }
      sqlite3_reset(select_);
      queryHooks_ = nullptr;
    }
  }
  if (why) return fail(failure, *why);
  if (!found) {
    return fail(
        TileFailure::kNoSuchTile,
        CellFailure{
            CellFailureKind::kTileAbsent, 0, WithArgs(TrCp("TileSource", "масштаб %1"), {std::to_string(level)}), {}});
  }
  // Decoded here, so a broken tile is said to be the file's, not a server's.
  if (reply.bytes.empty() || !DecodePicture(reply.bytes, reply.decoded)) {
    const std::string rule = reply.bytes.empty() ? TrCp("TileSource", "пустая запись")
                                                 : TrCp("TileSource", "не JPEG и не PNG до 4096 x 4096");
    return fail(TileFailure::kNotAPicture, CellFailure{CellFailureKind::kBrokenTile, 0, rule, {}});
  }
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
