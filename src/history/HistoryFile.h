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
#include <string>
#include <vector>

std::string ComposeHistoryLine(const std::string& lat, const std::string& lon, const std::string& extra,
                               const std::string& time);

// The locale's long time format with any time-zone part removed: a history
// line carries the time of day only.
QString TimeOfDayFormat(const QString& longTimeFormat);
// A time of day as a history line shows it in the given locale.
std::string HistoryTimeText(const QLocale& locale, const QTime& time);

// Every line followed by CR LF, the last one included.
std::string EncodeHistory(const std::vector<std::string>& lines);
// A line ends at CR, LF or CR LF; a NUL ends the text; an empty line is an
// entry; a line end at the very end adds none.
std::vector<std::string> DecodeHistory(const std::string& bytes);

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
