#pragma once
// GPX files of any producer read back with a real XML reader: waypoints,
// route points and track points, GPX 1.1 and 1.0 or no namespace at all,
// any layout of whitespace, any prefixes, extensions of any kind passed
// over. Besides lat and lon a point takes <time>, <desc> (else <cmt>, else
// <name>) as its note, <fix>none</fix>, the speed of Garmin's track point
// extension or GPX 1.0's <speed>, and the time a report reached Plover from
// Plover's own extension.
//
// Reading is bounded: a file larger than the limit is refused before a byte
// of it is parsed, the reader expands no external entity and Qt bounds the
// internal ones, and the caller can break a read off.
#include <QLocale>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "history/GpxTrack.h"
#include "history/HistoryLines.h"

// Beyond this a file is no track the history list can hold in memory.
inline constexpr int64_t kMaxGpxBytes = int64_t{256} << 20;

struct GpxReadLimits {
  int64_t maxBytes = kMaxGpxBytes;
};

struct GpxReadResult {
  // 0, or the errno of a failing read, ECANCELED when keepGoing said no,
  // EFBIG for a file over the limit, EBADMSG for one that is not a GPX
  // document (not XML, cut short, or another kind of XML).
  int err = 0;
  // Why, for the user: code page 1251, without the file's name; empty on success.
  std::string reason;
  size_t points = 0;   // visited
  size_t skipped = 0;  // point elements without a position on the globe
};

// Reads the GPX document from fd to its end, visiting each point in document
// order. keepGoing gets the count of bytes read so far, as the reader takes
// them in; when it says no, reading stops with ECANCELED. Points visited
// before a failure stand; a caller that wants all or nothing drops them.
GpxReadResult ReadGpx(int fd, const std::function<void(const TrackPoint&)>& visit,
                      const std::function<bool(int64_t bytesRead)>& keepGoing, const GpxReadLimits& limits = {});
GpxReadResult ReadGpxFile(const std::string& path, const std::function<void(const TrackPoint&)>& visit,
                          const std::function<bool(int64_t bytesRead)>& keepGoing, const GpxReadLimits& limits = {});

// A GPX file as history lines, appended to lines in document order; on a
// failure lines holds what was read, which the caller should drop.
GpxReadResult ReadGpxHistory(int fd, HistoryLines& lines, const QLocale& locale,
                             const std::function<bool(int64_t bytesRead)>& keepGoing, const GpxReadLimits& limits = {});

// The history line of a point: six decimals with "-" for south and west, the
// note as the extra text, and the local time of day at which the report
// reached Plover when the file says so, else the point's own time, else none.
std::string HistoryLineOfPoint(const TrackPoint& point, const QLocale& locale);

// Whether a file that begins with these bytes is XML rather than a list of
// history lines (which never begin with "<"): a BOM and blanks, then "<".
bool LooksLikeXml(std::string_view head);

// "Не удалось загрузить файл GPX <path>: <reason>" in code page 1251.
std::string GpxLoadFailureText(const GpxReadResult& result, const std::string& path);
