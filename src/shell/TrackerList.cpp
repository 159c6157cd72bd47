/*
 * Reads, checks and writes the tab-separated list of trackers, and supplies the name, number and
 * colour checks it relies on. ReadTrackerListFile loads the bytes within a size limit and passes
 * them to ParseTrackerList, which runs ReadLine on each entry and then compares it with the
 * trackers already accepted. A refused entry does not stop the others: its text goes to keptLines,
 * which EncodeTrackerList writes back. The first tracker is handled apart from the rest, because
 * its number comes from the caller and not from this file.
 */
#include "shell/TrackerList.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <cerrno>

#include "common/Cp1251.h"
#include "common/FileIo.h"
#include "common/Tr.h"
#include "common/TrackerAddress.h"
#include "common/TrackerNumber.h"
#include "shell/FileError.h"

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
// The text starts with "#" and holds no line break, so ParseTrackerList skips it as a comment when
// the file is read again.
const char kHeader[] =
    "# Plover: список трекеров. Строка на трекер: код, имя, номер, цвет, файл команд — через табуляцию; "
    "номер первого трекера хранится в options.dat.";

bool IsNumberCharacter(char c, bool atStart) {
  return (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '(' || c == ')' || (c == '+' && atStart);
}

// One line of the file read into a tracker, or the reason it cannot be.
struct LineRead {
  Tracker tracker;
  // Empty means the tracker is usable; otherwise the tracker may be only partly filled.
  std::string problem;
};

// Stops at the first fault, so a line reports one reason. Only the line itself is judged here;
// clashes with other lines are found in ParseTrackerList.
LineRead ReadLine(const QString& line) {
  LineRead out;
  const QStringList fields = line.split(u'\t');
  // Four fields are accepted as well as five; the command file then stays empty, which
  // CommandListPath turns into toTracker.txt.
  if (fields.size() != 4 && fields.size() != 5) {
    out.problem =
        WithArgs(TrCp("TrackerList", "нужно 5 полей через табуляцию, а их %1"), {std::to_string(fields.size())});
    return out;
  }
  Tracker& t = out.tracker;
  t.id = fields[0].trimmed().toStdString();
  if (!IsSafeTrackerId(t.id)) {
    out.problem = WithArgs(TrCp("TrackerList", "код трекера «%1» недопустим"), {ToCp1251(fields[0])});
    return out;
  }
  t.name = fields[1].trimmed();
  if (std::string refusal = CheckTrackerName(t.name); !refusal.empty()) {
    out.problem = refusal;
    return out;
  }
  t.number = ToCp1251(fields[2].trimmed());
  if (!ParseColourText(fields[3].trimmed().toStdString(), t.rgb)) {
    out.problem = WithArgs(TrCp("TrackerList", "цвет «%1» не в виде #rrggbb"), {ToCp1251(fields[3])});
    return out;
  }
  if (fields.size() == 5) t.commandFile = fields[4].trimmed();
  // This returns before the number check, so whatever stands in the first tracker's number column
  // cannot make its line fail.
  if (t.id == kMainTrackerId) {
    t.number.clear();  // options.dat's
    return out;
  }
  out.problem = CheckTrackerNumber(t.number, false);
  return out;
}

std::string LineNumbers(const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
  return text;
}

}  // namespace

std::string CheckTrackerName(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return TrCp("TrackerList", "Введите имя трекера.");
  // QString counts UTF-16 units, so a character outside the basic plane counts as two.
  if (trimmed.size() > kMaxTrackerNameLength) {
    return WithArgs(TrCp("TrackerList", "Имя трекера длиннее %1 знаков."), {std::to_string(kMaxTrackerNameLength)});
  }
  for (QChar c : trimmed) {
    // A tab inside the name would add a field to the written line, and a line break would cut it
    // in two. Those at the ends are already trimmed off.
    if (c.category() == QChar::Other_Control)
      return TrCp("TrackerList", "Имя трекера не может содержать табуляцию или перевод строки.");
  }
  return {};
}

// Returns an empty string for an acceptable number, otherwise the message for the user. With first
// set, an empty number or kDesignTrackerNumber passes, and the limit is the one for the settings
// field.
std::string CheckTrackerNumber(const std::string& number, bool first) {
  if (first && (number.empty() || number == kDesignTrackerNumber)) return {};
  const int limit = first ? kMaxFirstNumberLength : kMaxNumberLength;
  // The number is in code page 1251, one byte per character, so the byte count is the character
  // count.
  if (static_cast<int>(number.size()) > limit) {
    return WithArgs(first ? TrCp("TrackerList",
                                 "Номер «%1» длиннее %2 знаков: столько вмещает поле «Тел-н трекера:» на вкладке "
                                 "«Настройки».")
                          : TrCp("TrackerList", "Номер «%1» длиннее %2 знаков."),
                    {number, std::to_string(limit)});
  }
  for (size_t i = 0; i < number.size(); ++i) {
    // A plus sign passes only at index 0: "+7 (12)" is accepted, "7+12" is not.
    if (!IsNumberCharacter(number[i], i == 0)) {
      return WithArgs(
          TrCp("TrackerList", "В номере «%1» допустимы только цифры, «+» в начале, пробелы, скобки и дефисы."),
          {number});
    }
  }
  if (!TrackerNumberEntered(number)) {
    // This value consists of valid characters and gets through the loop above, so it needs a
    // message of its own.
    if (number == kDesignTrackerNumber) {
      return TrCp("TrackerList", "Номер 80000000000 означает «номер не введён»: введите номер трекера.");
    }
    return WithArgs(TrCp("TrackerList", "В номере «%1» нет ни одной цифры."), {number});
  }
  return {};
}

std::string ColourText(uint32_t rgb) {
  static const char kHex[] = "0123456789abcdef";
  std::string text = "#";
  // Six hex digits from the highest down, leading zeros kept: 0x00a3a3 gives "#00a3a3". Bits above
  // the low 24 are ignored.
  for (int shift = 20; shift >= 0; shift -= 4) text += kHex[(rgb >> shift) & 15];
  return text;
}

// Takes exactly "#" and six hex digits in either case, so it reads back what ColourText writes. On
// failure rgb keeps its old value.
bool ParseColourText(const std::string& text, uint32_t& rgb) {
  if (text.size() != 7 || text[0] != '#') return false;
  uint32_t value = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return false;
    // Each digit moves the earlier ones up four bits: "e6" gives 14, then 14 * 16 + 6 = 230.
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  rgb = value;
  return true;
}

const std::vector<uint32_t>& TrackerPalette() {
  static const std::vector<uint32_t> kPalette = {kMainTrackerColour, 0xe6194b, 0x3cb44b, 0xf58231,
                                                 0x911eb4,           0x00a3a3, 0xf032e6, 0x9a6324};
  return kPalette;
}

std::string CommandListPath(const Tracker& tracker) {
  if (tracker.commandFile.isEmpty()) return "toTracker.txt";
  return QFile::encodeName(tracker.commandFile).toStdString();
}

Tracker DefaultMainTracker() {
  Tracker main;
  main.id = kMainTrackerId;
  main.name = QString::fromUtf8("Трекер");
  main.rgb = kMainTrackerColour;
  return main;
}

TrackerFileRead ParseTrackerList(const std::string& bytes, const std::string& path, const std::string& firstNumber) {
  TrackerFileRead out;
  out.main = DefaultMainTracker();
  std::string_view text = bytes;
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(3);
  QStringDecoder utf8(QStringConverter::Utf8);
  QString decoded = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  std::vector<std::string> problems;
  if (utf8.hasError()) {
    // One invalid sequence makes the whole text be decoded again as code page 1251, so the two
    // encodings are never mixed within a list.
    decoded = FromCp1251(std::string(text));
    problems.push_back(WithArgs(
        TrCp("TrackerList", "Список трекеров %1 записан не в UTF-8: он прочитан как CP1251 и будет сохранён в UTF-8."),
        {path}));
  }
  // CR LF has to come first among the alternatives; otherwise each such end would count as two,
  // and the reported line numbers would be too high.
  static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\r|\n"));
  const QStringList lines = decoded.split(kLineEnd);
  auto isEntry = [](const QString& line) { return !line.trimmed().isEmpty() && !line.trimmed().startsWith(u'#'); };

  // The first tracker's line first, wherever it stands: the others must not
  // take its name, and it is always the first of the list.
  qsizetype mainLine = -1;
  for (qsizetype i = 0; i < lines.size() && mainLine < 0; ++i) {
    if (!isEntry(lines[i])) continue;
    LineRead read = ReadLine(lines[i]);
    // Only a line that reads without a problem is taken as the first tracker. If there is none,
    // the default stays, and a faulty one is reported by the second pass like any other line.
    if (read.problem.empty() && read.tracker.id == kMainTrackerId) {
      out.main = read.tracker;
      mainLine = i;
    }
  }
  // Set after the search, because taking over a line also takes its cleared number.
  out.main.number = firstNumber;

  std::vector<int> badLines;
  std::string firstReason;
  // Both sets start with the first tracker's entries, so a second line with its code, or a line
  // with its name, is refused as a duplicate. Names are compared without regard to case.
  QSet<QString> ids = {QString::fromLatin1(kMainTrackerId)};
  QSet<QString> names = {out.main.name.toCaseFolded()};
  // Searches only the trackers accepted so far, so of two lines with the same number the earlier
  // one wins. The pointer may lead into out.others and is good only until the next push_back.
  auto numberOwner = [&](const std::string& number) -> const Tracker* {
    if (TrackerNumberEntered(out.main.number) && SameTrackerNumber(out.main.number, number)) return &out.main;
    for (const Tracker& other : out.others) {
      if (SameTrackerNumber(other.number, number)) return &other;
    }
    return nullptr;
  };
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (i == mainLine || !isEntry(line)) continue;
    LineRead read = ReadLine(line);
    const Tracker& t = read.tracker;
    if (read.problem.empty() && ids.contains(QString::fromStdString(t.id))) {
      read.problem = WithArgs(TrCp("TrackerList", "код %1 уже встречался"), {t.id});
    }
    if (read.problem.empty() && names.contains(t.name.toCaseFolded())) {
      read.problem = WithArgs(TrCp("TrackerList", "имя «%1» уже встречалось"), {ToCp1251(t.name)});
    }
    if (read.problem.empty()) {
      if (const Tracker* owner = numberOwner(t.number)) {
        read.problem =
            WithArgs(TrCp("TrackerList", "номер «%1» уже у трекера «%2»"), {t.number, ToCp1251(owner->name)});
      }
    }
    if (!read.problem.empty()) {
      // Counted from 1 over all lines, with blank lines and comments included, so the number
      // matches what a text editor shows.
      badLines.push_back(static_cast<int>(i + 1));
      if (firstReason.empty()) firstReason = read.problem;
      // The untrimmed line is kept as UTF-8, also when the file was read as code page 1251,
      // because the list is written in UTF-8.
      out.keptLines.push_back(line.toStdString());
      continue;
    }
    ids.insert(QString::fromStdString(t.id));
    names.insert(t.name.toCaseFolded());
    out.others.push_back(t);
  }
  if (!badLines.empty()) {
    //: %1 is the file, %2 the numbers of the lines not read, %3 the first of them and %4 why it was not read
    problems.push_back(WithArgs(TrCp("TrackerList",
                                     "Список трекеров %1: не прочитаны строки %2 (строка %3: %4). Они оставлены в "
                                     "файле как есть; остальные трекеры работают."),
                                {path, LineNumbers(badLines), std::to_string(badLines.front()), firstReason}));
  }
  for (const std::string& p : problems) out.problem += (out.problem.empty() ? "" : " ") + p;
  return out;
}

TrackerFileRead ReadTrackerListFile(const std::string& path, const std::string& firstNumber) {
  TrackerFileRead out;
  out.main = DefaultMainTracker();
  out.main.number = firstNumber;
  // Shared exit for a file that exists but cannot be used. The result still holds the default
  // first tracker with the caller's number, and the unreadable flag tells this case from a list
  // with a few bad lines.
  auto unreadable = [&](int err, const std::string& why) {
    out.unreadable = true;
    //: %1 is why the file was not read, a whole sentence
    out.problem = WithArgs(TrCp("TrackerList",
                                "Список трекеров не прочитан: %1 Работает первый трекер (номер на вкладке "
                                "«Настройки»); файл оставлен как есть и не будет перезаписан."),
                           {why.empty() ? ErrorBoxText(FileError::FromErrno(err, path)) : why});
    return out;
  };
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is no error: the result is the first tracker alone, with no message and
    // unreadable left as it was.
    if (errno == ENOENT) return out;
    return unreadable(errno, {});
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // A folder can be opened for reading, so it has to be recognised here. The code is saved
    // before CloseFile, which may change errno.
    const int err = S_ISDIR(info.st_mode) ? EISDIR : errno;
    CloseFile(fd);
    return unreadable(err ? err : EINVAL, {});
  }
  std::string bytes;
  char buffer[16384];
  int err = 0;
  // With "<=" a file of exactly the limit gets one more read, finds the end and passes. A larger
  // one ends the loop at most one buffer past the limit, so a huge file is never loaded whole.
  while (bytes.size() <= kMaxTrackerListBytes) {
    size_t got = 0;
    if ((err = ReadSome(fd, buffer, sizeof buffer, &got)) != 0 || got == 0) break;
    bytes.append(buffer, got);
  }
  CloseFile(fd);
  if (err) return unreadable(err, {});
  if (bytes.size() > kMaxTrackerListBytes) {
    return unreadable(0, WithArgs(TrCp("TrackerList", "файл %1 больше 1 МБ, это не список трекеров."), {path}));
  }
  return ParseTrackerList(bytes, path, firstNumber);
}

// The field order must match the indexes in ReadLine. All five fields are written, even when the
// command file is empty, and the number is converted from code page 1251 to UTF-8.
std::string EncodeTrackerLine(const Tracker& t) {
  return t.id + "\t" + t.name.toStdString() + "\t" + FromCp1251(t.number).toStdString() + "\t" + ColourText(t.rgb) +
         "\t" + t.commandFile.toStdString() + "\n";
}

std::string EncodeTrackerList(const Tracker& main, const std::vector<Tracker>& others,
                              const std::vector<std::string>& keptLines) {
  Tracker first = main;
  first.number.clear();  // options.dat keeps it
  std::string out = std::string(kHeader) + "\n";
  out += EncodeTrackerLine(first);
  for (const Tracker& t : others) out += EncodeTrackerLine(t);
  // Kept lines go last, so an entry refused as a duplicate stays behind the one it clashed with,
  // and the accepted one wins again at the next read.
  for (const std::string& kept : keptLines) out += kept + "\n";
  return out;
}
