/*
 * Builds request addresses and cache paths by joining strings. The map version, coordinates, phone
 * and password pass through PercentEncode, while server prefixes and tile keys go in unchanged, so
 * a prefix must end where "kh" or "mt" can follow.
 */
#include "map/TileRequest.h"

namespace {
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}
}  // namespace

std::string PercentEncode(const std::string& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // The byte must be unsigned: a negative char would make c >> 4 a negative index into kHex. A
  // space, 0x20, becomes "%20".
  for (unsigned char c : value) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string SatelliteTileUrl(const std::string& server, int32_t version, const std::string& quadKey) {
  return server + "kh?v=" + std::to_string(version) + "&t=" + quadKey;
}

std::string StreetMapTileUrl(const std::string& server, const std::string& mapVersion, int32_t x, int32_t y,
                             int32_t level) {
  // Widened to 64 bits so that the subtraction cannot overflow for any level; level 20 gives -2.
  return server + "mt?v=w" + PercentEncode(mapVersion) + "&x=" + std::to_string(x) + "&y=" + std::to_string(y) +
         "&zoom=" + std::to_string(18 - static_cast<int64_t>(level));
}

std::string AddressUrl(const std::string& base, const std::string& latitude, const std::string& longitude,
                       const std::string& trackerPhone, const std::string& password) {
  return base + "/g/addr.pl?B=" + PercentEncode(latitude) + "&L=" + PercentEncode(longitude) +
         "&tel=" + PercentEncode(trackerPhone) + "&pass=" + PercentEncode(password);
}

std::string TileExtension(bool satelliteSelected) { return satelliteSelected ? ".jpg" : ".png"; }

std::string TileCachePath(const std::string& key, const std::string& extension) { return "sat/" + key + extension; }
