#include "map/TileCellFailure.h"

#include <cerrno>

#include "common/Cp1251.h"

namespace {

constexpr long kProxyAuthenticationRequired = 407;

// The kind names the fault as a user would check it; the reason adds what was seen.
std::string Headline(const CellFailure& f) {
  switch (f.kind) {
    case CellFailureKind::kNoConnection:
      return Ru("сервер недоступен");
    case CellFailureKind::kProxyRefused:
      return Ru("прокси-сервер отказал");
    case CellFailureKind::kTimeOut:
      return Ru("истекло время ожидания");
    case CellFailureKind::kHttpStatus:
      return Ru("сервер ответил ошибкой HTTP ") + std::to_string(f.status);
    case CellFailureKind::kNotAPicture:
      return Ru("ответ сервера не является снимком");
    case CellFailureKind::kTooLarge:
      return Ru("снимок слишком велик");
    case CellFailureKind::kNotCached:
      return Ru("снимок не записан в кэш");
    case CellFailureKind::kTransfer:
      break;
  }
  return Ru("ошибка передачи");
}

// After "из": "из 21 клетки", but "из 9 клеток" and "из 11 клеток".
std::string CellsWord(int count) {
  return count % 10 == 1 && count % 100 != 11 ? Ru("клетки") : Ru("клеток");
}

}  // namespace

CellFailure CellFailureOf(const HttpResult& result, bool viaProxy) {
  CellFailure f;
  f.status = result.status;
  f.reason = result.reason;
  switch (result.failure) {
    case HttpFailure::kNoConnection:
      f.kind = viaProxy ? CellFailureKind::kProxyRefused : CellFailureKind::kNoConnection;
      // Through a proxy the connection that failed is the proxy's.
      if (viaProxy) f.reason = Ru("нет соединения с прокси-сервером");
      break;
    case HttpFailure::kNoAnswer:
    case HttpFailure::kTooSlow:
      f.kind = CellFailureKind::kTimeOut;
      break;
    case HttpFailure::kTooLarge:
      f.kind = CellFailureKind::kTooLarge;
      break;
    case HttpFailure::kStatus:
      f.kind = viaProxy && result.status == kProxyAuthenticationRequired ? CellFailureKind::kProxyRefused
                                                                         : CellFailureKind::kHttpStatus;
      // The headline says the status already.
      f.reason = f.kind == CellFailureKind::kHttpStatus ? std::string() : Ru("прокси-сервер требует пароль, ответ 407");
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

std::string MapFailureText(int failedCells, const CellFailure& first) { return MapFailureText(failedCells, 9, first); }

std::string MapFailureText(int failedCells, int cells, const CellFailure& first) {
  std::string why = Headline(first);
  // "ошибка передачи" says nothing the client's own reason does not say better.
  if (!first.reason.empty())
    why = first.kind == CellFailureKind::kTransfer ? first.reason : why + " (" + first.reason + ")";
  return Ru("Карта: нет снимков в ") + std::to_string(failedCells) + Ru(" из ") + std::to_string(cells) + " " +
         CellsWord(cells) + Ru(" — ") + why + ".";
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
