#pragma once
// Request addresses of the tile service and the address service, and the
// names of cached tiles. Texts are code page 1251 bytes.
#include <cstdint>
#include <string>

// Percent-encodes every byte except the unreserved characters A-Z a-z 0-9 - . _ ~,
// so a value typed by the user cannot add query keys or change the path.
std::string PercentEncode(const std::string& value);

// server + "kh?v=" + version + "&t=" + key. The server prefix comes from the
// installation's list file and is the start of the address as it stands.
std::string SatelliteTileUrl(const std::string& server, int32_t version, const std::string& quadKey);

// server + "mt?v=w" + mapVersion + "&x=" + x + "&y=" + y + "&zoom=" + (18 - L).
// Column and row go out unwrapped; levels 19 and 20 give negative zoom values.
std::string StreetMapTileUrl(const std::string& server, const std::string& mapVersion, int32_t x, int32_t y,
                             int32_t level);

// base + "/g/addr.pl?B=" + B + "&L=" + L + "&tel=" + tel + "&pass=" + pass.
std::string AddressUrl(const std::string& base, const std::string& latitude, const std::string& longitude,
                       const std::string& trackerPhone, const std::string& password);

// ".jpg" for the satellite layer, ".png" otherwise.
std::string TileExtension(bool satelliteSelected);

// "sat/" + key + extension; a street-map key ("map/18_103503_43131") lands in sat/map.
std::string TileCachePath(const std::string& key, const std::string& extension);

// Shown in a cell whose tile cannot be had; it comes with the installation.
inline constexpr char kPlaceholderTilePath[] = "sat/empty.jpg";
