#include "map/TileCellFailure.h"

#include <curl/curl.h>

#include <QDateTime>
#include <cerrno>

#include "common/Cp1251.h"
#include "common/Text.h"

namespace {

constexpr long kProxyAuthenticationRequired = 407;
constexpr long kNotModified = 304;

// The kind names the fault as a user would check it; the reason adds what was seen.
std::string Headline(const CellFailure& f) {
  switch (f.kind) {
    case CellFailureKind::kNoConnection:
      return Ru("сервер недоступен");
    case CellFailureKind::kProxyRefused:
      return Ru("прокси-сервер отказал");
    case CellFailureKind::kTimeOut:
      return Ru("истекло время ожидания");
    case CellFailureKind::kTls:
      return Ru("защищённое соединение не установлено");
    case CellFailureKind::kHttpStatus:
      return Ru("сервер ответил ошибкой HTTP ") + std::to_string(f.status);
    case CellFailureKind::kRedirect:
      return Ru("сервер отсылает по другому адресу (ответ ") + std::to_string(f.status) + Ru("), туда Plover не ходит");
    case CellFailureKind::kNotAPicture:
      return Ru("ответ сервера не является снимком");
    case CellFailureKind::kTooLarge:
      return Ru("снимок слишком велик");
    case CellFailureKind::kNotCached:
      return Ru("снимок не записан в кэш");
    case CellFailureKind::kFileMissing:
      return Ru("файл не найден");
    case CellFailureKind::kFileUnreadable:
      return Ru("файл не читается");
    case CellFailureKind::kNotMbtiles:
      return Ru("файл не в формате MBTiles");
    case CellFailureKind::kFileBroken:
      return Ru("файл повреждён");
    case CellFailureKind::kTileAbsent:
      return Ru("в файле нет снимков этого места");
    case CellFailureKind::kBrokenTile:
      return Ru("снимок в файле повреждён");
    case CellFailureKind::kTransfer:
      break;
  }
  return Ru("ошибка передачи");
}

// After "из": "из 21 клетки", but "из 9 клеток" and "из 11 клеток".
std::string CellsWord(int count) { return count % 10 == 1 && count % 100 != 11 ? Ru("клетки") : Ru("клеток"); }

bool IsRedirect(long status) { return status >= 300 && status <= 399 && status != kNotModified; }

}  // namespace

CellFailure CellFailureOf(const HttpResult& result, bool viaProxy) {
  CellFailure f;
  f.status = result.status;
  f.reason = result.reason;
  switch (result.failure) {
    case HttpFailure::kNoConnection:
      f.kind = viaProxy ? CellFailureKind::kProxyRefused : CellFailureKind::kNoConnection;
      // Through a proxy the connection that failed is the proxy's.
      if (viaProxy && result.curlCode != CURLE_COULDNT_RESOLVE_PROXY) f.reason = Ru("нет соединения с прокси-сервером");
      break;
    case HttpFailure::kProxyRefused:
      f.kind = CellFailureKind::kProxyRefused;
      break;
    case HttpFailure::kNoAnswer:
    case HttpFailure::kTooSlow:
    case HttpFailure::kDeadline:
      f.kind = CellFailureKind::kTimeOut;
      break;
    case HttpFailure::kTls:
      f.kind = CellFailureKind::kTls;
      break;
    case HttpFailure::kTooLarge:
      f.kind = CellFailureKind::kTooLarge;
      break;
    case HttpFailure::kStatus:
      if (viaProxy && result.status == kProxyAuthenticationRequired) {
        f.kind = CellFailureKind::kProxyRefused;
        f.reason = Ru("прокси-сервер требует пароль, ответ 407");
      } else {
        f.kind = IsRedirect(result.status) ? CellFailureKind::kRedirect : CellFailureKind::kHttpStatus;
        f.reason.clear();  // the headline says the status already
      }
      break;
    default:
      f.kind = CellFailureKind::kTransfer;
      break;
  }
  return f;
}

CellFailure CacheWriteFailure(int err) {
  CellFailure f;
  f.kind = CellFailureKind::kNotCached;
  f.reason = err == ENOSPC || err == EDQUOT ? Ru("диск переполнен") : Ru("ошибка записи, код ") + std::to_string(err);
  return f;
}

std::string FailureWhy(const CellFailure& f) {
  if (f.reason.empty()) return Headline(f);
  // "ошибка передачи" says nothing the reason itself does not say better.
  if (f.kind == CellFailureKind::kTransfer) return ContinuedSentence(f.reason);
  return Headline(f) + " (" + f.reason + ")";
}

std::string FailureWords(const CellFailure& f) {
  if (f.source.empty()) return FailureWhy(f);
  return Ru("источник «") + f.source + Ru("»: ") + FailureWhy(f);
}

std::string MapFailureText(int failedCells, const CellFailure& first) { return MapFailureText(failedCells, 9, first); }

std::string MapFailureText(int failedCells, int cells, const CellFailure& first) {
  return Ru("Карта: нет снимков в ") + std::to_string(failedCells) + Ru(" из ") + std::to_string(cells) + " " +
         CellsWord(cells) + Ru(" — ") + FailureWords(first) + ".";
}

std::string LocalDateTimeText(int64_t unixSeconds) {
  return QDateTime::fromSecsSinceEpoch(unixSeconds)
      .toLocalTime()
      .toString(QStringLiteral("dd.MM.yyyy HH:mm"))
      .toStdString();
}

std::string StaleTilesText(int64_t cachedAt, const CellFailure& why) {
  // A copy of unknown age (a cache written before its dates were kept) is still said to be one.
  const std::string since = cachedAt > 0 ? Ru(" от ") + LocalDateTimeText(cachedAt) : std::string();
  return Ru("Карта: показаны снимки из кэша") + since + ": " + FailureWords(why) + ".";
}

void PlaceholderCells::Failed(int cell, const CellFailure& failure) {
  cells_.insert_or_assign(cell, Entry{next_++, failure});
}

void PlaceholderCells::Shown(int cell) { cells_.erase(cell); }

const CellFailure& PlaceholderCells::First() const {
  const Entry* first = nullptr;
  for (const auto& [cell, entry] : cells_) {
    if (!first || entry.order < first->order) first = &entry;
  }
  return first->failure;
}
