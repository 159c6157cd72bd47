#pragma once
// How long a downloaded tile may be shown without asking its server again.
#include <cstdint>
#include <map>
#include <string>

// The moment (Unix seconds) until which a tile received at now is fresh: the
// reply's Cache-Control max-age, else its Expires (against its Date when it has
// one, so a server clock that is off does not matter), and never less than
// kMinTileFreshnessSeconds. Reply headers have lower-case names.
int64_t FreshUntil(const std::multimap<std::string, std::string>& headers, int64_t now);
