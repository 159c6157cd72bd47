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
//   SmsMode=PDU
//   LongSmsWaitHours=24
#include <string>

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
  // "PDU": the phone is set to PDU mode from the start. Otherwise text mode,
  // and PDU mode only when the phone refuses text mode.
  bool SmsPduMode = false;
  // How long the parts of a long message wait for a missing one before the
  // message is handled with what came: 1 hour to 30 days.
  int LongSmsWaitHours = 24;
};

AppConfig DefaultAppConfig();
// Reads path (normally "plover.ini"); a missing or unreadable file gives the defaults.
AppConfig LoadAppConfig(const std::string& path = "plover.ini");
