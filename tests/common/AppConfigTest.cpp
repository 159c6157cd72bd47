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
  dir.write("plover.ini", "[General]\nAddressServiceBaseUrl=http://127.0.0.1:8080\nDeveloperSiteAddress=http://dev.example\n");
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

TEST(AppConfig, TrackDaysAreOneUnlessAWholeNumberFromNoneToAYear) {
  EXPECT_EQ(DefaultAppConfig().TrackDays, 1);
  struct Case {
    const char* value;
    int days;
  } cases[] = {{"7", 7}, {"0", 0}, {"366", 366}, {"10000", kMaxTrackDays}, {"-1", 1}, {"a week", 1}, {"1.5", 1}};
  for (const Case& c : cases) {
    TempWorkDir dir;
    dir.write("plover.ini", std::string("[General]\nTrackDays=") + c.value + "\n");
    EXPECT_EQ(LoadAppConfig().TrackDays, c.days) << c.value;
  }
}
