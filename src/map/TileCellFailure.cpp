#include "map/TileCellFailure.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QDateTime>
#include <cerrno>

#include "common/Cp1251.h"
#include "common/Text.h"
#include "common/Tr.h"

namespace {

constexpr long kProxyAuthenticationRequired = 407;
constexpr long kNotModified = 304;

// The kind names the fault as a user would check it; the reason adds what was seen.
std::string Headline(const CellFailure& f) {
  switch (f.kind) {
    case CellFailureKind::kNoConnection:
      return TrCp("CellFailure", "сервер недоступен");
    case CellFailureKind::kProxyRefused:
      return TrCp("CellFailure", "прокси-сервер отказал");
    case CellFailureKind::kTimeOut:
      return TrCp("CellFailure", "истекло время ожидания");
    case CellFailureKind::kTls:
      return TrCp("CellFailure", "защищённое соединение не установлено");
    case CellFailureKind::kHttpStatus:
      return WithArgs(TrCp("CellFailure", "сервер ответил ошибкой HTTP %1"), {std::to_string(f.status)});
    case CellFailureKind::kRedirect:
      return WithArgs(TrCp("CellFailure", "сервер отсылает по другому адресу (ответ %1), туда Plover не ходит"),
                      {std::to_string(f.status)});
    case CellFailureKind::kNotAPicture:
      return TrCp("CellFailure", "ответ сервера не является снимком");
    case CellFailureKind::kTooLarge:
      return TrCp("CellFailure", "снимок слишком велик");
    case CellFailureKind::kNotCached:
      return TrCp("CellFailure", "снимок не записан в кэш");
    case CellFailureKind::kFileMissing:
      return TrCp("CellFailure", "файл не найден");
    case CellFailureKind::kFileUnreadable:
      return TrCp("CellFailure", "файл не читается");
    case CellFailureKind::kNotMbtiles:
      return TrCp("CellFailure", "файл не в формате MBTiles");
    case CellFailureKind::kFileBroken:
      return TrCp("CellFailure", "файл повреждён");
    case CellFailureKind::kTileAbsent:
      return TrCp("CellFailure", "в файле нет снимков этого места");
    case CellFailureKind::kBrokenTile:
      return TrCp("CellFailure", "снимок в файле повреждён");
    case CellFailureKind::kTransfer:
      break;
  }
  return TrCp("CellFailure", "ошибка передачи");
}

// After "из": "из 21 клетки", but "из 9 клеток" and "из 11 клеток".
bool TakesGenitiveSingular(int count) { return count % 10 == 1 && count % 100 != 11; }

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
      if (viaProxy && result.curlCode != CURLE_COULDNT_RESOLVE_PROXY)
        f.reason = TrCp("CellFailure", "нет соединения с прокси-сервером");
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
        f.reason = TrCp("HttpClient", "прокси-сервер требует пароль, ответ 407");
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
  f.reason = err == ENOSPC || err == EDQUOT
                 ? TrCp("CellFailure", "диск переполнен")
                 : WithArgs(TrCp("CellFailure", "ошибка записи, код %1"), {std::to_string(err)});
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
  //: %1 is the tile source's name, %2 what went wrong
  return WithArgs(TrCp("CellFailure", "источник «%1»: %2"), {f.source, FailureWhy(f)});
}

std::string MapFailureText(int failedCells, const CellFailure& first) { return MapFailureText(failedCells, 9, first); }

std::string MapFailureText(int failedCells, int cells, const CellFailure& first) {
  // Russian inflects the word by the count's last digits, English by the
  // count itself: each Russian form carries English plural forms of its own.
  //: %1 cells without a tile, of %n cells in all; %2 what went wrong
  const QString sentence =
      TakesGenitiveSingular(cells)
          ? QCoreApplication::translate("CellFailure", "Карта: нет снимков в %1 из %n клетки — %2.", nullptr, cells)
          : QCoreApplication::translate("CellFailure", "Карта: нет снимков в %1 из %n клеток — %2.", nullptr, cells);
  return WithArgs(ToCp1251(sentence), {std::to_string(failedCells), FailureWords(first)});
}

std::string LocalDateTimeText(int64_t unixSeconds) {
  return QDateTime::fromSecsSinceEpoch(unixSeconds)
      .toLocalTime()
      .toString(QStringLiteral("dd.MM.yyyy HH:mm"))
      .toStdString();
}

std::string StaleTilesText(int64_t cachedAt, const CellFailure& why) {
  // A copy of unknown age (a cache written before its dates were kept) is still said to be one.
  if (cachedAt > 0) {
    //: %1 is the date of the cached copy, %2 why the server gave no tile
    return WithArgs(TrCp("CellFailure", "Карта: показаны снимки из кэша от %1: %2."),
                    {LocalDateTimeText(cachedAt), FailureWords(why)});
  }
  return WithArgs(TrCp("CellFailure", "Карта: показаны снимки из кэша: %1."), {FailureWords(why)});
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
