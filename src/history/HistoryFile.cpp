#include "history/HistoryFile.h"

#include <cerrno>

#include "common/Cp1251.h"
#include "common/FileIo.h"
#include "common/Text.h"

std::string ComposeHistoryLine(const std::string& lat, const std::string& lon, const std::string& extra,
                               const std::string& time) {
  return lat + " " + lon + " (" + extra + ") " + time;
}

QString TimeOfDayFormat(const QString& longTimeFormat) {
  // "t" .. "tttt" are the zone; quoted text is literal and stays.
  QString out;
  bool quoted = false;
  for (QChar c : longTimeFormat) {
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
  if (afterCr_ && !bytes.empty() && bytes.front() == '\n') start = 1;
  if (!bytes.empty()) afterCr_ = false;
  while (start < bytes.size()) {
    const size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      open_.append(bytes.substr(start));
      return;
    }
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
                    size_t pieceBytes) {
  std::string piece(pieceBytes > 0 ? pieceBytes : 1, '\0');
  HistoryDecoder decoder;
  int64_t total = 0;
  for (;;) {
    size_t got = 0;
    if (int err = ReadSome(fd, piece.data(), piece.size(), &got)) return err;
    if (got == 0) break;
    decoder.Feed(std::string_view(piece.data(), got), lines);
    if (lines.size() > kMaxHistoryLines) return EFBIG;
    total += static_cast<int64_t>(got);
    if (!keepGoing(total)) return ECANCELED;
  }
  decoder.Finish(lines);
  return lines.size() > kMaxHistoryLines ? EFBIG : 0;
}

bool SplitHistoryLine(const std::string& line, std::string& lat, std::string& lon) {
  const long long first = static_cast<long long>(Pos(" ", line));
  if (first == 0) return false;
  const long long second = NthPos(" ", line, 2);
  if (second == 0) return false;
  lat = Copy(line, 1, first - 1);
  lon = Copy(line, first + 1, second - first - 1);
  return true;
}
