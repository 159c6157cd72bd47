// What the status line says of the cells left with the placeholder: the kind
// of fault as a user checks it, with the client's own reason, and which cells
// still count at the end of a build.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "common/Cp1251.h"
#include "map/HttpClient.h"
#include "map/TileCellFailure.h"

namespace {

HttpResult Failed(HttpFailure failure, long status, const char* reasonUtf8) {
  HttpResult r;
  r.failure = failure;
  r.status = status;
  r.reason = Ru(reasonUtf8);
  return r;
}

TEST(TileCellFailure, EachFaultInPlainWords) {
  struct Case {
    const char* name;
    HttpResult result;
    bool viaProxy;
    CellFailureKind kind;
    const char* text;  // for 9 failed cells
  } const cases[] = {
      {"server down", Failed(HttpFailure::kNoConnection, 0, "нет соединения с сервером"), false,
       CellFailureKind::kNoConnection,
       "Карта: нет снимков в 9 из 9 клеток — сервер недоступен (нет соединения с сервером)."},
      {"proxy down", Failed(HttpFailure::kNoConnection, 0, "нет соединения с сервером"), true,
       CellFailureKind::kProxyRefused,
       "Карта: нет снимков в 9 из 9 клеток — прокси-сервер отказал (нет соединения с прокси-сервером)."},
      {"proxy wants a password", Failed(HttpFailure::kStatus, 407, "сервер ответил кодом 407"), true,
       CellFailureKind::kProxyRefused,
       "Карта: нет снимков в 9 из 9 клеток — прокси-сервер отказал (прокси-сервер требует пароль, ответ 407)."},
      {"407 without a proxy is the server's", Failed(HttpFailure::kStatus, 407, "сервер ответил кодом 407"), false,
       CellFailureKind::kHttpStatus, "Карта: нет снимков в 9 из 9 клеток — сервер ответил ошибкой HTTP 407."},
      {"no answer", Failed(HttpFailure::kNoAnswer, 0, "нет ответа от сервера 15 с"), false, CellFailureKind::kTimeOut,
       "Карта: нет снимков в 9 из 9 клеток — истекло время ожидания (нет ответа от сервера 15 с)."},
      {"trickle", Failed(HttpFailure::kTooSlow, 200, "сервер передаёт меньше 64 байт/с уже 15 с"), true,
       CellFailureKind::kTimeOut,
       "Карта: нет снимков в 9 из 9 клеток — истекло время ожидания (сервер передаёт меньше 64 байт/с уже 15 с)."},
      {"not found", Failed(HttpFailure::kStatus, 404, "сервер ответил кодом 404"), false, CellFailureKind::kHttpStatus,
       "Карта: нет снимков в 9 из 9 клеток — сервер ответил ошибкой HTTP 404."},
      {"redirect", Failed(HttpFailure::kStatus, 302, "сервер ответил кодом 302"), true, CellFailureKind::kHttpStatus,
       "Карта: нет снимков в 9 из 9 клеток — сервер ответил ошибкой HTTP 302."},
      {"too large", Failed(HttpFailure::kTooLarge, 200, "ответ сервера больше 16 МБ"), false,
       CellFailureKind::kTooLarge,
       "Карта: нет снимков в 9 из 9 клеток — снимок слишком велик (ответ сервера больше 16 МБ)."},
      {"cut short", Failed(HttpFailure::kTransfer, 200, "ошибка передачи (код curl 18)"), false,
       CellFailureKind::kTransfer, "Карта: нет снимков в 9 из 9 клеток — ошибка передачи (код curl 18)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CellFailure f = CellFailureOf(c.result, c.viaProxy);
    EXPECT_EQ(f.kind, c.kind);
    EXPECT_EQ(MapFailureText(9, f), Ru(c.text));
  }
}

TEST(TileCellFailure, RefusedBodiesAndCacheWrites) {
  struct Case {
    const char* name;
    int cells;
    CellFailure failure;
    const char* text;
  } const cases[] = {
      {"not a picture",
       3,
       {CellFailureKind::kNotAPicture, 200, ""},
       "Карта: нет снимков в 3 из 9 клеток — ответ сервера не является снимком."},
      {"disk full", 1, CacheWriteFailure(ENOSPC),
       "Карта: нет снимков в 1 из 9 клеток — снимок не записан в кэш (диск переполнен)."},
      {"quota", 2, CacheWriteFailure(EDQUOT),
       "Карта: нет снимков в 2 из 9 клеток — снимок не записан в кэш (диск переполнен)."},
      {"no folder", 9, CacheWriteFailure(ENOENT),
       "Карта: нет снимков в 9 из 9 клеток — снимок не записан в кэш (ошибка записи, код 2)."},
      {"transfer without a reason",
       4,
       {CellFailureKind::kTransfer, 0, ""},
       "Карта: нет снимков в 4 из 9 клеток — ошибка передачи."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MapFailureText(c.cells, c.failure), Ru(c.text));
  }
}

TEST(PlaceholderCells, CountsCellsStillFailedAndNamesTheEarliest) {
  const CellFailure timeOut{CellFailureKind::kTimeOut, 0, "t"};
  const CellFailure notFound{CellFailureKind::kHttpStatus, 404, ""};
  const CellFailure down{CellFailureKind::kNoConnection, 0, "d"};
  PlaceholderCells cells;
  EXPECT_EQ(cells.Count(), 0);
  cells.Failed(5, timeOut);  // the centre, first
  cells.Failed(1, notFound);
  cells.Failed(2, down);
  EXPECT_EQ(cells.Count(), 3);
  EXPECT_EQ(cells.First().kind, CellFailureKind::kTimeOut);
  // The centre's second fetch in its turn brings the tile: it no longer counts.
  cells.Shown(5);
  EXPECT_EQ(cells.Count(), 2);
  EXPECT_EQ(cells.First().kind, CellFailureKind::kHttpStatus) << "cell 1 failed before cell 2";
  // A cell failing again counts once, in the order of its latest failure.
  cells.Failed(1, down);
  EXPECT_EQ(cells.Count(), 2);
  EXPECT_EQ(cells.First().reason, "d");
  cells.Shown(7);  // never failed
  EXPECT_EQ(cells.Count(), 2);
}

}  // namespace

TEST(TileCellFailure, AViewOfAnySizeCountsItsOwnCells) {
  const CellFailure timeOut{CellFailureKind::kTimeOut, 0, ""};
  struct Case {
    int failed, cells;
    const char* text;
  } const cases[] = {
      {3, 40, "Карта: нет снимков в 3 из 40 клеток — истекло время ожидания."},
      {1, 21, "Карта: нет снимков в 1 из 21 клетки — истекло время ожидания."},
      {11, 11, "Карта: нет снимков в 11 из 11 клеток — истекло время ожидания."},
      {5, 111, "Карта: нет снимков в 5 из 111 клеток — истекло время ожидания."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MapFailureText(c.failed, c.cells, timeOut), Ru(c.text));
  }
}
