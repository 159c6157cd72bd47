#pragma once
// Installation-level settings that the window does not show. An optional
// plover.ini in the working directory overrides the built-in defaults:
//
//   [General]
//   DeveloperSiteAddress=https://...
//   AddressServiceBaseUrl=http://host:port
//   NominatimBaseUrl=https://nominatim.openstreetmap.org/
//   TileContact=mailto:someone@example.org
//   ReportSilenceMinutes=30
#include <optional>
#include <string>
#include <vector>

// The longest silence the warning waits for: a year.
inline constexpr int kMaxReportSilenceMinutes = 365 * 24 * 60;

struct AppConfig {
  std::string DeveloperSiteAddress;   // cp1251
  std::string AddressServiceBaseUrl;  // empty: no lookups in the original form
  // A Nominatim-compatible service that names the position instead of the
  // service above; empty: none. It is sent the position alone.
  std::string NominatimBaseUrl;
  // How the operators of tile and address services can reach whoever runs
  // this installation; it goes into the user agent of those requests.
  std::string TileContact;
  // A desktop notification once no report has come for this long; 0: never.
  int ReportSilenceMinutes = 0;
  // The values of plover.ini that were refused, each a sentence for the user
  // (cp1251) that names the key, the value and what is used instead.
  std::vector<std::string> problems;
};

AppConfig DefaultAppConfig();
// Reads path (normally "plover.ini"); a missing or unreadable file gives the defaults.
AppConfig LoadAppConfig(const std::string& path = "plover.ini");

// A number of plover.ini: the whole text (as the file gives it, UTF-8) a
// decimal integer from least to most. Otherwise nothing, and problem (if
// given) receives the sentence for the user, which says that fallback is used.
// An empty text is no number and no problem: the key is as good as absent.
std::optional<long long> ConfigNumber(const std::string& key, const std::string& text, long long least, long long most,
                                      long long fallback, std::string* problem);
