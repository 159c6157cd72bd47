/*
 * Streams a GPX document into track points, and those into lines of the history list. ReadGpx puts
 * BoundedFile under Qt's XML reader, so the size limit and the caller's wish to stop are checked
 * whenever the parser asks for more bytes, and GpxReader passes each usable point to a callback as
 * soon as its element ends. ReadGpxHistory is such a callback, which composes a line per point
 * until the list is full. Parsing and reading fail separately, so ReadGpx looks at why the file
 * stopped before it looks at the parser's error. Nothing is undone on failure: points already
 * passed on stay with the caller.
 */
#include "history/GpxRead.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QIODevice>
#include <QXmlStreamReader>
#include <cerrno>
#include <charconv>
#include <cmath>

#include "common/Cp1251.h"
#include "common/FileIo.h"
#include "common/Tr.h"
#include "history/HistoryFile.h"
#include "history/TrackTime.h"

namespace {

constexpr size_t kMaxNoteBytes = 200;
constexpr double kSecondsPerHour = 3600;
constexpr double kMetresPerKm = 1000;

const QString kGpx11 = QStringLiteral("http://www.topografix.com/GPX/1/1");
const QString kGpx10 = QStringLiteral("http://www.topografix.com/GPX/1/0");
const QString kGarminV1 = QStringLiteral("http://www.garmin.com/xmlschemas/TrackPointExtension/v1");
const QString kGarminV2 = QStringLiteral("http://www.garmin.com/xmlschemas/TrackPointExtension/v2");
const QString kPlover = QStringLiteral("https://plover.example.org/xmlns/track/1");

// Nearly every GPX time is "yyyy-MM-ddTHH:mm:ssZ", with or without a
// fraction: read here, as Qt's general date reader costs more than the rest
// of a point. Any other form goes to it.
std::optional<int64_t> GpxTimeOf(QStringView text) {
  text = text.trimmed();
  // Reads count digits into value without a bounds check, so the caller has to know that the text
  // is long enough.
  auto digits = [&](qsizetype at, qsizetype count, int& value) {
    value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
      const char16_t c = text[i].unicode();
      if (c < u'0' || c > u'9') return false;
      value = value * 10 + (c - u'0');
    }
    return true;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The size test comes first because the indexes after it need it. The shortest form,
  // "2024-05-01T12:30:45Z", has 20 characters.
  const bool plain = text.size() >= 20 && text.back() == u'Z' && text[4] == u'-' && text[7] == u'-' &&
                     text[10] == u'T' && text[13] == u':' && text[16] == u':' && digits(0, 4, year) &&
                     digits(5, 2, month) && digits(8, 2, day) && digits(11, 2, hour) && digits(14, 2, minute) &&
                     digits(17, 2, second);
  // Seconds are whole in a track point; a fraction is read past.
  int fraction = 0;
  // The 21 are the 19 characters up to the seconds, the dot and the Z: "2024-05-01T12:30:45.123Z"
  // has 24, so 3 digits. Nine at most, as ten could overflow the int.
  const qsizetype fractionDigits = text.size() - 21;
  const bool fractionOk = plain && (text.size() == 20 || (text[19] == u'.' && fractionDigits >= 1 &&
                                                          fractionDigits <= 9 && digits(20, fractionDigits, fraction)));
  // What the quick way does not cover, such as a second of 60 or a year before 1970, is left to
  // ParseGpxTime to judge.
  if (!fractionOk || year < 1970 || hour > 23 || minute > 59 || second > 59 || !QDate::isValid(year, month, day)) {
    return ParseGpxTime(text.toString().toStdString());
  }
  // Days since 1970 of a day of the proleptic Gregorian calendar.
  const int y = month <= 2 ? year - 1 : year;
  // The year is taken to begin in March, which puts a leap day last: 29 February 2024 is day 365
  // of the year 2023. Each 400 years have 146097 days, and 719468 is the day number of 1970-01-01:
  // era 4, yoe 369, doy 306 give 584388 + 135080 - 719468 = 0.
  const int era = y / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t days = int64_t{era} * 146097 + doe - 719468;
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

// Files without any namespace are common enough to be taken, so an element with none counts as
// GPX's own.
bool IsGpxNamespace(QStringView ns) { return ns.isEmpty() || ns == kGpx11 || ns == kGpx10; }

// The file as Qt's reader takes it, with the byte count, the bound and the
// caller's say on going on checked at every block.
class BoundedFile : public QIODevice {
 public:
  // The first reason to stop is kept and makes every later read fail, so ReadGpx can ask for it
  // after the parser has given up.
  enum class Stop { kNone, kCancelled, kTooBig, kFailed };

  BoundedFile(int fd, int64_t maxBytes, const std::function<bool(int64_t)>& keepGoing)
      : fd_(fd), maxBytes_(maxBytes), keepGoing_(keepGoing) {
    // Unbuffered, so that QIODevice reads no further ahead than the parser asks and read_ stays
    // close to what was parsed.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return true; }

  Stop stop() const { return stop_; }
  int error() const { return error_; }
  int64_t bytesRead() const { return read_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (stop_ != Stop::kNone) return -1;
    // Asked before the read, with the bytes taken so far; the first call therefore gets 0. An
    // empty function means no one wants to stop.
    if (keepGoing_ && !keepGoing_(read_)) {
      stop_ = Stop::kCancelled;
      return -1;
    }
    size_t got = 0;
    if (int err = ReadSome(fd_, data, static_cast<size_t>(maxSize), &got)) {
      stop_ = Stop::kFailed;
      error_ = err;
      return -1;
    }
    read_ += static_cast<int64_t>(got);
    // A file of exactly maxBytes_ passes. The block that crosses the limit is not handed to the
    // parser, which matters for input whose size fstat could not tell beforehand.
    if (read_ > maxBytes_) {
      stop_ = Stop::kTooBig;
      return -1;
    }
    return static_cast<qint64>(got);
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  int fd_;
  int64_t maxBytes_;
  // A reference, not a copy: the function must outlive this object.
  const std::function<bool(int64_t)>& keepGoing_;
  Stop stop_ = Stop::kNone;
  int error_ = 0;
  int64_t read_ = 0;
};

std::optional<double> Number(QStringView text) {
  const QByteArray latin = text.trimmed().toLatin1();
  double value = 0;
  const auto [end, ec] = std::from_chars(latin.data(), latin.data() + latin.size(), value);
  // The whole text must be the number, so "55.75N" is refused. from_chars ignores the locale, but
  // it does accept "nan" and "inf", hence the test for a finite value.
  if (latin.isEmpty() || ec != std::errc() || end != latin.data() + latin.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// A note in code page 1251 on one line, as a history line's extra text takes it.
std::string Note(const QString& text) {
  // simplified() turns line breaks and tabs into single spaces, which keeps the note on one line;
  // the loop then catches the other control characters.
  QString line = text.simplified();
  for (QChar& c : line) {
    if (c.category() == QChar::Other_Control) c = u' ';
  }
  std::string note = ToCp1251(line);
  // Code page 1251 has one byte per character, so the cut cannot split one.
  if (note.size() > kMaxNoteBytes) note.resize(kMaxNoteBytes);
  return note;
}

std::string ErrnoReason(int err) {
  switch (err) {
    case ENOENT:
      return TrCp("GpxRead", "файл не найден");
    case EACCES:
    case EPERM:
      return TrCp("GpxRead", "доступ запрещён");
    case EISDIR:
      return TrCp("GpxRead", "это папка, а не файл");
    default:
      return WithArgs(TrCp("GpxRead", "ошибка ввода-вывода %1"), {std::to_string(err)});
  }
}

// Walks the document without tracking its structure: routes, tracks and segments are entered
// simply by reading on, so a point is found at any depth below GPX elements. Elements of other
// namespaces and extensions outside points are skipped whole.
class GpxReader {
 public:
  GpxReader(QXmlStreamReader& xml, const std::function<void(const TrackPoint&)>& visit, GpxReadResult& result)
      : xml_(xml), visit_(visit), result_(result) {}

  // False when the root is not <gpx>.
  bool Run(QString& root) {
    // Input without a single element leaves this false and still returns true; ReadGpx then tells
    // an empty file from broken XML by the byte count and the parser's error.
    bool sawRoot = false;
    while (!xml_.atEnd()) {
      if (xml_.readNext() != QXmlStreamReader::StartElement) continue;
      if (!sawRoot) {
        sawRoot = true;
        if (xml_.name() != u"gpx" || !IsGpxNamespace(xml_.namespaceUri())) {
          root = xml_.qualifiedName().toString();
          return false;
        }
        continue;
      }
      const QStringView name = xml_.name();
      if (!IsGpxNamespace(xml_.namespaceUri())) {
        xml_.skipCurrentElement();
      } else if (name == u"extensions") {
        xml_.skipCurrentElement();
      } else if (name == u"wpt" || name == u"rtept" || name == u"trkpt") {
        ReadPoint();
      }
    }
    return true;
  }

 private:
  void ReadPoint() {
    TrackPoint p;
    // Taken before the first readNext, after which the reader no longer stands on the point's
    // start tag.
    const QXmlStreamAttributes attributes = xml_.attributes();
    const auto lat = Number(attributes.value(QStringLiteral("lat")));
    const auto lon = Number(attributes.value(QStringLiteral("lon")));
    QString desc, cmt, name;
    // Counts the open elements, the point itself being 1. In a point, <extensions> makes it 2 and
    // a Garmin extension element 3; the speed inside is read with its end tag and leaves it at 3,
    // and the three end tags that follow bring it to 0.
    int depth = 1;
    while (depth > 0 && !xml_.atEnd()) {
      const QXmlStreamReader::TokenType token = xml_.readNext();
      if (token == QXmlStreamReader::EndElement) {
        --depth;
        continue;
      }
      if (token != QXmlStreamReader::StartElement) continue;
      const QStringView ns = xml_.namespaceUri();
      // A copy, as reading on would invalidate a view of the name.
      const QString element = xml_.name().toString();
      const bool own = depth == 1 && IsGpxNamespace(ns);
      // Consumes the element up to and including its end tag, as skipCurrentElement does too, so
      // depth stays as it is in the branches that use either.
      auto text = [&] { return xml_.readElementText(QXmlStreamReader::SkipChildElements); };
      if (own && element == u"time") {
        p.time = GpxTimeOf(text());
      } else if (own && element == u"desc") {
        desc = text();
      } else if (own && element == u"cmt") {
        cmt = text();
      } else if (own && element == u"name") {
        name = text();
      } else if (own && element == u"fix") {
        // Any other value, "2d" or "dgps" for example, counts as a fix.
        p.valid = text().trimmed() != u"none";
      } else if (own && element == u"speed") {  // GPX 1.0, metres per second
        // 10 m/s is 10 * 3600 / 1000 = 36 km/h. Text that is no number leaves the speed as it was.
        if (const auto speed = Number(text())) p.speedKmh = *speed * kSecondsPerHour / kMetresPerKm;
      } else if (element == u"speed" && (ns == kGarminV2 || ns == kGarminV1)) {
        if (const auto speed = Number(text())) p.speedKmh = *speed * kSecondsPerHour / kMetresPerKm;
      } else if (element == u"received" && ns == kPlover) {
        p.received = GpxTimeOf(text());
      } else if (own && element != u"extensions") {
        xml_.skipCurrentElement();  // ele, sym, link, ...: nothing a history line shows
      } else {
        ++depth;  // into the extensions, whose elements may be anywhere below
      }
    }
    // Exactly 90 and 180 degrees are still on the globe. The test waits until here because the
    // point's children have to be read past in any case.
    if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) {
      ++result_.skipped;
      return;
    }
    p.lat = *lat;
    p.lon = *lon;
    // An empty <desc> counts as missing, and so does an empty <cmt>.
    p.note = Note(!desc.isEmpty() ? desc : !cmt.isEmpty() ? cmt : name);
    ++result_.points;
    visit_(p);
  }

  QXmlStreamReader& xml_;
  const std::function<void(const TrackPoint&)>& visit_;
  GpxReadResult& result_;
};

// The history line's time of day for the times of a file: each second of
// the day is formatted once, as formatting costs more than reading a point.
class TimeOfDayTexts {
 public:
  explicit TimeOfDayTexts(const QLocale& locale) : locale_(locale) {}
  // fromSecsSinceEpoch gives local time, and the index is the second of that day: 10:30:05 is
  // 37805. An empty text marks a second not formatted yet. The table never grows, so the returned
  // reference stays good as long as the object.
  const std::string& Of(int64_t utc) {
    const QTime time = QDateTime::fromSecsSinceEpoch(utc).time();
    std::string& text = texts_[static_cast<size_t>(time.msecsSinceStartOfDay() / 1000)];
    if (text.empty()) text = HistoryTimeText(locale_, time);
    return text;
  }

 private:
  const QLocale& locale_;
  std::vector<std::string> texts_ = std::vector<std::string>(24 * 60 * 60);
};

// The magnitude only, as the sign is passed on separately. Meant for coordinates: "180.000000"
// takes 10 of the 64 characters. to_chars writes no terminating zero, so the end pointer gives the
// length.
std::string Fixed6(double value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, 6).ptr;
  return std::string(buffer, end);
}

}  // namespace

GpxReadResult ReadGpx(int fd, const std::function<void(const TrackPoint&)>& visit,
                      const std::function<bool(int64_t bytesRead)>& keepGoing, const GpxReadLimits& limits) {
  GpxReadResult result;
  // Whole megabytes for the message; a limit below 1 MB gives 0 here, and the text then names
  // bytes.
  const int64_t maxMb = limits.maxBytes >> 20;
  const std::string tooBig =
      maxMb > 0 ? WithArgs(TrCp("GpxRead", "файл больше %1 МБ: столько точек список истории не вместит"),
                           {std::to_string(maxMb)})
                : WithArgs(TrCp("GpxRead", "файл больше %1 байт: столько точек список истории не вместит"),
                           {std::to_string(limits.maxBytes)});
  struct stat info {};
  // Only a regular file has a size to be refused by in advance; for anything else BoundedFile's
  // count has to do it.
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > limits.maxBytes) {
    result.err = EFBIG;
    result.reason = tooBig;
    return result;
  }
  BoundedFile file(fd, limits.maxBytes, keepGoing);
  QXmlStreamReader xml(&file);
  GpxReader reader(xml, visit, result);
  QString root;
  const bool gpx = reader.Run(root);
  // Comes before the checks of the document, since a read that was broken off also leaves the
  // parser with an error or without a root, and the user should see the real cause.
  switch (file.stop()) {
    case BoundedFile::Stop::kCancelled:
      result.err = ECANCELED;
      result.reason = TrCp("GpxRead", "загрузка прервана");
      return result;
    case BoundedFile::Stop::kTooBig:
      result.err = EFBIG;
      result.reason = tooBig;
      return result;
    case BoundedFile::Stop::kFailed:
      result.err = file.error();
      result.reason = ErrnoReason(file.error());
      return result;
    case BoundedFile::Stop::kNone:
      break;
  }
  // The order matters: an empty file also ends prematurely for the parser, so its own message has
  // to come before that check.
  if (!gpx) {
    result.err = EBADMSG;
    result.reason = WithArgs(TrCp("GpxRead", "это XML, но не GPX (первый элемент «%1»)"), {ToCp1251(root)});
  } else if (file.bytesRead() == 0) {
    result.err = EBADMSG;
    result.reason = TrCp("GpxRead", "файл пуст");
  } else if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
    result.err = EBADMSG;
    result.reason = WithArgs(TrCp("GpxRead", "документ обрывается на строке %1"), {std::to_string(xml.lineNumber())});
  } else if (xml.hasError()) {
    result.err = EBADMSG;
    result.reason = WithArgs(TrCp("GpxRead", "это не документ XML или он повреждён (ошибка разметки в строке %1)"),
                             {std::to_string(xml.lineNumber())});
  }
  return result;
}

GpxReadResult ReadGpxFile(const std::string& path, const std::function<void(const TrackPoint&)>& visit,
                          const std::function<bool(int64_t bytesRead)>& keepGoing, const GpxReadLimits& limits) {
  // Opened without blocking: a pipe in place of a file would hold the open
  // until someone writes to it, and whoever waits for the read with it.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    GpxReadResult result;
    // A descriptor that did open but is no regular file, a folder or a pipe, gets EINVAL.
    result.err = fd < 0 ? errno : EINVAL;
    result.reason = fd < 0 ? ErrnoReason(result.err) : TrCp("GpxRead", "это не обычный файл");
    if (fd >= 0) CloseFile(fd);
    return result;
  }
  // Non-blocking mode was needed only for the open; reading goes on in the ordinary way. ReadGpx
  // leaves the descriptor open, so closing it is this function's task.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  GpxReadResult result = ReadGpx(fd, visit, keepGoing, limits);
  CloseFile(fd);
  return result;
}

namespace {

std::string LineOfPoint(const TrackPoint& point, const std::string& time) {
  const std::string lat = Fixed6(point.lat);
  const std::string lon = Fixed6(point.lon);
  // A value that rounds to zero gets no minus: -0.0000001 becomes "0.000000" and is not marked as
  // south, while -33.5 becomes "33.500000" and is.
  return ComposeHistoryLine(HistoryCoordText(lat, point.lat < 0 && lat != "0.000000"),
                            HistoryCoordText(lon, point.lon < 0 && lon != "0.000000"), point.note, time);
}

std::optional<int64_t> LineTime(const TrackPoint& point) { return point.received ? point.received : point.time; }

}  // namespace

GpxReadResult ReadGpxHistory(int fd, HistoryLines& lines, const QLocale& locale,
                             const std::function<bool(int64_t bytesRead)>& keepGoing, const GpxReadLimits& limits) {
  TimeOfDayTexts times(locale);
  bool full = false;
  GpxReadResult result = ReadGpx(
      fd,
      [&](const TrackPoint& point) {
        // Lines that were in the list before this call count towards the limit too.
        if (lines.size() >= kMaxHistoryLines) {
          full = true;
          return;
        }
        const std::optional<int64_t> when = LineTime(point);
        lines.push_back(LineOfPoint(point, when ? times.Of(*when) : std::string()));
      },
      [&](int64_t bytesRead) { return !full && (!keepGoing || keepGoing(bytesRead)); }, limits);
  // ECANCELED is then our own stop, and 0 means the surplus points lay in blocks already read;
  // both become EFBIG. A damaged document or a failed read keeps its own reason.
  if (full && (result.err == 0 || result.err == ECANCELED)) {
    result.err = EFBIG;
    result.reason = TrCp("GpxRead", "в файле больше точек, чем вмещает список истории");
  }
  return result;
}

std::string HistoryLineOfPoint(const TrackPoint& point, const QLocale& locale) {
  const std::optional<int64_t> when = LineTime(point);
  // Formats the one time directly, as filling a TimeOfDayTexts table of 86400 entries pays off
  // only for a whole file.
  return LineOfPoint(point, when ? HistoryTimeText(locale, QDateTime::fromSecsSinceEpoch(*when).time()) : "");
}

bool LooksLikeXml(std::string_view head) {
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return true;  // UTF-16, which only XML is here
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  const size_t first = head.find_first_not_of(" \t\r\n");
  // An empty head, or one of blanks only, is not taken for XML.
  return first != std::string_view::npos && head[first] == '<';
}

// The text tells the user that the list is unchanged, so the caller must have dropped whatever
// lines a failed ReadGpxHistory appended.
std::string GpxLoadFailureText(const GpxReadResult& result, const std::string& path) {
  //: %1 is the file, %2 the reason, which starts in lower case
  return WithArgs(TrCp("GpxRead", "Не удалось загрузить файл GPX %1: %2. Список истории не изменён."),
                  {path, result.reason});
}
