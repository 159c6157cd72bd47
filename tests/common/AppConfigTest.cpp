#include <gtest/gtest.h>

#include "common/AppConfig.h"
#include "support/TempWorkDir.h"

TEST(AppConfig, MissingFileGivesDefaultsWithoutAddressService) {
  TempWorkDir dir;
  AppConfig c = LoadAppConfig();
  EXPECT_EQ(c.DeveloperSiteAddress, DefaultAppConfig().DeveloperSiteAddress);
  EXPECT_TRUE(c.AddressServiceBaseUrl.empty());
  EXPECT_TRUE(c.NominatimBaseUrl.empty());
  EXPECT_EQ(c.TileContact, "https://plover.example.org/");
}

TEST(AppConfig, IniOverridesDefaults) {
  TempWorkDir dir;
  dir.write("plover.ini",
            "[General]\nAddressServiceBaseUrl=http://127.0.0.1:8080\nDeveloperSiteAddress=http://dev.example\n");
  AppConfig c = LoadAppConfig();
  EXPECT_EQ(c.AddressServiceBaseUrl, "http://127.0.0.1:8080");
  EXPECT_EQ(c.DeveloperSiteAddress, "http://dev.example");
}

TEST(AppConfig, IniSelectsNominatimAndTheContactOfTileRequests) {
  TempWorkDir dir;
  dir.write("plover.ini",
            "[General]\nNominatimBaseUrl=https://nominatim.example.org/\nTileContact=mailto:maps@example.org\n");
  AppConfig c = LoadAppConfig();
  EXPECT_EQ(c.NominatimBaseUrl, "https://nominatim.example.org/");
  EXPECT_EQ(c.TileContact, "mailto:maps@example.org");
  EXPECT_TRUE(c.AddressServiceBaseUrl.empty());
}

TEST(AppConfig, ReportSilenceIsOffUnlessAPositiveWholeNumberOfMinutes) {
  EXPECT_EQ(DefaultAppConfig().ReportSilenceMinutes, 0);
  struct Case {
    const char* value;
    int minutes;
  } cases[] = {{"30", 30}, {"1", 1}, {"0", 0}, {"-5", 0}, {"half an hour", 0}, {"2.5", 0}, {"", 0}};
  for (const Case& c : cases) {
    TempWorkDir dir;
    dir.write("plover.ini", std::string("[General]\nReportSilenceMinutes=") + c.value + "\n");
    EXPECT_EQ(LoadAppConfig().ReportSilenceMinutes, c.minutes) << c.value;
  }
}

TEST(AppConfig, SmsModeAndTheWaitForTheRestOfALongMessage) {
  EXPECT_FALSE(DefaultAppConfig().SmsPduMode);
  EXPECT_EQ(DefaultAppConfig().LongSmsWaitHours, 24);
  struct Case {
    const char* lines;
    bool pdu;
    int hours;
  } cases[] = {
      {"SmsMode=PDU\nLongSmsWaitHours=6\n", true, 6},
      {"SmsMode=pdu\n", true, 24},
      {"SmsMode=TEXT\n", false, 24},
      {"SmsMode=PDU mode\n", false, 24},
      // Out of range is held to 1 hour .. 30 days, never wrapped.
      {"LongSmsWaitHours=0\n", false, 1},
      {"LongSmsWaitHours=99999999999\n", false, 720},
      {"LongSmsWaitHours=a day\n", false, 24},
  };
  for (const Case& c : cases) {
    TempWorkDir dir;
    dir.write("plover.ini", std::string("[General]\n") + c.lines);
    const AppConfig config = LoadAppConfig();
    EXPECT_EQ(config.SmsPduMode, c.pdu) << c.lines;
    EXPECT_EQ(config.LongSmsWaitHours, c.hours) << c.lines;
  }
}
