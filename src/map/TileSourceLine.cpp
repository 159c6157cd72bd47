#include "map/TileSourceLine.h"

#include <strings.h>

#include <charconv>
#include <vector>

#include "common/Cp1251.h"
#include "common/Tr.h"

namespace {

constexpr size_t kZoomField = 4;  // fields up to the zoom range
constexpr size_t kMaxFields = 5;
constexpr char kMbtilesEnding[] = ".mbtiles";

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  // An all-blank field has no first character to keep, and substr from npos would throw.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t bar = line.find('|'); bar != std::string::npos; bar = line.find('|', start)) {
    fields.push_back(Trimmed(line.substr(start, bar - start)));
    start = bar + 1;
  }
  // The piece after the last bar is added even when empty, so there is at least one field: ""
  // gives one and "a|" gives two.
  fields.push_back(Trimmed(line.substr(start)));
  return fields;
}

// The field that holds the address: the only one, or the second.
const std::string& AddressField(const std::vector<std::string>& fields) {
  return fields.size() == 1 ? fields[0] : fields[1];
}

bool EndsWithMbtiles(const std::string& address) {
  // The terminating zero is left out. An address must be longer than the ending, so a bare
  // ".mbtiles" is not taken for a file.
  const size_t n = sizeof kMbtilesEnding - 1;
  return address.size() > n && strcasecmp(address.c_str() + address.size() - n, kMbtilesEnding) == 0;
}

bool ParseNumber(const std::string& text, int32_t& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so the end check is what refuses
  // "5x".
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseZoomRange(const std::string& text, ZoomRange& range) {
  // The first dash splits the text: "-1-5" leaves an empty first number and fails to parse, while
  // "0--5" reads as 0 and -5 and fails the order check below.
  const size_t dash = text.find('-');
  if (dash == std::string::npos) return false;
  ZoomRange r;
  if (!ParseNumber(Trimmed(text.substr(0, dash)), r.min) || !ParseNumber(Trimmed(text.substr(dash + 1)), r.max)) {
    return false;
  }
  if (r.min < 0 || r.max > kDeepestTemplateZoom || r.min > r.max) return false;
  // Assigned only after every check, so a refused range leaves the caller's value untouched.
  range = r;
  return true;
}

bool ParseTileSize(const std::string& text, int32_t& size) {
  int32_t value = 0;
  if (!ParseNumber(text, value) || (value != kStandardTileSize && value != kLargeTileSize)) return false;
  size = value;
  return true;
}

void Refuse(TileSourceEntry& entry, LineRefusal refusal, const std::string& reason) {
  entry.refusal = refusal;
  entry.reason = reason;
}

// "user:password@host:port" of "scheme://user:password@host:port/path?query".
std::string Authority(const std::string& address) {
  const size_t scheme = address.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  return address.substr(start, address.find_first_of("/?#", start) - start);
}

// "host:port/path" of the same: what a person may read of it.
std::string HostAndPath(const std::string& address) {
  const size_t scheme = address.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t pathStart = address.find_first_of("/?#", start);
  std::string authority = address.substr(start, pathStart - start);
  if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  if (pathStart == std::string::npos || address[pathStart] != '/') return authority;
  const size_t pathEnd = address.find_first_of("?#", pathStart);
  return authority + address.substr(pathStart, pathEnd - pathStart);
}

void CheckTemplate(TileSourceEntry& entry) {
  const TemplateCheck check = CheckTileTemplate(entry.address);
  switch (check.problem) {
    case TemplateProblem::kNone:
      if (Authority(entry.address).find("{r}") != std::string::npos) {
        Refuse(entry, LineRefusal::kScaleInHost,
               TrCp("TileSourceLine", "{r} стоит в имени сервера, а бывает только в пути адреса"));
        break;
      }
      // libcurl sends them as Basic authentication, which over plain http
      // anyone on the way can read. Over https they stay between the ends.
      if (strncasecmp(entry.address.c_str(), "http://", 7) == 0 &&
          Authority(entry.address).find('@') != std::string::npos) {
        Refuse(
            entry, LineRefusal::kCredentialsOverHttp,
            TrCp("TileSourceLine",
                 "имя и пароль в адресе шаблона отправляются только по https://, а этот адрес начинается с http://"));
      }
      break;
    case TemplateProblem::kUnknownPlaceholder:
      Refuse(entry, LineRefusal::kUnknownPlaceholder,
             WithArgs(TrCp("TileSourceLine", "неизвестная подстановка %1"), {check.placeholder}));
      break;
    case TemplateProblem::kMissingPlaceholder:
      Refuse(entry, LineRefusal::kMissingPlaceholder,
             TrCp("TileSourceLine", "в шаблоне нет {z}, {x} и {y} (или {-y}), нет и {q}"));
      break;
    case TemplateProblem::kNotHttp:
      Refuse(entry, LineRefusal::kNotHttp,
             TrCp("TileSourceLine", "адрес шаблона не начинается с http:// или https://"));
      break;
  }
}

}  // namespace

TileSourceEntry ParseTileSourceLine(const std::string& line) {
  TileSourceEntry entry;
  const std::vector<std::string> fields = Fields(line);
  const bool isTemplate = HasTemplatePlaceholder(line);
  if (!isTemplate && !EndsWithMbtiles(AddressField(fields))) {
    entry.address = line;
    return entry;
  }
  entry.kind = isTemplate ? TileSourceKind::kUrlTemplate : TileSourceKind::kMbtilesFile;
  entry.address = AddressField(fields);
  if (fields.size() > 1) entry.name = fields[0];
  if (fields.size() > 2) entry.attribution = fields[2];
  if (fields.size() > kMaxFields) {
    Refuse(entry, LineRefusal::kTooManyFields, TrCp("TileSourceLine", "больше пяти полей через |"));
    return entry;
  }
  if (fields.size() >= kZoomField && !ParseZoomRange(fields[3], entry.zoom)) {
    Refuse(entry, LineRefusal::kBadZoomRange,
           TrCp("TileSourceLine", "масштабы не указаны как «первый-последний» в пределах 0-30"));
    return entry;
  }
  if (fields.size() == kMaxFields && !ParseTileSize(fields[4], entry.tileSize)) {
    Refuse(entry, LineRefusal::kBadTileSize, TrCp("TileSourceLine", "размер снимка не 256 и не 512"));
    return entry;
  }
  if (isTemplate) CheckTemplate(entry);
  return entry;
}

std::string SourceDisplayName(const TileSourceEntry& entry) {
  if (!entry.name.empty()) return entry.name;
  return entry.kind == TileSourceKind::kUrlTemplate ? HostAndPath(entry.address) : entry.address;
}
