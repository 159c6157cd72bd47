/*
 * Checks how settings travel between plover.ini, AppConfig and the editable AppOptions.
 * LoadAppConfig takes no path, so a TempWorkDir has to exist before it is called, and the file is
 * written there under its bare name. The saving tests go the whole way round: load, OptionsOf,
 * change, SaveAppOptions, load again. Values that cannot be used fall back to a default on
 * loading, while CheckAppOptions answers with a reason before anything is saved.
 */
#include <gtest/gtest.h>

#include "common/AppConfig.h"
#include "common/Cp1251.h"
#include "support/TempWorkDir.h"

TEST(AppConfig, MissingFileGivesDefaultsWithoutAddressService) {
  // Left empty on purpose: a plover.ini in the folder the tests were started from must not decide
  // the result.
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
  // Naming one service does not fill in the other: both addresses start empty, and the ini sets
  // just one of them.
  EXPECT_TRUE(c.AddressServiceBaseUrl.empty());
}

// A number out of range is refused with the default and a reason: never
// wrapped (99999999999 once became 1215752191 minutes) or cut.
TEST(AppConfig, ReportSilenceIsAWholeNumberOfMinutesOrRefusedWithAReason) {
  // The default is 0, so a refused value, an empty one and a plain "0" all give 0 minutes. Only
  // the list of problems tells them apart, which is why each case also says whether it is refused.
  // The upper limit 525600 is 365 * 24 * 60, a year of minutes; 525601 is the first number beyond
  // it.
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
    // A new folder for each case, so no case can read the ini of the one before.
    TempWorkDir dir;
    dir.write("plover.ini", std::string("[General]\nReportSilenceMinutes=") + c.value + "\n");
    const AppConfig config = LoadAppConfig();
    EXPECT_EQ(config.ReportSilenceMinutes, c.minutes);
    // Stops the case here if the count is wrong, as problems[0] below needs an entry. An empty
    // value counts as not set and leaves no problem.
    ASSERT_EQ(config.problems.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(config.problems[0], Ru("Значение ReportSilenceMinutes=") + c.value +
                                        Ru(" в plover.ini не принято: нужно целое число от 0 до 525600. Действует 0."));
    }
  }
}

TEST(AppConfig, TrackDaysAreOneUnlessAWholeNumberFromNoneToAYear) {
  // Beyond a year is refused, as every number out of its range is.
  EXPECT_EQ(DefaultAppConfig().TrackDays, 1);
  // The default here is 1, not 0, so the days alone show a refusal: "0" must come back as 0, while
  // "-1" and "10000" come back as 1. 366 is still accepted, which lets a leap year through.
  struct Case {
    const char* value;
    int days;
  } cases[] = {{"7", 7}, {"0", 0}, {"366", 366}, {"10000", 1}, {"-1", 1}, {"a week", 1}, {"1.5", 1}};
  for (const Case& c : cases) {
    TempWorkDir dir;
    dir.write("plover.ini", std::string("[General]\nTrackDays=") + c.value + "\n");
    EXPECT_EQ(LoadAppConfig().TrackDays, c.days) << c.value;
  }
}

TEST(AppConfig, LanguageIsReadAsWritten) {
  TempWorkDir dir;
  EXPECT_EQ(LoadAppConfig().Language, "");
  // Written after a first load from the same folder: the second load has to read the file again
  // and not repeat the earlier answer.
  dir.write("plover.ini", "[General]\nLanguage=en\n");
  EXPECT_EQ(LoadAppConfig().Language, "en");
}

TEST(AppConfig, SavedOptionsAreReadBackAndTheRestOfTheFileStays) {
  // The address is the last key of its section, so everything above it can be compared as one
  // unbroken piece after saving, whether the key is rewritten or removed. The comment,
  // DeveloperSiteAddress and [Forwarding] are not among the options and must survive.
  const std::string before =
      "; written by hand\n[General]\nDeveloperSiteAddress=http://dev.example\nAddressServiceBaseUrl=http://old:1\n"
      "[Forwarding]\nTarget=mqtt://127.0.0.1\n";
  struct Case {
    const char* name;
    AddressServiceKind kind;
    const char* original;
    const char* expectOriginal;  // what LoadAppConfig then reads
    const char* expectNominatim;
  } const cases[] = {
      {"none", AddressServiceKind::kNone, "http://old:1", "", ""},
      {"the original form", AddressServiceKind::kOriginal, "http://new:8080", "http://new:8080", ""},
      {"Nominatim keeps the original form's address", AddressServiceKind::kNominatim, "http://old:1", "http://old:1",
       "https://nominatim.example.org/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkDir dir;
    dir.write("plover.ini", before);
    AppOptions o = OptionsOf(LoadAppConfig());
    // The kind is not stored as such but follows from the addresses: the file has only
    // AddressServiceBaseUrl, so it is the original form.
    EXPECT_EQ(o.addressService, AddressServiceKind::kOriginal);
    o.addressService = c.kind;
    o.addressServiceBaseUrl = QString::fromUtf8(c.original);
    // Filled in for every kind, so the first two cases prove that an address of a service not
    // chosen is not saved as the one in use.
    o.nominatimBaseUrl = QStringLiteral("https://nominatim.example.org/");
    o.tileContact = QStringLiteral("mailto:maps@example.org");
    o.reportSilenceMinutes = 45;
    o.language = QStringLiteral("ru");
    ASSERT_EQ(CheckAppOptions(o), "");
    ASSERT_EQ(SaveAppOptions("plover.ini", o), 0);

    const AppConfig read = LoadAppConfig();
    EXPECT_EQ(read.AddressServiceBaseUrl, c.expectOriginal);
    EXPECT_EQ(read.NominatimBaseUrl, c.expectNominatim);
    EXPECT_EQ(read.TileContact, "mailto:maps@example.org");
    EXPECT_EQ(read.ReportSilenceMinutes, 45);
    EXPECT_EQ(read.Language, "ru");
    EXPECT_EQ(read.DeveloperSiteAddress, "http://dev.example");
    // In the Nominatim case both addresses are now in the file, and Nominatim must win; otherwise
    // the choice would turn back into the original form at the next load.
    EXPECT_EQ(OptionsOf(read).addressService, c.kind);
    // Options applied in memory must give the same addresses as saving them and loading the file
    // again.
    EXPECT_EQ(WithOptions(DefaultAppConfig(), o).NominatimBaseUrl, read.NominatimBaseUrl);
    EXPECT_EQ(WithOptions(DefaultAppConfig(), o).AddressServiceBaseUrl, read.AddressServiceBaseUrl);
    const std::string after = dir.read("plover.ini");
    // rfind with position 0 can match only at the start, so this is a test for a prefix.
    EXPECT_EQ(after.rfind("; written by hand\n[General]\nDeveloperSiteAddress=http://dev.example\n", 0), 0u) << after;
    EXPECT_NE(after.find("[Forwarding]\nTarget=mqtt://127.0.0.1\n"), std::string::npos) << after;
  }
}

TEST(AppConfig, ClearedOptionsGoBackToTheirDefaults) {
  TempWorkDir dir;
  dir.write("plover.ini", "[General]\nTileContact=mailto:a@b.org\nReportSilenceMinutes=30\nLanguage=en\n");
  AppOptions o = OptionsOf(LoadAppConfig());
  EXPECT_EQ(o.tileContact, QStringLiteral("mailto:a@b.org"));
  o.tileContact.clear();
  o.reportSilenceMinutes = 0;
  o.language.clear();
  ASSERT_EQ(SaveAppOptions("plover.ini", o), 0);
  // A cleared option loses its whole line. No "Key=" with an empty value stays behind, only the
  // section heading.
  EXPECT_EQ(dir.read("plover.ini"), "[General]\n");
  const AppConfig read = LoadAppConfig();
  EXPECT_EQ(read.TileContact, DefaultAppConfig().TileContact);
  EXPECT_EQ(read.ReportSilenceMinutes, 0);
  EXPECT_EQ(OptionsOf(read).tileContact, QString()) << "the default is shown as no contact of one's own";
}

TEST(AppConfig, OptionsThatCannotBeKeptAreRefusedWithTheirReason) {
  struct Case {
    const char* name;
    AddressServiceKind kind;
    const char* url;
    const char* contact;
    const char* refusalStart;  // empty: kept
  } const cases[] = {
      {"original form", AddressServiceKind::kOriginal, "http://127.0.0.1:8080", "mailto:a@b.org", ""},
      {"no scheme", AddressServiceKind::kOriginal, "127.0.0.1:8080", "", "Адрес службы адресов"},
      {"not the web", AddressServiceKind::kNominatim, "ftp://n.example/", "", "Адрес службы Nominatim"},
      {"no host", AddressServiceKind::kNominatim, "https://", "", "Адрес службы Nominatim"},
      {"blank at the end", AddressServiceKind::kOriginal, "http://a.example ", "", "Адрес службы адресов"},
      {"an address not used needs no check", AddressServiceKind::kNone, "junk", "", ""},
      {"contact with parentheses", AddressServiceKind::kNone, "", "me (home)", "Контакт"},
      {"contact in Cyrillic", AddressServiceKind::kNone, "", "почта@пример.рф", "Контакт"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppOptions o;
    o.addressService = c.kind;
    // Both addresses get the same text, so the start of the refusal shows which one was checked.
    // With kNone neither is, and "junk" passes.
    o.addressServiceBaseUrl = o.nominatimBaseUrl = QString::fromUtf8(c.url);
    o.tileContact = QString::fromUtf8(c.contact);
    const std::string refusal = CheckAppOptions(o);
    if (*c.refusalStart == '\0') {
      EXPECT_EQ(refusal, "");
    } else {
      // The refusal is in Cp1251, so the expected start is converted with Ru, and the refusal is
      // turned into UTF-8 for the failure message.
      EXPECT_EQ(refusal.rfind(Ru(c.refusalStart), 0), 0u) << FromCp1251(refusal).toStdString();
    }
  }
}

TEST(AppConfig, SmsModeAndTheWaitForTheRestOfALongMessage) {
  EXPECT_FALSE(DefaultAppConfig().SmsPduMode);
  EXPECT_EQ(DefaultAppConfig().LongSmsWaitHours, 24);
  // The mode is compared without regard to case but as a whole word: "pdu" counts, "PDU mode" does
  // not. A key that is absent keeps its default, so the cases with one line also check the other
  // setting.
  struct Case {
    const char* lines;
    bool pdu;
    int hours;
  } cases[] = {
      {"SmsMode=PDU\nLongSmsWaitHours=6\n", true, 6},
      {"SmsMode=pdu\n", true, 24},
      {"SmsMode=TEXT\n", false, 24},
      {"SmsMode=PDU mode\n", false, 24},
      // Out of 1 hour .. 30 days is refused, never wrapped.
      {"LongSmsWaitHours=0\n", false, 24},
      {"LongSmsWaitHours=99999999999\n", false, 24},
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

TEST(AppConfig, ARefusedValueIsShownShortAndOnOneLine) {
  std::string problem;
  // The value is 102 characters long; the message keeps the first 40 and an ellipsis, so the tab
  // never reaches it. The result itself tests as false: the default 3 appears in the message and
  // is not what a refusal returns.
  EXPECT_FALSE(ConfigNumber("Key", std::string(100, '7') + "\t" + "x", 0, 10, 3, &problem));
  EXPECT_EQ(problem, Ru("Значение Key=") + std::string(40, '7') +
                         Ru("… в plover.ini не принято: нужно целое число от 0 до 10. Действует 3."));
  // The limits belong to the range: -10 is accepted with a lowest value of -10. A caller that
  // wants no reason may pass a null pointer for it, and a leading plus sign is allowed.
  EXPECT_EQ(ConfigNumber("Key", "-10", -10, 10, 0, nullptr), -10);
  EXPECT_EQ(ConfigNumber("Key", "+7", 0, 10, 0, nullptr), 7);
}
