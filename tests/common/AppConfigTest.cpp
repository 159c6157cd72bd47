#include <gtest/gtest.h>

#include "common/AppConfig.h"
#include "common/Cp1251.h"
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

// A number out of range is refused with the default and a reason: never
// wrapped (99999999999 once became 1215752191 minutes) or cut.
TEST(AppConfig, ReportSilenceIsAWholeNumberOfMinutesOrRefusedWithAReason) {
  EXPECT_EQ(DefaultAppConfig().ReportSilenceMinutes, 0);
  struct Case {
    const char* value;
    int minutes;
    bool refused;
  } cases[] = {
      {"30", 30, false}, {"1", 1, false},     {"0", 0, false},           {"525600", 525600, false},
      {"", 0, false},    {"-5", 0, true},     {"half an hour", 0, true}, {"2.5", 0, true},
      {"1,5", 0, true},  {"525601", 0, true}, {"99999999999", 0, true},  {"99999999999999999999999999", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TempWorkDir dir;
    dir.write("plover.ini", std::string("[General]\nReportSilenceMinutes=") + c.value + "\n");
    const AppConfig config = LoadAppConfig();
    EXPECT_EQ(config.ReportSilenceMinutes, c.minutes);
    ASSERT_EQ(config.problems.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(config.problems[0], Ru("Значение ReportSilenceMinutes=") + c.value +
                                        Ru(" в plover.ini не принято: нужно целое число от 0 до 525600. Действует 0."));
    }
  }
}

TEST(AppConfig, ARefusedValueIsShownShortAndOnOneLine) {
  std::string problem;
  EXPECT_FALSE(ConfigNumber("Key", std::string(100, '7') + "\t" + "x", 0, 10, 3, &problem));
  EXPECT_EQ(problem, Ru("Значение Key=") + std::string(40, '7') +
                         Ru("… в plover.ini не принято: нужно целое число от 0 до 10. Действует 3."));
  EXPECT_EQ(ConfigNumber("Key", "-10", -10, 10, 0, nullptr), -10);
  EXPECT_EQ(ConfigNumber("Key", "+7", 0, 10, 0, nullptr), 7);
}
