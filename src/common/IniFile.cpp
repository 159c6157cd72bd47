#include "common/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/AtomicFile.h"
#include "common/FileIo.h"

namespace {

struct Line {
  std::string text;  // without its end
  std::string end;   // "\n", "\r\n", or empty for a last line without one
};

// A key line with the lines that continue it (a value ending in a backslash
// goes on on the next line), or a section header, or anything else.
struct Entry {
  enum Kind { kOther, kHeader, kKey } kind = kOther;
  size_t first = 0;  // lines [first, last)
  size_t last = 0;
  std::string section;  // the section it belongs to ("" for General); for a header, its own
  std::string name;     // the key of a key entry
};

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsGeneral(std::string_view section) {
  if (section.size() != 7) return false;
  const char* general = "general";
  for (size_t i = 0; i < 7; ++i) {
    if (std::tolower(static_cast<unsigned char>(section[i])) != general[i]) return false;
  }
  return true;
}

// Lines end at LF, CR LF or a lone CR, as QSettings reads them.
std::vector<Line> SplitIniLines(std::string_view text) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back({std::string(text.substr(start)), {}});
      break;
    }
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    lines.push_back({std::string(text.substr(start, end - start)), crlf ? "\r\n" : std::string(1, text[end])});
    start = end + (crlf ? 2 : 1);
  }
  return lines;
}

bool EndsInOddBackslashes(const std::string& text) {
  size_t count = 0;
  for (auto it = text.rbegin(); it != text.rend() && *it == '\\'; ++it) ++count;
  return count % 2 == 1;
}

std::vector<Entry> Parse(const std::vector<Line>& lines) {
  std::vector<Entry> entries;
  std::string section;
  for (size_t i = 0; i < lines.size();) {
    Entry entry;
    entry.first = i;
    entry.last = i + 1;
    const std::string_view text = Trimmed(lines[i].text);
    if (!text.empty() && text.front() == '[') {
      const size_t close = text.find(']');
      const std::string_view name = text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
      section = IsGeneral(name) ? std::string() : std::string(name);
      entry.kind = Entry::kHeader;
    } else if (!text.empty() && text.front() != ';' && text.front() != '#' && text.find('=') != std::string_view::npos) {
      entry.kind = Entry::kKey;
      entry.name = std::string(Trimmed(text.substr(0, text.find('='))));
      while (entry.last < lines.size() && EndsInOddBackslashes(lines[entry.last - 1].text)) ++entry.last;
    }
    entry.section = section;
    entries.push_back(entry);
    i = entry.last;
  }
  return entries;
}

void SplitKey(const std::string& key, std::string& section, std::string& name) {
  const size_t slash = key.find('/');
  if (slash == std::string::npos) {
    section.clear();
    name = key;
    return;
  }
  section = key.substr(0, slash);
  if (IsGeneral(section)) section.clear();
  name = key.substr(slash + 1);
}

// Where a new key of a section goes, with the lines around it that a section
// not there yet needs.
struct Insertion {
  size_t at = 0;
  std::vector<std::string> before;
  std::vector<std::string> after;
};

Insertion InsertionFor(const std::vector<Entry>& entries, const std::vector<Line>& lines, const std::string& section) {
  size_t end = std::string::npos;  // the line after the section's last key, or after its header
  bool headerSeen = false;
  size_t firstHeader = std::string::npos;
  for (const Entry& e : entries) {
    if (e.kind == Entry::kHeader && firstHeader == std::string::npos) firstHeader = e.first;
    if (e.section != section) continue;
    if (e.kind == Entry::kHeader) {
      headerSeen = true;
      end = e.last;
    } else if (e.kind == Entry::kKey) {
      end = e.last;
    }
  }
  if (end != std::string::npos && (headerSeen || section.empty())) return {end, {}, {}};
  const bool blankAtEnd = lines.empty() || Trimmed(lines.back().text).empty();
  if (section.empty() && firstHeader != std::string::npos) return {firstHeader, {"[General]"}, {""}};
  Insertion insertion{lines.size(), {}, {}};
  if (!blankAtEnd) insertion.before.push_back("");
  insertion.before.push_back("[" + (section.empty() ? std::string("General") : section) + "]");
  return insertion;
}

void Apply(std::vector<Line>& lines, const std::string& eol, const IniChange& change) {
  std::string section, name;
  SplitKey(change.key, section, name);
  const std::vector<Entry> entries = Parse(lines);
  std::vector<const Entry*> found;
  for (const Entry& e : entries) {
    if (e.kind == Entry::kKey && e.section == section && e.name == name) found.push_back(&e);
  }
  // The removals below go from the end, so the earlier entries' lines stay where they were.
  if (change.value) {
    const std::string text = name + "=" + IniValueText(*change.value);
    if (!found.empty()) {
      const Entry& kept = *found.back();
      const std::string end = lines[kept.last - 1].end;
      lines.erase(lines.begin() + static_cast<long>(kept.first + 1), lines.begin() + static_cast<long>(kept.last));
      lines[kept.first] = {text, end};
      found.pop_back();
    } else {
      const Insertion insertion = InsertionFor(entries, lines, section);
      if (insertion.at == lines.size() && !lines.empty() && lines.back().end.empty()) lines.back().end = eol;
      // New lines end as the line before them does: after a lone CR, an LF
      // would join it into one CR LF and a blank line would vanish.
      const std::string& end = insertion.at > 0 ? lines[insertion.at - 1].end : eol;
      std::vector<Line> added;
      // A line ending in a backslash goes on on the next one: a blank line
      // ends it, or the new key would become part of its value.
      if (insertion.at > 0 && EndsInOddBackslashes(lines[insertion.at - 1].text)) added.push_back({"", end});
      for (const std::string& l : insertion.before) added.push_back({l, end});
      added.push_back({text, end});
      for (const std::string& l : insertion.after) added.push_back({l, end});
      lines.insert(lines.begin() + static_cast<long>(insertion.at), added.begin(), added.end());
    }
  }
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    const size_t at = (*it)->first;
    lines.erase(lines.begin() + static_cast<long>(at), lines.begin() + static_cast<long>((*it)->last));
    // A lone CR now followed by the LF of a blank line would read as one CR LF.
    if (at > 0 && at < lines.size() && lines[at - 1].end == "\r" && lines[at].text.empty() && lines[at].end == "\n")
      lines[at].end = "\r";
  }
}

// The file a link names, so a plover.ini kept elsewhere stays where it is.
std::string FollowLink(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved)) return resolved;
  return path;
}

int ReadWhole(const std::string& path, std::string& text) {
  text.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  char buffer[8192];
  for (;;) {
    size_t got = 0;
    if (int err = ReadSome(fd, buffer, sizeof buffer, &got)) {
      CloseFile(fd);
      return err;
    }
    if (got == 0) break;
    text.append(buffer, got);
  }
  return CloseFile(fd);
}

}  // namespace

std::string IniValueText(const QString& value) {
  // QSettings reads a value that starts with '@' as a typed one (@ByteArray(...)),
  // and "@@" as a single '@'.
  QString escaped = value.startsWith(QLatin1Char('@')) ? QStringLiteral("@") : QString();
  bool quote = false;
  bool afterNumericEscape = false;
  for (QChar qc : value) {
    const char16_t c = qc.unicode();
    if (c == ';' || c == ',' || c == '=') quote = true;
    // "\x1" followed by a hex digit would read as one longer escape.
    if (afterNumericEscape && c < 0x80 && std::isxdigit(static_cast<unsigned char>(c))) {
      escaped += QStringLiteral("\\x") + QString::number(c, 16);
      continue;
    }
    afterNumericEscape = false;
    switch (c) {
      case '\0':
        escaped += QStringLiteral("\\0");
        afterNumericEscape = true;
        break;
      case '\a':
        escaped += QStringLiteral("\\a");
        break;
      case '\b':
        escaped += QStringLiteral("\\b");
        break;
      case '\f':
        escaped += QStringLiteral("\\f");
        break;
      case '\n':
        escaped += QStringLiteral("\\n");
        break;
      case '\r':
        escaped += QStringLiteral("\\r");
        break;
      case '\t':
        escaped += QStringLiteral("\\t");
        break;
      case '\v':
        escaped += QStringLiteral("\\v");
        break;
      case '"':
      case '\\':
        escaped += QLatin1Char('\\');
        escaped += qc;
        break;
      default:
        if (c <= 0x1F) {
          escaped += QStringLiteral("\\x") + QString::number(c, 16);
          afterNumericEscape = true;
        } else {
          escaped += qc;
        }
    }
  }
  if (quote || escaped.startsWith(QLatin1Char(' ')) || escaped.endsWith(QLatin1Char(' '))) {
    escaped = QLatin1Char('"') + escaped + QLatin1Char('"');
  }
  return escaped.toUtf8().toStdString();
}

std::string ApplyIniChanges(std::string_view text, const std::vector<IniChange>& changes) {
  std::vector<Line> lines = SplitIniLines(text);
  std::string eol = "\n";
  for (const Line& line : lines) {
    if (!line.end.empty()) {
      eol = line.end;
      break;
    }
  }
  for (const IniChange& change : changes) Apply(lines, eol, change);
  std::string out;
  for (const Line& line : lines) out += line.text + line.end;
  return out;
}

int UpdateIniFile(const std::string& path, const std::vector<IniChange>& changes) {
  const std::string target = FollowLink(path);
  std::string text;
  if (int err = ReadWhole(target, text)) return err;
  // The rename below would replace even a write-protected file.
  if (access(target.c_str(), F_OK) == 0 && access(target.c_str(), W_OK) != 0) return errno ? errno : EACCES;
  return WriteFileAtomically(target, ApplyIniChanges(text, changes));
}
