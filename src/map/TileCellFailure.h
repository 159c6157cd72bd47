#pragma once
// Why a cell of the view shows the placeholder instead of its tile, and the
// status line's words for it: one set of words for every source, so a server
// that is down, a proxy that refuses and a certificate nobody vouches for read
// the same whether the line is in the original form, a URL template or an
// MBTiles file. A build names only its first failure: one broken server or
// proxy fails every cell the same way, and the panel is short.
#include <map>
#include <string>

#include "map/HttpClient.h"

enum class CellFailureKind {
  kNoConnection,    // the tile server refused the connection or its name was not found
  kProxyRefused,    // the proxy refused the connection, or asked for a password
  kTimeOut,         // no answer, or a reply too slow, within the client's stall limit or deadline
  kTls,             // no secure connection could be made; the reason holds libcurl's own words
  kHttpStatus,      // an error status
  kRedirect,        // a redirect, which is not followed
  kNotAPicture,     // a body that is no picture of the layer's kind
  kTooLarge,        // a body beyond the client's limit, or a tile of a file beyond the source's
  kNotCached,       // the picture could not be written into the tile cache
  kFileMissing,     // the source's file is not there
  kFileUnreadable,  // the file is there, but may not or cannot be read
  kNotMbtiles,      // the file is no MBTiles file
  kFileBroken,      // reading the file failed: a damaged database, or one that did not answer
  kTileAbsent,      // the file holds no tile of the cell
  kBrokenTile,      // the file's tile is no picture
  kTransfer,        // anything else: a transfer broken off, a source that cannot be used
};

struct CellFailure {
  CellFailureKind kind = CellFailureKind::kTransfer;
  long status = 0;     // the HTTP status of kHttpStatus and kRedirect
  std::string reason;  // the detail in plain Russian (cp1251), e.g. HttpResult::reason; may be empty
  // The name of a template or file source, which its failures name; empty for
  // a line in the original form, whose failures have never named a source.
  std::string source;
};

// The failure of a tile request that did not succeed; viaProxy when the
// request went through the user's proxy. The same for the address service.
CellFailure CellFailureOf(const HttpResult& result, bool viaProxy);
// The failure of a cache write that returned the errno err.
CellFailure CacheWriteFailure(int err);

// What went wrong, without the source: "сервер недоступен (нет соединения с
// сервером)", "сервер ответил ошибкой HTTP 404"; cp1251, in lower case, to
// follow a colon or a dash.
std::string FailureWhy(const CellFailure& failure);
// The same with the source it befell, when it has a name: "источник «Мои
// карты»: сервер недоступен (...)"; to follow a dash.
std::string FailureWords(const CellFailure& failure);

// "Карта: нет снимков в 3 из 9 клеток — сервер недоступен (...)."; cp1251.
std::string MapFailureText(int failedCells, const CellFailure& first);
// The same for a view of any number of cells.
std::string MapFailureText(int failedCells, int cells, const CellFailure& first);

// "Карта: показаны снимки из кэша от 01.11.2023 10:00: источник «…»: сервер
// недоступен (...)."; cp1251. cachedAt (Unix seconds) is the oldest copy
// shown, in the local time of the machine; why, the failure they stand in for.
std::string StaleTilesText(int64_t cachedAt, const CellFailure& why);
// "01.11.2023 10:00": a moment in the user's local time, as the status line gives dates.
std::string LocalDateTimeText(int64_t unixSeconds);

// The cells of one build that show the placeholder. The centre is fetched
// twice, so a later tile in a cell takes its failure back.
class PlaceholderCells {
 public:
  void Failed(int cell, const CellFailure& failure);
  void Shown(int cell);
  int Count() const { return static_cast<int>(cells_.size()); }
  // The earliest failure of the cells that still show the placeholder; Count() > 0.
  const CellFailure& First() const;

 private:
  struct Entry {
    int order;
    CellFailure failure;
  };
  std::map<int, Entry> cells_;
  int next_ = 0;
};
