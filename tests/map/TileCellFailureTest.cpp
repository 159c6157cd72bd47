// What the status line says of the cells left with the placeholder: the kind
// of fault as a user checks it, with the client's own reason, and which cells
// still count at the end of a build.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "common/Cp1251.h"
#include "map/HttpClient.h"
#include "map/MapBuildNote.h"
#include "map/TileCellFailure.h"
#include "support/ComputerTimeZone.h"

namespace {

// Checks the Russian sentences shown when map cells have no fresh picture, from raw fault to
// finished text. Tables of cases drive most tests: an HttpResult goes through CellFailureOf to
// become a CellFailure, and MapFailureText turns that into a sentence; other rows start from a
// hand-filled CellFailure or from an errno value. PlaceholderCells is checked for its running
// count and for which failure it reports first. The last tests gather findings in a MapBuildNote
// and compare the joined text, whose dates depend on the time zone set beforehand. Expected
// literals are UTF-8 and pass through Ru, so both sides of a comparison share one encoding.
HttpResult Failed(HttpFailure failure, long status, const char* reasonUtf8) {
  HttpResult r;
  r.failure = failure;
  r.status = status;
  // The reason is quoted inside the finished sentence, so it needs the same conversion as the
  // expected text or the bytes would differ.
  r.reason = Ru(reasonUtf8);
  return r;
}

TEST(TileCellFailure, EachFaultInPlainWords) {
  HttpResult tunnel = Failed(HttpFailure::kProxyRefused, 0, "прокси-сервер требует пароль, ответ 407");
  // The refusal is carried in proxyStatus while status stays 0, because no answer came from the
  // server itself. It has to be set before the table below, which copies tunnel into its row.
  tunnel.proxyStatus = 407;
  // The same result can mean different things depending on viaProxy. "No connection" becomes a
  // proxy refusal, with the reason reworded to name the proxy, and status 407 counts as the
  // proxy's with one and as a plain HTTP error without. Among the 3xx codes, 302 is reported as a
  // redirect but 304 as an HTTP error.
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
      {"no such host", Failed(HttpFailure::kNoConnection, 0, "имя сервера не найдено"), false,
       CellFailureKind::kNoConnection,
       "Карта: нет снимков в 9 из 9 клеток — сервер недоступен (имя сервера не найдено)."},
      {"proxy down", Failed(HttpFailure::kNoConnection, 0, "нет соединения с сервером"), true,
       CellFailureKind::kProxyRefused,
       "Карта: нет снимков в 9 из 9 клеток — прокси-сервер отказал (нет соединения с прокси-сервером)."},
      {"proxy wants a password", Failed(HttpFailure::kStatus, 407, "сервер ответил кодом 407"), true,
       CellFailureKind::kProxyRefused,
       "Карта: нет снимков в 9 из 9 клеток — прокси-сервер отказал (прокси-сервер требует пароль, ответ 407)."},
      {"proxy wants a password for the tunnel", tunnel, true, CellFailureKind::kProxyRefused,
       "Карта: нет снимков в 9 из 9 клеток — прокси-сервер отказал (прокси-сервер требует пароль, ответ 407)."},
      {"407 without a proxy is the server's", Failed(HttpFailure::kStatus, 407, "сервер ответил кодом 407"), false,
       CellFailureKind::kHttpStatus, "Карта: нет снимков в 9 из 9 клеток — сервер ответил ошибкой HTTP 407."},
      {"no answer", Failed(HttpFailure::kNoAnswer, 0, "нет ответа от сервера 15 с"), false, CellFailureKind::kTimeOut,
       "Карта: нет снимков в 9 из 9 клеток — истекло время ожидания (нет ответа от сервера 15 с)."},
      {"trickle", Failed(HttpFailure::kTooSlow, 200, "сервер передаёт меньше 64 байт/с уже 15 с"), true,
       CellFailureKind::kTimeOut,
       "Карта: нет снимков в 9 из 9 клеток — истекло время ожидания (сервер передаёт меньше 64 байт/с уже 15 с)."},
      {"deadline", Failed(HttpFailure::kDeadline, 200, "ответ сервера не пришёл целиком за 120 с"), false,
       CellFailureKind::kTimeOut,
       "Карта: нет снимков в 9 из 9 клеток — истекло время ожидания (ответ сервера не пришёл целиком за 120 с)."},
      // libcurl's words are passed on: they tell a certificate of another name from one nobody vouches for.
      {"host name mismatch",
       Failed(HttpFailure::kTls, 0,
              "сертификат сервера не принят: SSL: certificate subject name 'localhost' does not match target host "
              "name '127.0.0.1'"),
       false, CellFailureKind::kTls,
       "Карта: нет снимков в 9 из 9 клеток — защищённое соединение не установлено (сертификат сервера не принят: SSL: "
       "certificate subject name 'localhost' does not match target host name '127.0.0.1')."},
      {"not found", Failed(HttpFailure::kStatus, 404, "сервер ответил кодом 404"), false, CellFailureKind::kHttpStatus,
       "Карта: нет снимков в 9 из 9 клеток — сервер ответил ошибкой HTTP 404."},
      {"redirect", Failed(HttpFailure::kStatus, 302, "сервер ответил кодом 302"), true, CellFailureKind::kRedirect,
       "Карта: нет снимков в 9 из 9 клеток — сервер отсылает по другому адресу (ответ 302), туда Plover не ходит."},
      {"unasked 304", Failed(HttpFailure::kStatus, 304, "сервер ответил кодом 304"), false,
       CellFailureKind::kHttpStatus, "Карта: нет снимков в 9 из 9 клеток — сервер ответил ошибкой HTTP 304."},
      {"too large", Failed(HttpFailure::kTooLarge, 200, "ответ сервера больше 16 МБ"), false,
       CellFailureKind::kTooLarge,
       "Карта: нет снимков в 9 из 9 клеток — снимок слишком велик (ответ сервера больше 16 МБ)."},
      {"cut short", Failed(HttpFailure::kTransfer, 200, "ответ сервера оборвался"), false, CellFailureKind::kTransfer,
       "Карта: нет снимков в 9 из 9 клеток — ответ сервера оборвался."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CellFailure f = CellFailureOf(c.result, c.viaProxy);
    // The kind is compared apart from the text, so a failing row shows whether the classification
    // or the wording went wrong.
    EXPECT_EQ(f.kind, c.kind);
    // The two-argument form takes the number of failed cells and counts them out of 9.
    EXPECT_EQ(MapFailureText(9, f), Ru(c.text));
  }
}

// A named source's failure continues the sentence after the dash in lower
// case, whatever kind it is; a file's faults read as a file's.
TEST(TileCellFailure, ASourceWithANameIsNamedInTheSentence) {
  // The braces fill kind, status, reason and source name in that order. A reason that stands as
  // the sentence itself loses its leading capital after the source name, so "Строка не годится"
  // becomes "строка не годится", yet "HTTP/2 stream error" keeps its abbreviation intact. The file
  // kinds put their own wording first and the reason in brackets.
  struct Case {
    CellFailure failure;
    const char* text;
  } const cases[] = {
      {{CellFailureKind::kNoConnection, 0, Ru("нет соединения с сервером"), Ru("Мои карты")},
       "Карта: нет снимков в 9 из 9 клеток — источник «Мои карты»: сервер недоступен (нет соединения с сервером)."},
      {{CellFailureKind::kTransfer, 0, Ru("Строка не годится: неизвестная подстановка {w}"), "Bad"},
       "Карта: нет снимков в 9 из 9 клеток — источник «Bad»: строка не годится: неизвестная подстановка {w}."},
      {{CellFailureKind::kTransfer, 0, "HTTP/2 stream error", "Bad"},
       "Карта: нет снимков в 9 из 9 клеток — источник «Bad»: HTTP/2 stream error."},
      {{CellFailureKind::kFileMissing, 0, "absent.mbtiles", "F"},
       "Карта: нет снимков в 9 из 9 клеток — источник «F»: файл не найден (absent.mbtiles)."},
      {{CellFailureKind::kFileUnreadable, 0, Ru("нет права на чтение"), "F"},
       "Карта: нет снимков в 9 из 9 клеток — источник «F»: файл не читается (нет права на чтение)."},
      {{CellFailureKind::kNotMbtiles, 0, "file is not a database", "F"},
       "Карта: нет снимков в 9 из 9 клеток — источник «F»: файл не в формате MBTiles (file is not a database)."},
      {{CellFailureKind::kFileBroken, 0, "database disk image is malformed", "F"},
       "Карта: нет снимков в 9 из 9 клеток — источник «F»: файл повреждён (database disk image is malformed)."},
      {{CellFailureKind::kTileAbsent, 0, Ru("масштаб 18"), "F"},
       "Карта: нет снимков в 9 из 9 клеток — источник «F»: в файле нет снимков этого места (масштаб 18)."},
      {{CellFailureKind::kBrokenTile, 0, Ru("пустая запись"), "F"},
       "Карта: нет снимков в 9 из 9 клеток — источник «F»: снимок в файле повреждён (пустая запись)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MapFailureText(9, c.failure), Ru(c.text));
  }
}

// These failures name no source, so the fault follows the dash directly. ENOSPC and EDQUOT share
// the "disk full" wording, while another errno is reported by number: ENOENT gives code 2. A
// transfer failure normally shows its reason as the text, so an empty one needs the general phrase
// instead.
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
  // The three failures differ in kind and reason, which lets the checks below tell whose failure
  // First returns.
  const CellFailure timeOut{CellFailureKind::kTimeOut, 0, "t"};
  const CellFailure notFound{CellFailureKind::kHttpStatus, 404, ""};
  const CellFailure down{CellFailureKind::kNoConnection, 0, "d"};
  PlaceholderCells cells;
  EXPECT_EQ(cells.Count(), 0);
  // Cell 5 fails before cells 1 and 2, so First has to follow the order of failure and not the
  // cell numbers.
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
  // Cell 1 was already among the two failed cells, so its second failure replaces the old entry
  // and the count stays at 2.
  EXPECT_EQ(cells.Count(), 2);
  // Cells 1 and 2 both hold the "no connection" failure now, so "d" shows that the earlier 404,
  // which had an empty reason, is gone.
  EXPECT_EQ(cells.First().reason, "d");
  // Clearing a cell that has no entry must leave the others alone, so a caller may report every
  // picture shown without checking first.
  cells.Shown(7);  // never failed
  EXPECT_EQ(cells.Count(), 2);
}

}  // namespace

// The noun agrees with the total, not with the number failed. 21 ends in 1 and takes "клетки", but
// 11 and 111 end in 11 and take "клеток", as 40 does. A rule that looked at the last digit alone
// would get 11 and 111 wrong.
TEST(TileCellFailure, AViewOfAnySizeCountsItsOwnCells) {
  // With an empty reason the sentence ends after the fault, without brackets.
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

TEST(MapBuildNote, TheWholeNoteOfABuildSentenceBySentence) {
  // The dates in the expected text are local time, so the zone is fixed for the whole test:
  // 1700000000 is 14.11.2023 22:13 in UTC.
  const ComputerTimeZone utc("UTC0");
  const CellFailure down{CellFailureKind::kNoConnection, 0, Ru("нет соединения с сервером"), "Local"};
  const CellFailure notAPicture{CellFailureKind::kNotAPicture, 200, Ru("нужен JPEG или PNG до 4096 x 4096"), "Bad"};
  const char kDown[] =
      "Карта: нет снимков в 3 из 9 клеток — источник «Local»: сервер недоступен (нет соединения с сервером).";
  const char kStale[] =
      "Карта: показаны снимки из кэша от 14.11.2023 22:13: источник «Local»: сервер недоступен (нет соединения с "
      "сервером).";
  // Here the source name opens a sentence of its own and takes a capital, unlike after the dash or
  // colon in the texts above.
  const char kBad[] = "Источник «Bad»: ответ сервера не является снимком (нужен JPEG или PNG до 4096 x 4096).";
  struct Case {
    const char* name;
    // Each row fills its note through a function, since findings arrive partly by calls and partly
    // by setting fields. The lambdas capture the failures by reference, so those must outlive the
    // table.
    std::function<void(MapBuildNote&)> arrange;
    // This text has already been through Ru, because one row joins several sentences; it is
    // compared without another conversion.
    std::string text;
  };
  const Case cases[] = {
      {"nothing to say", [](MapBuildNote&) {}, ""},
      {"placeholders", [&](MapBuildNote& n) { n.failedCells = 3, n.firstFailure = down; }, Ru(kDown)},
      {"old copies, the oldest date",
       [&](MapBuildNote& n) {
         // The later time, 23:13, comes first, so the expected 22:13 proves that the oldest date
         // wins and not the first one noted. The 0 stands for an unknown age and must not be taken
         // as the oldest; alone, as in the next row, it gives a sentence with no date.
         n.NoteStale(1700000000 + 3600, down);
         n.NoteStale(1700000000, down);
         n.NoteStale(0, down);
       },
       Ru(kStale)},
      {"old copies of unknown age", [&](MapBuildNote& n) { n.NoteStale(0, down); },
       Ru("Карта: показаны снимки из кэша: источник «Local»: сервер недоступен (нет соединения с сервером).")},
      {"a bad source that is the first failure is said once",
       [&](MapBuildNote& n) {
         // The same fault is recorded both as a source fault and as the first failure. The
         // placeholder sentence already names "Bad", so no second sentence about it is expected.
         n.NoteSourceFault(notAPicture);
         n.failedCells = 9, n.firstFailure = notAPicture;
       },
       Ru("Карта: нет снимков в 9 из 9 клеток — источник «Bad»: ответ сервера не является снимком (нужен JPEG или PNG "
          "до 4096 x 4096).")},
      {"every finding, placeholders first",
       [&](MapBuildNote& n) {
         // The findings are added in nearly the reverse of the expected order, which shows that
         // the text fixes the order: placeholders, old copies, source fault, then the cache
         // message.
         n.NoteUncached(Ru("Диск переполнен: снимок не сохранён в кэше."));
         n.NoteSourceFault(notAPicture);
         n.NoteSourceFault(down);  // only the first fault of a source is told
         n.NoteStale(1700000000, down);
         n.failedCells = 3, n.firstFailure = down;
       },
       Ru(kDown) + " " + Ru(kStale) + " " + Ru(kBad) + " " + Ru("Диск переполнен: снимок не сохранён в кэше.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh note for each row keeps findings from one case out of the next.
    MapBuildNote note;
    c.arrange(note);
    // Empty must agree with the text: a note with any finding has something to say, and an
    // untouched one yields an empty string.
    EXPECT_EQ(note.Empty(), c.text.empty());
    // On a mismatch the text is converted back to UTF-8 so that the Russian can be read in the
    // test output.
    EXPECT_EQ(MapBuildNoteText(note), c.text) << FromCp1251(MapBuildNoteText(note)).toStdString();
  }
}

TEST(MapBuildNote, DatesAreTheComputersLocalTime) {
  const CellFailure why{CellFailureKind::kTimeOut, 0, {}, {}};
  // In a POSIX zone string the offset is what is added to local time to reach UTC, which is why a
  // zone east of it has a minus sign.
  const ComputerTimeZone irkutsk("IRKT-8");  // eight hours east of UTC
  // 22:13 UTC plus eight hours passes midnight, so the day changes as well as the hour. The 20
  // seconds left over are dropped.
  EXPECT_EQ(LocalDateTimeText(1700000000), "15.11.2023 06:13");
  EXPECT_EQ(StaleTilesText(1700000000, why),
            Ru("Карта: показаны снимки из кэша от 15.11.2023 06:13: истекло время ожидания."));
}
