#include "history/GpxSegmentEnd.h"

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QXmlStreamReader>
#include <cerrno>
#include <string>

#include "common/FileIo.h"

namespace {

// The tail is read as the inside of a segment of a track of a document.
constexpr std::string_view kInsideSegment = "<gpx><trk><trkseg>";
constexpr std::string_view kPointTag = "<trkpt";
// Points tried from the last one back, in case the last "<trkpt" of the tail
// sits inside a comment or a text.
constexpr int kTailCandidates = 4;
constexpr size_t kChunk = 64 * 1024;
const QLatin1String kMarkerTarget(kGpxMarkerTarget.data(), static_cast<qsizetype>(kGpxMarkerTarget.size()));

// What the reader saw of the last segment's end and what follows it, in its
// own offsets: UTF-16 units counted from the first character after any BOM.
struct Walk {
  qint64 segmentEnd = -1;  // just after the segment's end tag
  qint64 rootEnd = -1;
  bool plainTail = false;
  bool wellFormed = false;
};

bool IsUtf8Name(QStringView encoding) {
  return encoding.isEmpty() || encoding.compare(u"UTF-8", Qt::CaseInsensitive) == 0;
}

// The name without its namespace prefix, if any. Namespaces are not checked:
// the in-place append reads a tail without the declarations above it, and
// both readers must take the same documents.
QStringView LocalName(QStringView name) {
  const qsizetype colon = name.lastIndexOf(u':');
  return colon < 0 ? name : name.mid(colon + 1);
}

Walk WalkDocument(QXmlStreamReader& reader) {
  reader.setNamespaceProcessing(false);
  Walk walk;
  int depth = 0;
  bool afterSegment = false;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartDocument:
        // The offsets are turned into bytes as UTF-8.
        if (!IsUtf8Name(reader.documentEncoding())) return walk;
        break;
      case QXmlStreamReader::StartElement:
        ++depth;
        if (afterSegment) walk.plainTail = false;
        break;
      case QXmlStreamReader::EndElement:
        --depth;
        if (LocalName(reader.name()) == u"trkseg") {
          walk.segmentEnd = reader.characterOffset();
          walk.plainTail = true;
          afterSegment = true;
        } else if (afterSegment && LocalName(reader.name()) != u"trk" && LocalName(reader.name()) != u"gpx") {
          walk.plainTail = false;
        }
        if (depth == 0) walk.rootEnd = reader.characterOffset();
        break;
      case QXmlStreamReader::Characters:
        if (afterSegment && !reader.isWhitespace()) walk.plainTail = false;
        break;
      case QXmlStreamReader::ProcessingInstruction:
        if (afterSegment && reader.processingInstructionTarget() != kMarkerTarget) {
          walk.plainTail = false;
        }
        break;
      case QXmlStreamReader::Comment:
      case QXmlStreamReader::DTD:
      case QXmlStreamReader::EntityReference:
        if (afterSegment) walk.plainTail = false;
        break;
      default:
        break;
    }
  }
  walk.wellFormed = !reader.hasError() && walk.segmentEnd >= 0 && walk.rootEnd >= 0;
  return walk;
}

// Counts UTF-16 units over UTF-8 bytes fed in pieces, to find the byte at
// which a given number of units is reached.
class UnitCounter {
 public:
  // Feeds bytes; true once `units` are reached, with the byte index into the
  // whole stream in *at.
  bool FeedUntil(std::string_view bytes, qint64 units, qint64* at) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (units_ == units) {
        *at = bytes_ + static_cast<qint64>(i);
        return true;
      }
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if ((c & 0xC0) != 0x80) units_ += c >= 0xF0 ? 2 : 1;  // a lead byte; four-byte sequences take a pair
    }
    bytes_ += static_cast<qint64>(bytes.size());
    if (units_ == units) {
      *at = bytes_;
      return true;
    }
    return false;
  }

 private:
  qint64 units_ = 0;
  qint64 bytes_ = 0;
};

qint64 ByteOf(std::string_view text, qint64 units) {
  UnitCounter counter;
  qint64 at = -1;
  return counter.FeedUntil(text, units, &at) ? at : -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Given the bytes up to just after the segment's end tag, where a point goes:
// before "</", or at the start of its line when only blanks precede it.
// -1 when the bytes do not end in an end tag (an empty element "<trkseg/>").
// startsFile: before begins at the file's first byte.
qint64 InsertionPoint(std::string_view before, bool startsFile) {
  if (before.empty() || before.back() != '>') return -1;
  const size_t tag = before.rfind("</");
  if (tag == std::string_view::npos || before.find("trkseg", tag) == std::string_view::npos) return -1;
  size_t at = tag;
  while (at > 0 && IsBlank(before[at - 1])) --at;
  if (at == 0) return static_cast<qint64>(startsFile ? 0 : tag);
  return static_cast<qint64>(before[at - 1] == '\n' ? at : tag);
}

bool StartsWithOtherThanUtf8(const std::string& head) {
  // A UTF-16 or UTF-32 document, with or without its byte order mark.
  return !head.empty() && (head[0] == '\0' || static_cast<unsigned char>(head[0]) == 0xFF ||
                           static_cast<unsigned char>(head[0]) == 0xFE || (head.size() > 1 && head[1] == '\0'));
}

// Whether at may lie inside a processing instruction, a comment or a CDATA
// section opened before it in text: its last opener comes after its last
// closer. Such a place is passed over; one opened before text began cannot be
// seen, but then the rest of the document would not read as the rest of a
// segment unless it were made to.
bool MayBeInsideMarkup(std::string_view text, size_t at) {
  static constexpr std::pair<std::string_view, std::string_view> kBrackets[] = {
      {"<?", "?>"}, {"<!--", "-->"}, {"<![CDATA[", "]]>"}};
  const std::string_view before = text.substr(0, at);
  for (const auto& [open, close] : kBrackets) {
    const size_t opened = before.rfind(open);
    if (opened == std::string_view::npos) continue;
    const size_t closed = before.rfind(close);
    if (closed == std::string_view::npos || closed < opened) return true;
  }
  return false;
}

}  // namespace

bool FindSegmentEndInTail(std::string_view tail, off_t tailStart, SegmentEnd& end) {
  int tried = 0;
  for (size_t at = tail.rfind(kPointTag); at != std::string_view::npos && tried < kTailCandidates;
       at = at == 0 ? std::string_view::npos : tail.rfind(kPointTag, at - 1)) {
    const size_t next = at + kPointTag.size();
    if (next >= tail.size() ||
        !(IsBlank(tail[next]) || tail[next] == '\r' || tail[next] == '\n' || tail[next] == '>')) {
      continue;
    }
    ++tried;
    if (MayBeInsideMarkup(tail, at)) continue;
    const std::string_view fragment = tail.substr(at);
    QByteArray document(kInsideSegment.data(), static_cast<qsizetype>(kInsideSegment.size()));
    document.append(fragment.data(), static_cast<qsizetype>(fragment.size()));
    QXmlStreamReader reader(document);
    const Walk walk = WalkDocument(reader);
    if (!walk.wellFormed) continue;
    const qint64 prefix = static_cast<qint64>(kInsideSegment.size());
    const qint64 segmentEnd = ByteOf(fragment, walk.segmentEnd - prefix);
    const qint64 rootEnd = ByteOf(fragment, walk.rootEnd - prefix);
    if (segmentEnd < 0 || rootEnd < 0) continue;
    const qint64 insert = InsertionPoint(fragment.substr(0, static_cast<size_t>(segmentEnd)), false);
    if (insert < 0) continue;
    end.insertAt = tailStart + static_cast<off_t>(at + static_cast<size_t>(insert));
    end.rootEnd = tailStart + static_cast<off_t>(at + static_cast<size_t>(rootEnd));
    end.plainTail = walk.plainTail;
    return true;
  }
  return false;
}

int FindSegmentEndInFile(int fd, SegmentEnd& end) {
  std::string head;
  if (int err = ReadAt(fd, 0, 4, head)) return err;
  if (StartsWithOtherThanUtf8(head)) return EBADMSG;
  const off_t bom = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;

  QFile file;
  if (lseek(fd, 0, SEEK_SET) < 0) return errno;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return EIO;
  QXmlStreamReader reader(&file);
  const Walk walk = WalkDocument(reader);
  if (file.error() != QFileDevice::NoError) return EIO;
  file.close();
  if (!walk.wellFormed) return EBADMSG;

  // The reader's offsets back into bytes, in one pass over the file.
  UnitCounter counter;
  qint64 segmentEnd = -1, rootEnd = -1;
  std::string chunk;
  for (off_t offset = bom; rootEnd < 0;) {
    if (int err = ReadAt(fd, offset, kChunk, chunk)) return err;
    if (chunk.empty()) return EBADMSG;  // the file shrank under us
    // The root's end follows the segment's: both may fall in one chunk.
    UnitCounter again = counter;
    qint64 at = -1;
    if (segmentEnd < 0 && again.FeedUntil(chunk, walk.segmentEnd, &at)) segmentEnd = at + bom;
    if (counter.FeedUntil(chunk, walk.rootEnd, &at)) rootEnd = at + bom;
    offset += static_cast<off_t>(chunk.size());
  }
  // The end tag, and the blanks before it on its line.
  const off_t from = segmentEnd > 4096 ? static_cast<off_t>(segmentEnd) - 4096 : 0;
  std::string before;
  if (int err = ReadAt(fd, from, static_cast<size_t>(segmentEnd - from), before)) return err;
  const qint64 insert = InsertionPoint(before, from == 0);
  if (insert < 0) return EBADMSG;
  end.insertAt = from + static_cast<off_t>(insert);
  end.rootEnd = static_cast<off_t>(rootEnd);
  end.plainTail = walk.plainTail;
  return 0;
}
