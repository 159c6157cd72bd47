/*
 * Builds history lines, writes and splits the bytes of a history, and takes the position back out
 * of a line. HistoryDecoder does the splitting: Feed takes pieces in order and carries an
 * unfinished line and a trailing CR over to the next call, and Finish, called once after the last
 * piece, hands out what is left. DecodeHistory and ReadHistoryFile both run through it, so a whole
 * string and a piecewise read split alike. ReadHistoryPosition builds on SplitHistoryLine, then
 * parts each text from its sign.
 */
#include "history/HistoryFile.h"

#include <cerrno>
#include <charconv>

#include "common/Cp1251.h"
#include "common/FileIo.h"
#include "common/Text.h"

namespace {

bool IsSign(char c) { return c == '-' || c == '+'; }

// The text without a leading sign; hadSign and negative tell what that sign was.
std::string Unsigned(const std::string& text, bool& negative, bool& hadSign) {
  hadSign = !text.empty() && IsSign(text[0]);
  negative = hadSign && text[0] == '-';
  return hadSign ? text.substr(1) : text;
}

// Digits and a point only: anything else reads as 0.
double ValueOf(const std::string& text) {
  // Checked first because from_chars would also take a minus sign, "inf" or "nan". A text such as
  // "1.2.3" passes here but stops at the second point, so the end test below makes it 0.
  if (text.find_first_not_of("0123456789.") != std::string::npos) return 0;
  double value = 0;
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  return ec == std::errc() && stop == end ? value : 0;
}

}  // namespace

std::string ComposeHistoryLine(const std::string& lat, const std::string& lon, const std::string& extra,
                               const std::string& time) {
  return lat + " " + lon + " (" + extra + ") " + time;
}

QString TimeOfDayFormat(const QString& longTimeFormat) {
  // "t" .. "tttt" are the zone; quoted text is literal and stays.
  QString out;
  bool quoted = false;
  for (QChar c : longTimeFormat) {
    // A doubled quote flips this twice and so leaves the state as it was.
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') continue;
    out += c;
  }
  out = out.trimmed();
  return out.isEmpty() ? QStringLiteral("HH:mm:ss") : out;
}

std::string HistoryTimeText(const QLocale& locale, const QTime& time) {
  return ToCp1251(locale.toString(time, TimeOfDayFormat(locale.timeFormat(QLocale::LongFormat))).trimmed());
}

std::string EncodeHistory(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string EncodeHistory(const HistoryLines& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    out += lines[i];
    out += "\r\n";
  }
  return out;
}

void HistoryDecoder::Feed(std::string_view bytes, HistoryLines& lines) {
  size_t start = 0;
  // The CR that ended the previous piece has already closed its line, so this LF is the second
  // half of that CR LF.
  if (afterCr_ && !bytes.empty() && bytes.front() == '\n') start = 1;
  // An empty piece keeps the flag, as the LF may still come.
  if (!bytes.empty()) afterCr_ = false;
  while (start < bytes.size()) {
    const size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      open_.append(bytes.substr(start));
      return;
    }
    // With nothing carried over, the line goes straight from the piece, without a copy through
    // open_.
    if (open_.empty()) {
      lines.push_back(bytes.substr(start, end - start));
    } else {
      open_.append(bytes.substr(start, end - start));
      lines.push_back(open_);
      open_.clear();
    }
    start = end + 1;
    if (bytes[end] != '\r') continue;
    if (start == bytes.size()) {
      afterCr_ = true;
    } else if (bytes[start] == '\n') {
      ++start;
    }
  }
}

void HistoryDecoder::Finish(HistoryLines& lines) {
  if (!open_.empty()) lines.push_back(open_);
  std::string().swap(open_);
  afterCr_ = false;
}

std::vector<std::string> DecodeHistory(const std::string& bytes) {
  HistoryLines lines;
  HistoryDecoder decoder;
  decoder.Feed(bytes, lines);
  decoder.Finish(lines);
  return lines.ToVector();
}

int ReadHistoryFile(int fd, HistoryLines& lines, const std::function<bool(int64_t bytesRead)>& keepGoing,
                    size_t pieceBytes, const std::function<bool()>& waitReadable, std::string_view readAlready) {
  // At least one byte, since a read into an empty buffer gets 0 and would pass for the end of the
  // file.
  std::string piece(pieceBytes > 0 ? pieceBytes : 1, '\0');
  HistoryDecoder decoder;
  // Goes through the same decoder, so a line begun in these bytes is continued by the first piece
  // from fd.
  decoder.Feed(readAlready, lines);
  int64_t total = static_cast<int64_t>(readAlready.size());
  for (;;) {
    size_t got = 0;
    if (int err = ReadSome(fd, piece.data(), piece.size(), &got)) {
      if ((err != EAGAIN && err != EWOULDBLOCK) || !waitReadable) return err;
      if (!waitReadable()) return ECANCELED;
      continue;
    }
    if (got == 0) break;
    decoder.Feed(std::string_view(piece.data(), got), lines);
    if (lines.size() > kMaxHistoryLines) return EFBIG;
    total += static_cast<int64_t>(got);
    if (!keepGoing(total)) return ECANCELED;
  }
  decoder.Finish(lines);
  // Finish may have added one line more, so the limit is tested again.
  return lines.size() > kMaxHistoryLines ? EFBIG : 0;
}

bool SplitHistoryLine(const std::string& line, std::string& lat, std::string& lon) {
  const long long first = static_cast<long long>(Pos(" ", line));
  if (first == 0) return false;
  const long long second = NthPos(" ", line, 2);
  if (second == 0) return false;
  // Positions count from 1: in "52.1 104.2 (x) 10:00" the blanks are at 5 and 11, giving 4
  // characters from 1 and 5 from 6.
  lat = Copy(line, 1, first - 1);
  lon = Copy(line, first + 1, second - first - 1);
  return true;
}

std::string HistoryCoordText(const std::string& text, bool southOrWest) {
  const size_t first = text.find_first_not_of(' ');
  const std::string trimmed = first == std::string::npos ? std::string() : text.substr(first);
  return southOrWest ? "-" + trimmed : trimmed;
}

bool ReadHistoryPosition(const std::string& line, HistoryPosition& out) {
  std::string lat, lon;
  if (!SplitHistoryLine(line, lat, lon)) return false;
  bool south = false, west = false, latSigned = false, lonSigned = false;
  out.lat = Unsigned(lat, south, latSigned);
  out.lon = Unsigned(lon, west, lonSigned);
  out.latitude = south ? -ValueOf(out.lat) : ValueOf(out.lat);
  out.longitude = west ? -ValueOf(out.lon) : ValueOf(out.lon);
  // One sign settles both letters: "-33.9 151.2" gives S and E. They follow the sign, not the
  // value, so "-0.0" is still S.
  const bool signedLine = latSigned || lonSigned;
  out.latHemisphere = signedLine ? (south ? 'S' : 'N') : 0;
  out.lonHemisphere = signedLine ? (west ? 'W' : 'E') : 0;
  return true;
}
