#pragma once
// Why a cell of the view shows the placeholder instead of its tile, and the
// status line's words for it. A build names only its first failure: one
// broken server or proxy fails every cell the same way, and the panel is short.
#include <map>
#include <string>

#include "map/HttpClient.h"

enum class CellFailureKind {
  kNoConnection,  // the tile server refused the connection or its name was not found
  kProxyRefused,  // the proxy refused the connection, or asked for a password
  kTimeOut,       // no answer, or a reply too slow, within the client's stall limit
  kHttpStatus,    // an error status (a redirect too: redirects are not followed)
  kNotAPicture,   // a body that is no picture of the layer's kind
  kTooLarge,      // a body beyond the client's limit
  kNotCached,     // the picture could not be written into the tile cache
  kTransfer,      // anything else: a reply cut short, a transfer broken off
};

struct CellFailure {
  CellFailureKind kind = CellFailureKind::kTransfer;
  long status = 0;     // the HTTP status of kHttpStatus
  std::string reason;  // the detail in plain Russian (cp1251), e.g. HttpResult::reason; may be empty
};

// The failure of a tile request that did not succeed; viaProxy when the
// request went through the user's proxy.
CellFailure CellFailureOf(const HttpResult& result, bool viaProxy);
// The failure of a cache write that returned the errno err.
CellFailure CacheWriteFailure(int err);

// "Карта: нет снимков в 3 из 9 клеток — сервер недоступен (...)."; cp1251.
std::string MapFailureText(int failedCells, const CellFailure& first);
// The same for a view of any number of cells.
std::string MapFailureText(int failedCells, int cells, const CellFailure& first);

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
