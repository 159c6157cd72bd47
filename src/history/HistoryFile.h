#pragma once
// History lines and history files, without widgets.
//
// A history line is  lat + " " + lon + " (" + extra + ") " + time  in code
// page 1251. Only the first two blank-separated fields are ever read back.
// Lines written before hemispheres were known hold the values without sign;
// since then a southern latitude or western longitude carries a "-"
// ("-33.899994 151.209297 ..."), and northern and eastern ones stay as they
// were.
#include <QLocale>
#include <QString>
#include <QTime>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "history/HistoryLines.h"

std::string ComposeHistoryLine(const std::string& lat, const std::string& lon, const std::string& extra,
                               const std::string& time);

// The locale's long time format with any time-zone part removed: a history
// line carries the time of day only.
QString TimeOfDayFormat(const QString& longTimeFormat);
// A time of day as a history line shows it in the given locale.
std::string HistoryTimeText(const QLocale& locale, const QTime& time);

// Every line followed by CR LF, the last one included.
std::string EncodeHistory(const std::vector<std::string>& lines);
std::string EncodeHistory(const HistoryLines& lines);
// A line ends at CR, LF or CR LF; every other byte, NUL included, belongs to
// its line, since a report can carry any byte and a saved history must load
// back whole. An empty line is an entry; a line end at the very end adds none.
std::vector<std::string> DecodeHistory(const std::string& bytes);

// Splits history bytes that arrive in pieces into the lines DecodeHistory
// gives for all of them at once; a CR LF may be split between two pieces.
class HistoryDecoder {
 public:
  void Feed(std::string_view bytes, HistoryLines& lines);
  // The line the bytes end in without a line end, if any.
  void Finish(HistoryLines& lines);

 private:
  std::string open_;      // the line being read
  bool afterCr_ = false;  // the last byte was a CR: an LF right after it ends nothing more
};

// A list widget counts its rows in an int.
inline constexpr size_t kMaxHistoryLines = 2147483647;

// Reads a history file from fd to its end, piece by piece. After each piece
// keepGoing gets the count of bytes read so far; when it says no, reading
// stops with ECANCELED. Returns 0 or the errno of the failing read (EFBIG
// beyond kMaxHistoryLines lines); lines then holds what was read, which a
// caller that failed should drop.
// A descriptor that is not blocking (a pipe) waits for its bytes through
// waitReadable, which returns false to break the read off (ECANCELED).
// readAlready: the file's first bytes, taken from fd before (a pipe cannot
// be read again from its start).
int ReadHistoryFile(int fd, HistoryLines& lines, const std::function<bool(int64_t bytesRead)>& keepGoing,
                    size_t pieceBytes = size_t{1} << 20, const std::function<bool()>& waitReadable = {},
                    std::string_view readAlready = {});

// The latitude and longitude texts of a line: what stands before its first
// blank and between its first and second blanks. False when the line has
// fewer than two blanks.
bool SplitHistoryLine(const std::string& line, std::string& lat, std::string& lon);

// A coordinate text as a history line holds it: without its leading blanks,
// with "-" before it for the southern or western hemisphere.
std::string HistoryCoordText(const std::string& text, bool southOrWest);

struct HistoryPosition {
  // The texts without their sign, as the coordinate fields take them.
  std::string lat, lon;
  // Signed degrees; 0 for a text that is no number (a line is taken as it
  // is, as the fields take any text).
  double latitude = 0, longitude = 0;
  // 'N'/'S' and 'E'/'W' when the line carries a sign on either value: it
  // was written knowing both hemispheres. 0 for a line without signs: it may
  // be one written before hemispheres were known, so it leaves the window's
  // letters as they are.
  char latHemisphere = 0, lonHemisphere = 0;
};

// The position of a line; false when SplitHistoryLine is.
bool ReadHistoryPosition(const std::string& line, HistoryPosition& out);
