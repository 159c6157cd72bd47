#include "map/MbtilesTileSource.h"

#include <sqlite3.h>

#include <QFile>

#include "common/Cp1251.h"

namespace {
constexpr char kSelectTile[] =
    "SELECT tile_data FROM tiles WHERE zoom_level = ?1 AND tile_column = ?2 AND tile_row = ?3";

// MBTiles texts are UTF-8; Plover holds cp1251.
std::string FromUtf8(const unsigned char* text) {
  return text ? ToCp1251(QString::fromUtf8(reinterpret_cast<const char*>(text))) : std::string();
}
}  // namespace

MbtilesTileSource::MbtilesTileSource(TileSourceEntry entry) : entry_(std::move(entry)) {}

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

std::string MbtilesTileSource::MetadataLocked(const char* name) {
  sqlite3_stmt* statement = nullptr;
  std::string value;
  if (sqlite3_prepare_v2(db_, "SELECT value FROM metadata WHERE name = ?1", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
    value = FromUtf8(sqlite3_column_text(statement, 0));
  }
  sqlite3_finalize(statement);
  return value;
}

std::string MbtilesTileSource::OpenLocked() {
  if (select_) return {};
  // Read-only: Plover never changes a map file, and one on a read-only medium opens all the same.
  // The line is code page 1251; the file system names files in the locale's coding.
  const QByteArray path = QFile::encodeName(FromCp1251(entry_.address));
  int rc = sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kSelectTile, -1, &select_, nullptr);
  if (rc != SQLITE_OK) {
    // The message says what is wrong: no such file, not a database, no tiles table.
    std::string why = Ru("файл не открывается как MBTiles (") + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) + ")";
    CloseLocked();
    return why;
  }
  metadataName_ = MetadataLocked("name");
  metadataAttribution_ = MetadataLocked("attribution");
  return {};
}

TileReply MbtilesTileSource::Fetch(int32_t x, int32_t y, int32_t level, const TileFetchHooks&) {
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
  int rc = SQLITE_OK;
  {
    std::lock_guard lock(mutex_);
    why = OpenLocked();
    if (why.empty()) {
      sqlite3_reset(select_);
      sqlite3_bind_int(select_, 1, tile.z);
      sqlite3_bind_int64(select_, 2, tile.x);
      sqlite3_bind_int64(select_, 3, row);
      rc = sqlite3_step(select_);
      if (rc == SQLITE_ROW) {
        const void* blob = sqlite3_column_blob(select_, 0);
        const int size = sqlite3_column_bytes(select_, 0);
        if (blob && size > 0) reply.bytes.assign(static_cast<const char*>(blob), static_cast<size_t>(size));
      } else if (rc != SQLITE_DONE) {
        why = Ru("файл MBTiles повреждён (") + sqlite3_errmsg(db_) + ")";
      }
      sqlite3_reset(select_);
    }
  }
  if (!why.empty()) return fail(TileFailure::kFileUnusable, why);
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
