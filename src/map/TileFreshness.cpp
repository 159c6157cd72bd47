/*
 * Turns reply headers into the moment a tile goes stale. FreshUntil takes the first usable
 * max-age, falls back to Expires minus Date, and clamps the lifetime before adding it to now. The
 * parsing helpers return an empty optional for a missing or unreadable value, which lets the next
 * choice take over; zero stands in when none is left.
 */
#include "map/TileFreshness.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "map/TilePolicy.h"

namespace {

// Longer than any tile is kept; it also keeps the sum below from overflowing.
constexpr int64_t kMaxLifetimeSeconds = int64_t{10} * 365 * 24 * 60 * 60;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string Header(const std::multimap<std::string, std::string>& headers, const std::string& name) {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

// "public, max-age=86400" gives 86400.
std::optional<int64_t> MaxAge(const std::string& cacheControl) {
  std::string_view rest(cacheControl);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view directive = Trimmed(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    constexpr std::string_view kName = "max-age=";
    // The name must open the directive, in either case, so "s-maxage=600" is passed over, as is
    // "max-age=" without a value.
    if (directive.size() <= kName.size() || strncasecmp(directive.data(), kName.data(), kName.size()) != 0) continue;
    std::string_view value = directive.substr(kName.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    int64_t seconds = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (ec == std::errc::result_out_of_range) return kMaxLifetimeSeconds;
    // The whole value must be digits: "60x" is skipped and the search goes on with the next
    // directive.
    if (ec == std::errc() && end == value.data() + value.size() && seconds >= 0) return seconds;
  }
  return std::nullopt;
}

std::optional<int64_t> HttpDate(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const time_t t = curl_getdate(text.c_str(), nullptr);
  if (t == -1) return std::nullopt;
  return static_cast<int64_t>(t);
}

std::optional<int64_t> ExpiresLifetime(const std::multimap<std::string, std::string>& headers, int64_t now) {
  const std::optional<int64_t> expires = HttpDate(Header(headers, "expires"));
  if (!expires) return std::nullopt;
  // Negative when Expires lies before Date; the clamp in FreshUntil raises it to the minimum.
  return *expires - HttpDate(Header(headers, "date")).value_or(now);
}

}  // namespace

int64_t FreshUntil(const std::multimap<std::string, std::string>& headers, int64_t now) {
  std::optional<int64_t> lifetime = MaxAge(Header(headers, "cache-control"));
  if (!lifetime) lifetime = ExpiresLifetime(headers, now);
  // A max-age of 86400 is below the minimum of 604800, so the tile stays fresh until now + 604800.
  return now + std::clamp(lifetime.value_or(0), kMinTileFreshnessSeconds, kMaxLifetimeSeconds);
}
