#pragma once
// Installation-level settings that the window does not show. An optional
// plover.ini in the working directory overrides the built-in defaults:
//
//   [General]
//   DeveloperSiteAddress=https://...
//   AddressServiceBaseUrl=http://host:port
//   ReportSilenceMinutes=30
#include <string>

struct AppConfig {
  std::string DeveloperSiteAddress;   // cp1251
  std::string AddressServiceBaseUrl;  // empty: no address lookups at all
  // A desktop notification once no report has come for this long; 0: never.
  int ReportSilenceMinutes = 0;
};

AppConfig DefaultAppConfig();
// Reads path (normally "plover.ini"); a missing or unreadable file gives the defaults.
AppConfig LoadAppConfig(const std::string& path = "plover.ini");
