#include "map/TemplateTileCache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/FileIo.h"

namespace {

constexpr size_t kMaxPictureBytes = 16 * 1024 * 1024;
// 128 bits: no two templates share a folder by chance or by design.
constexpr int kHashHexDigits = 32;

uint32_t Fnv1a(const std::string& text) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

// The host of "scheme://user:password@host:port/path", without the user part.
std::string HostOf(const std::string& pattern) {
  const size_t scheme = pattern.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  std::string authority = pattern.substr(start, pattern.find_first_of("/?#", start) - start);
  const size_t at = authority.rfind('@');
  return at == std::string::npos ? authority : authority.substr(at + 1);
}

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// The whole file, if it is no longer than limit: refused by its size before
// a byte is read, and by what it grew to while it was read.
bool ReadSmallFile(const std::string& path, size_t limit, std::string& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  bool good = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= limit;
  bytes.clear();
  if (good) bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[16384];
  while (good) {
    size_t got = 0;
    if (ReadSome(fd, buffer, sizeof buffer, &got) != 0 || bytes.size() + got > limit) {
      good = false;
      break;
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  CloseFile(fd);
  return good;
}

bool ParseInt64(const std::string& text, int64_t& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseMeta(const std::string& text, CachedTile& out) {
  bool haveFreshness = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "format") out.format = PictureFormatOfExtension("." + value);
    // A validator that cannot stand in a header is as good as none: the tile stays.
    if (key == "etag" && UsableValidator(value)) out.validators.etag = value;
    if (key == "last-modified" && UsableValidator(value)) out.validators.lastModified = value;
    if (key == "fresh-until") haveFreshness = ParseInt64(value, out.validators.freshUntil);
    if (key == "received" && !ParseInt64(value, out.validators.received)) out.validators.received = 0;
  }
  return haveFreshness && out.format != PictureFormat::kUnknown;
}

std::string Hex(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

std::string HostPart(const std::string& pattern) {
  std::string name;
  for (char c : HostOf(pattern)) name += IsNameChar(c) ? c : '_';
  if (name.size() > 64) name.resize(64);
  return name;
}

}  // namespace

bool UsableValidator(const std::string& value) {
  if (value.size() > kMaxValidatorBytes) return false;
  for (unsigned char c : value) {
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

std::vector<std::string> ConditionalHeaders(const TileValidators& validators) {
  std::vector<std::string> lines;
  if (!validators.etag.empty() && UsableValidator(validators.etag)) {
    lines.push_back("If-None-Match: " + validators.etag);
  }
  if (!validators.lastModified.empty() && UsableValidator(validators.lastModified)) {
    lines.push_back("If-Modified-Since: " + validators.lastModified);
  }
  return lines;
}

std::string TemplateCacheName(const std::string& pattern) {
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(pattern), QCryptographicHash::Sha256).toHex();
  return HostPart(pattern) + "-" + hash.left(kHashHexDigits).toStdString();
}

std::string OldTemplateCacheName(const std::string& pattern) { return HostPart(pattern) + "-" + Hex(Fnv1a(pattern)); }

TemplateTileCache::TemplateTileCache(std::string cacheRoot, const std::string& name, const std::string& oldName)
    : cacheRoot_(std::move(cacheRoot)),
      folder_(cacheRoot_ + "/src/" + name),
      oldFolder_(oldName.empty() ? std::string() : cacheRoot_ + "/src/" + oldName) {}

std::string TemplateTileCache::Stem(const TemplateTile& tile) const {
  return folder_ + "/" + std::to_string(tile.z) + "/" + std::to_string(tile.x) + "/" + std::to_string(tile.y);
}

std::string TemplateTileCache::OldStem(const TemplateTile& tile) const {
  return oldFolder_ + "/" + std::to_string(tile.z) + "/" + std::to_string(tile.x) + "/" + std::to_string(tile.y);
}

CachedTile TemplateTileCache::LookIn(const std::string& stem, int64_t now) const {
  CachedTile cached;
  std::string meta;
  if (!ReadSmallFile(stem + ".meta", kMaxMetaBytes, meta) || !ParseMeta(meta, cached)) return {};
  std::error_code ec;
  if (!std::filesystem::is_regular_file(stem + PictureExtension(cached.format), ec)) return {};
  // The .meta was last written when the picture came or was confirmed.
  if (struct stat info{}; cached.validators.received <= 0 && stat((stem + ".meta").c_str(), &info) == 0) {
    cached.validators.received = info.st_mtime;
  }
  cached.state = now < cached.validators.freshUntil ? TileState::kFresh : TileState::kStale;
  return cached;
}

CachedTile TemplateTileCache::Look(const TemplateTile& tile, int64_t now) const {
  CachedTile cached = LookIn(Stem(tile), now);
  if (cached.state != TileState::kMissing || oldFolder_.empty()) return cached;
  cached = LookIn(OldStem(tile), now);
  cached.inOldFolder = cached.state != TileState::kMissing;
  return cached;
}

std::string TemplateTileCache::ReadPicture(const TemplateTile& tile, const CachedTile& cached) const {
  std::string bytes;
  if (cached.state == TileState::kMissing) return bytes;
  const std::string stem = cached.inOldFolder ? OldStem(tile) : Stem(tile);
  if (!ReadSmallFile(stem + PictureExtension(cached.format), kMaxPictureBytes, bytes)) bytes.clear();
  return bytes;
}

int TemplateTileCache::WriteMeta(const TemplateTile& tile, PictureFormat format,
                                 const TileValidators& validators) const {
  // Kept without what could not be sent back; the tile is kept all the same.
  const auto kept = [](const std::string& value) { return UsableValidator(value) ? value : std::string(); };
  const std::string meta = "format=" + PictureExtension(format).substr(1) + "\netag=" + kept(validators.etag) +
                           "\nlast-modified=" + kept(validators.lastModified) +
                           "\nfresh-until=" + std::to_string(validators.freshUntil) +
                           (validators.received > 0 ? "\nreceived=" + std::to_string(validators.received) : "") + "\n";
  return WriteFileAtomically(Stem(tile) + ".meta", meta);
}

bool TemplateTileCache::Store(const TemplateTile& tile, const std::string& picture, PictureFormat format,
                              const TileValidators& validators, int* error) const {
  auto fail = [error](int code) {
    if (error) *error = code;
    return false;
  };
  if (format == PictureFormat::kUnknown) return fail(EINVAL);
  std::error_code ec;
  if (!std::filesystem::is_directory(cacheRoot_, ec)) return fail(ENOENT);
  const std::string stem = Stem(tile);
  std::filesystem::create_directories(std::filesystem::path(stem).parent_path(), ec);
  if (ec) return fail(ec.value());
  if (int code = WriteFileAtomically(stem + PictureExtension(format), picture); code != 0) return fail(code);
  if (int code = WriteMeta(tile, format, validators); code != 0) return fail(code);
  // A picture of the other format from an earlier download is no longer described by any .meta.
  for (PictureFormat other : {PictureFormat::kJpeg, PictureFormat::kPng}) {
    if (other != format) std::filesystem::remove(stem + PictureExtension(other), ec);
  }
  return true;
}

bool TemplateTileCache::Renew(const TemplateTile& tile, const CachedTile& cached) const {
  if (cached.state == TileState::kMissing) return false;
  if (cached.inOldFolder) {
    const std::string picture = ReadPicture(tile, cached);
    return !picture.empty() && Store(tile, picture, cached.format, cached.validators);
  }
  return WriteMeta(tile, cached.format, cached.validators) == 0;
}
