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
//   TrackDays=1
//   Language=ru
//   SmsMode=PDU
//   LongSmsWaitHours=24
//
// The options window changes the keys of AppOptions (SaveAppOptions below);
// the file may hold others, which stay as they are.
#include <QString>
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
  // How many days of each tracker's track are read back and drawn at start;
  // 0: none. At most kMaxTrackDays.
  int TrackDays = 1;
  // The language of the program's texts: "ru", or another one once a
  // translation comes with the installation; empty: Russian.
  std::string Language;
  // "PDU": the phone is set to PDU mode from the start. Otherwise text mode,
  // and PDU mode only when the phone refuses text mode.
  bool SmsPduMode = false;
  // How long the parts of a long message wait for a missing one before the
  // message is handled with what came: 1 hour to 30 days.
  int LongSmsWaitHours = 24;
  // The values of plover.ini that were refused, each a sentence for the user
  // (cp1251) that names the key, the value and what is used instead.
  std::vector<std::string> problems;
};

inline constexpr int kMaxTrackDays = 366;
inline constexpr int kMaxLongSmsWaitHours = 30 * 24;

AppConfig DefaultAppConfig();
// Reads path (normally "plover.ini"); a missing or unreadable file gives the defaults.
AppConfig LoadAppConfig(const std::string& path = "plover.ini");

// What the options window edits, with the texts as typed (QString: they are
// shown and stored as UTF-8, never sent through code page 1251).
enum class AddressServiceKind { kNone, kOriginal, kNominatim };

struct AppOptions {
  AddressServiceKind addressService = AddressServiceKind::kNone;
  QString addressServiceBaseUrl;  // of the original form
  QString nominatimBaseUrl;
  QString tileContact;  // empty: the project's own address
  int reportSilenceMinutes = 0;
  QString language;  // "ru", "en"; empty: Russian
};

AppOptions OptionsOf(const AppConfig& config);
// The configuration with the options applied, for the rest of the run.
AppConfig WithOptions(AppConfig config, const AppOptions& options);

// Why an option cannot be kept, in Russian (code page 1251); empty when all can.
// A base address must be an http or https address with a host; the contact
// goes into a request header, so it may hold printable ASCII only, without
// parentheses.
std::string CheckAppOptions(const AppOptions& options);

// Writes the options into path, keeping every other line of it. The address
// service not chosen keeps its address only when that does not override the
// choice: Nominatim wins over the original form, so choosing the original
// form removes NominatimBaseUrl. Returns 0 or the errno of the failing step.
int SaveAppOptions(const std::string& path, const AppOptions& options);

// A number of plover.ini: the whole text (as the file gives it, UTF-8) a
// decimal integer from least to most. Otherwise nothing, and problem (if
// given) receives the sentence for the user, which says that fallback is used.
// An empty text is no number and no problem: the key is as good as absent.
std::optional<long long> ConfigNumber(const std::string& key, const std::string& text, long long least, long long most,
                                      long long fallback, std::string* problem);
