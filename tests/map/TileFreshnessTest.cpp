/*
 * Checks how long a downloaded tile stays fresh and what User-Agent text is built from a contact
 * setting. Both tests walk a table of named cases and compare the result exactly. FreshUntil is
 * handed the current time as an argument, so the expected moments follow from kNow and do not
 * depend on the machine's clock.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "map/TileFreshness.h"
#include "map/TilePolicy.h"

namespace {

constexpr int64_t kNow = 1700000000;  // Tue, 14 Nov 2023 22:13:20 GMT
constexpr int64_t kDay = 24 * 60 * 60;

// Formats in UTC with gmtime_r, because the text ends in a literal GMT. The result takes 29
// characters, well inside the buffer.
std::string HttpDate(int64_t t) {
  const time_t when = static_cast<time_t>(t);
  std::tm tm{};
  gmtime_r(&when, &tm);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return text;
}

}  // namespace

TEST(TileFreshness, MaxAgeOrExpiresAndAtLeastAWeek) {
  struct Case {
    std::string name;
    std::multimap<std::string, std::string> headers;
    int64_t lifetime;
  };
  // The lifetime is max-age, or else Expires minus Date, or else Expires minus now, then held
  // between 7 and 3650 days. With the clock a year slow, Expires minus Date is -335 + 365 = 30
  // days; measured from kNow it would lie in the past and give only the week.
  const Case cases[] = {
      {"nothing said", {}, 7 * kDay},
      {"a day is less than a week", {{"cache-control", "max-age=86400"}}, 7 * kDay},
      {"thirty days", {{"cache-control", "max-age=2592000"}}, 30 * kDay},
      {"among other directives", {{"cache-control", "public, max-age=2592000, immutable"}}, 30 * kDay},
      {"upper case, quoted", {{"cache-control", "Public, MAX-AGE=\"2592000\""}}, 30 * kDay},
      {"no-cache does not shorten the week", {{"cache-control", "no-cache, max-age=0"}}, 7 * kDay},
      {"s-maxage is for shared caches", {{"cache-control", "s-maxage=2592000"}}, 7 * kDay},
      {"broken max-age falls back", {{"cache-control", "max-age=abc"}}, 7 * kDay},
      {"huge max-age is held at ten years", {{"cache-control", "max-age=99999999999999999999999"}}, 3650 * kDay},
      {"expires against date", {{"date", HttpDate(kNow)}, {"expires", HttpDate(kNow + 30 * kDay)}}, 30 * kDay},
      // A server whose clock is a year behind still means thirty days.
      {"expires against a wrong date",
       {{"date", HttpDate(kNow - 365 * kDay)}, {"expires", HttpDate(kNow - 335 * kDay)}},
       30 * kDay},
      {"expires without date", {{"expires", HttpDate(kNow + 20 * kDay)}}, 20 * kDay},
      {"expires in the past", {{"expires", HttpDate(kNow - kDay)}}, 7 * kDay},
      {"expires unreadable", {{"expires", "0"}}, 7 * kDay},
      {"max-age wins over expires",
       {{"cache-control", "max-age=864000"}, {"date", HttpDate(kNow)}, {"expires", HttpDate(kNow + 30 * kDay)}},
       10 * kDay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FreshUntil(c.headers, kNow), kNow + c.lifetime);
  }
  // The table spells the week out as 7 * kDay, so this line ties the constant itself to the same
  // figure.
  EXPECT_EQ(kMinTileFreshnessSeconds, 7 * kDay);
}

TEST(TilePolicy, UserAgentNamesPloverItsVersionAndAContact) {
  const std::string plover = std::string("Plover/") + PLOVER_EXPECTED_VERSION;
  struct Case {
    std::string contact, agent;
  };
  // Outer blanks, line breaks, parentheses and bytes outside ASCII are dropped. In the last case
  // the blank after the dropped bytes goes too, and a contact with nothing left loses its brackets
  // altogether.
  const Case cases[] = {
      {"https://plover.example.org/", plover + " (+https://plover.example.org/)"},
      {"mailto:maps@example.org", plover + " (+mailto:maps@example.org)"},
      {"  a@example.org  ", plover + " (+a@example.org)"},
      {"", plover},
      {"   ", plover},
      // Nothing from plover.ini can add a header line or break the comment.
      {"a@example.org\r\nX-Evil: 1", plover + " (+a@example.orgX-Evil: 1)"},
      {"me (home)", plover + " (+me home)"},
      {"\xC8\xE2\xE0\xED a@example.org", plover + " (+a@example.org)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contact);
    EXPECT_EQ(TileUserAgent(c.contact), c.agent);
  }
  EXPECT_EQ(std::string(PLOVER_EXPECTED_VERSION), "1.1.1");
}
