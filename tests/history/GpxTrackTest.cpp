// The GPX codec, the times and speeds of reports, and what a history line
// says about a position.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <optional>
#include <string>

#include "common/Cp1251.h"
#include "history/GpxTrack.h"
#include "history/HistoryFile.h"
#include "history/LinePosition.h"
#include "history/ReportAge.h"
#include "history/ReportPoint.h"
#include "history/TrackTime.h"

namespace {

int64_t Utc(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch(); }

// The number after the sign counts quarters of an hour, and UTC is the stamp's time minus that
// offset. For +22 it is 22 * 15 = 330 minutes, so 01:30 becomes 20:00 of the day before. The limit
// of 14 hours is 840 minutes; +57 would be 855. One digit is accepted, three are not.
TEST(SmsTimeStamp, GivesUtcFromTheNetworksQuarterHourZone) {
  struct Case {
    const char* stamp;
    std::optional<int64_t> utc;
  } cases[] = {
      {"26/12/16,14:05:09+12", Utc("2026-12-16T11:05:09Z")},  // Moscow, +3 h
      {"26/12/16,14:05:09-20", Utc("2026-12-16T19:05:09Z")},  // -5 h
      {"26/12/16,01:30:00+22", Utc("2026-12-15T20:00:00Z")},  // +5:30 crosses the day back
      {"26/01/01,00:00:00+00", Utc("2026-01-01T00:00:00Z")},
      {"26/12/16,14:05:09+0", Utc("2026-12-16T14:05:09Z")},
      {"\"26/12/16,14:05:09+12\"", Utc("2026-12-16T11:05:09Z")},  // as the header quotes it
      {" 26/12/16,14:05:09+12 ", Utc("2026-12-16T11:05:09Z")},
      {"", std::nullopt},
      {"26/12/16", std::nullopt},
      {"26-12-16,14:05:09+12", std::nullopt},
      {"26/13/16,14:05:09+12", std::nullopt},  // no 13th month
      {"26/02/30,14:05:09+12", std::nullopt},
      {"26/12/16,24:05:09+12", std::nullopt},
      {"26/12/16,14:05:09+57", std::nullopt},  // beyond 14 hours
      {"26/12/16,14:05:09*12", std::nullopt},
      {"26/12/16,14:05:09+123", std::nullopt},
      {"26/12/16,14:05:09+1a", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SmsTimeStampUtc(c.stamp), c.utc) << c.stamp;
}

TEST(SmsTimeStamp, WithoutAZoneIsThisComputersLocalTime) {
  // Built without a zone, so Qt takes it as local time too, and the expectation holds in whatever
  // zone the test runs.
  const QDateTime local(QDate(2026, 12, 16), QTime(14, 5, 9));
  EXPECT_EQ(SmsTimeStampUtc("26/12/16,14:05:09"), local.toSecsSinceEpoch());
}

// Unlike an SMS stamp, a GPX time without a zone is refused instead of being taken as local time.
TEST(GpxTime, WritesUtcAndReadsZonedTimesOnly) {
  EXPECT_EQ(GpxTimeText(Utc("2026-12-16T11:05:09Z")), "2026-12-16T11:05:09Z");
  struct Case {
    const char* text;
    std::optional<int64_t> utc;
  } cases[] = {
      {"2026-12-16T11:05:09Z", Utc("2026-12-16T11:05:09Z")},
      {"2026-12-16T14:05:09+03:00", Utc("2026-12-16T11:05:09Z")},
      {"2026-12-16T06:05:09-05:00", Utc("2026-12-16T11:05:09Z")},
      {"2026-12-16T11:05:09", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseGpxTime(c.text), c.utc) << c.text;
}

// Values are rounded to seven decimals and then trimmed: 104.28196949 becomes 104.2819695.
// Trimming must stop at the decimal point, or 180 would turn into 18. A tiny negative value rounds
// to 0 and must not keep its minus sign.
TEST(GpxDegrees, HasNoExponentAndNoTrailingZeros) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{52.276246, "52.276246"},
               {-0.5, "-0.5"},
               {180, "180"},
               {-180, "-180"},
               {1e-9, "0"},
               {-1e-9, "0"},
               {0.00000012, "0.0000001"},
               {104.28196949, "104.2819695"}};
  for (const Case& c : cases) EXPECT_EQ(GpxDegrees(c.value), c.text) << c.value;
}

TEST(GpxPointLine, WritesStandardElementsInSchemaOrder) {
  TrackPoint p;
  p.lat = 52.276246;
  p.lon = 104.281969;
  p.time = Utc("2026-12-16T11:05:09Z");
  p.received = Utc("2026-12-16T11:05:40Z");
  // The extension holds metres per second, so 36 km/h is written as 36 / 3.6 = 10.
  p.speedKmh = 36;
  p.valid = false;
  p.note = "036.0 km/h,Last";
  EXPECT_EQ(GpxPointLine(p),
            "<trkpt lat=\"52.276246\" lon=\"104.281969\"><time>2026-12-16T11:05:09Z</time>"
            "<desc>036.0 km/h,Last</desc><fix>none</fix><extensions><gpxtpx:TrackPointExtension>"
            "<gpxtpx:speed>10</gpxtpx:speed></gpxtpx:TrackPointExtension>"
            "<plover:received>2026-12-16T11:05:40Z</plover:received></extensions></trkpt>\n");
  // Unset optional values and an empty note leave no elements behind. A valid point writes no fix
  // either, so only the lack of a fix is ever marked.
  EXPECT_EQ(GpxPointLine(TrackPoint{.lat = 1, .lon = -2}), "<trkpt lat=\"1\" lon=\"-2\"></trkpt>\n");
}

TEST(GpxPointLine, ComesBackAsThePointItWrote) {
  TrackPoint full{.lat = -33.8688,
                  .lon = 151.2093,
                  .time = Utc("2026-12-16T11:05:09Z"),
                  .received = Utc("2026-12-16T11:06:00Z"),
                  .speedKmh = 12.5,
                  .valid = false,
                  .note = "012.5 km/h,Last"};
  // These characters have a meaning in XML, so they must be escaped on writing and restored on
  // reading.
  TrackPoint markup{.lat = 0, .lon = 0, .note = "a<b>&\"c\" 'd'"};
  // One step of the seventh decimal inside the limits: fewer decimals would round these to 90 and
  // -180.
  TrackPoint cyrillic{.lat = 89.9999999, .lon = -179.9999999, .note = Ru("скорость 5 км/ч")};
  TrackPoint controls{.lat = 1, .lon = 2, .note = "x\ny\rz\t"};
  for (const TrackPoint& p : {full, markup, cyrillic, controls, TrackPoint{}}) {
    const std::string line = GpxPointLine(p);
    // The first line break must also be the last character. A break inside the note would cut the
    // point in two for a reader that goes line by line.
    ASSERT_EQ(line.find('\n'), line.size() - 1) << "one line: " << line;
    TrackPoint back;
    ASSERT_TRUE(ParseGpxPointLine(line, back)) << line;
    EXPECT_DOUBLE_EQ(back.lat, p.lat);
    EXPECT_DOUBLE_EQ(back.lon, p.lon);
    EXPECT_EQ(back.time, p.time);
    EXPECT_EQ(back.received, p.received);
    EXPECT_EQ(back.valid, p.valid);
    EXPECT_EQ(back.speedKmh.has_value(), p.speedKmh.has_value());
    if (p.speedKmh) {
      // Speed passes through metres per second and decimal text, so it comes back close to the
      // original but not always bit for bit.
      EXPECT_NEAR(*back.speedKmh, *p.speedKmh, 1e-4);
    }
    // Control characters become blanks; everything else comes back.
    std::string note = p.note;
    // The cast matters where char is signed: the bytes of Cyrillic letters would be negative
    // there, count as below 0x20 and be blanked in the expected note. The controls case expects "x
    // y z ".
    for (char& c : note) c = static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    EXPECT_EQ(back.note, note);
  }
}

TEST(GpxPointLine, AnyFiniteSpeedComesBackInFull) {
  for (double speed : {0.0, 1e-7, 1e300, -5.0}) {
    TrackPoint back;
    ASSERT_TRUE(ParseGpxPointLine(GpxPointLine(TrackPoint{.speedKmh = speed}), back)) << speed;
    ASSERT_TRUE(back.speedKmh);
    // The allowance is relative for huge speeds and absolute for tiny ones. At 1e-7 the fixed 1e-5
    // outweighs the value, so it may come back as 0, but it must still be present.
    EXPECT_NEAR(*back.speedKmh, speed, std::fabs(speed) * 1e-9 + 1e-5) << speed;
  }
}

TEST(GpxPointLine, OtherLinesAreNoPoints) {
  TrackPoint p;
  // The parser wants the element at the very start of the line, both coordinates finite and within
  // 90 and 180 degrees, and the tag closed. One leading blank or a missing final bracket is enough
  // to refuse a line.
  for (const char* line : {"", "<trkseg>", "</trkseg>", "<trkpt>", "<trkpt lat=\"1\">", "<trkpt lat=\"x\" lon=\"1\">",
                           "<trkpt lat=\"1\" lon=\"inf\"></trkpt>", " <trkpt lat=\"1\" lon=\"2\"></trkpt>",
                           "<trkpt lat=\"90.5\" lon=\"2\"></trkpt>", "<trkpt lat=\"1\" lon=\"-180.5\"></trkpt>",
                           "<trkpt lat=\"1\" lon=\"2\""}) {
    EXPECT_FALSE(ParseGpxPointLine(line, p)) << line;
  }
}

TEST(EncodeGpx, IsAWholeDocumentWithEveryPointOnItsLine) {
  const std::string doc = EncodeGpx({TrackPoint{.lat = 1, .lon = 2}, TrackPoint{.lat = 3, .lon = 4}});
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // document begins with the head.
  EXPECT_EQ(doc.rfind(GpxHead(), 0), 0u);
  EXPECT_NE(doc.find("version=\"1.1\""), std::string::npos);
  // The leading line break shows that even the first point starts a line of its own, as
  // ParseGpxPointLine needs.
  EXPECT_NE(doc.find("\n<trkpt lat=\"1\" lon=\"2\"></trkpt>\n<trkpt lat=\"3\" lon=\"4\"></trkpt>\n</trkseg>\n"),
            std::string::npos);
  EXPECT_EQ(doc.substr(doc.size() - GpxTail().size()), GpxTail());
}

// Text before the number is ignored, but a malformed number is refused whole: "1.2.3 km/h" gives
// nothing, not 2.3. A speed of zero is a value, distinct from having none.
TEST(ReportPoint, SpeedIsTheNumberBeforeKmh) {
  struct Case {
    const char* extra;
    std::optional<double> speed;
  } cases[] = {
      {"012.5 km/h", 12.5},   {"000.0 km/h,Last", 0.0},     {"5km/h", 5.0},
      {"Speed: 5 km/h", 5.0}, {"", std::nullopt},           {"km/h", std::nullopt},
      {"fast", std::nullopt}, {"1.2.3 km/h", std::nullopt}, {",Last", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SpeedKmhOfExtra(c.extra), c.speed) << c.extra;
}

TEST(ReportPoint, TakesTheStampsTimeOrElseTheReceiveTime) {
  const int64_t received = Utc("2026-12-16T11:30:00Z");
  // The stamp wins over the receive time: 14:05:09 less 12 quarter hours is 11:05:09, although the
  // report arrived at 11:30.
  const TrackPoint stamped = ReportTrackPoint(52.5, -1.25, "012.5 km/h", true, "26/12/16,14:05:09+12", received);
  EXPECT_EQ(stamped.time, Utc("2026-12-16T11:05:09Z"));
  EXPECT_EQ(stamped.received, received);
  EXPECT_EQ(stamped.speedKmh, 12.5);
  EXPECT_TRUE(stamped.valid);
  EXPECT_EQ(stamped.note, "012.5 km/h");
  EXPECT_EQ(stamped.lat, 52.5);
  EXPECT_EQ(stamped.lon, -1.25);
  // An empty stamp, an unreadable one and one with an impossible date all fall back to the receive
  // time, so a report's point has a time in each case.
  for (const char* stamp : {"", "garbage", "26/13/16,14:05:09+12"}) {
    const TrackPoint point = ReportTrackPoint(1, 2, "", false, stamp, received);
    EXPECT_EQ(point.time, received) << stamp;
    EXPECT_FALSE(point.valid);
    EXPECT_FALSE(point.speedKmh);
  }
}

// A blank has to follow each of the two fields, and a leading blank makes the first one empty,
// which fails. The limits themselves are allowed: 90 and 180 pass, 90.1 and 180.5 do not.
TEST(HistoryLinePosition, ReadsTheFirstTwoFieldsAsDegrees) {
  struct Case {
    const char* line;
    bool ok;
    double lat, lon;
  } cases[] = {
      {"52.276246 104.281969 (012.5 km/h) 14:05:09", true, 52.276246, 104.281969},
      {"-33.5 -70.25 () 1:00:00", true, -33.5, -70.25},
      {"90 180 ()", true, 90, 180},
      {"90.1 10 ()", false, 0, 0},
      {"10 180.5 ()", false, 0, 0},
      {"52.1 104.2", false, 0, 0},  // one blank only
      {" 104.5 () 1:00:00", false, 0, 0},
      {"abc def ()", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    double lat = -1, lon = -1;
    EXPECT_EQ(HistoryLinePosition(c.line, lat, lon), c.ok) << c.line;
    // For a refused line only the return value counts; what is left in lat and lon is not checked.
    if (!c.ok) continue;
    EXPECT_DOUBLE_EQ(lat, c.lat) << c.line;
    EXPECT_DOUBLE_EQ(lon, c.lon) << c.line;
  }
}

TEST(HistoryLineTime, ReadsBackTheTimeItsLocaleWrote) {
  for (const QLocale& locale :
       {QLocale::c(), QLocale(QLocale::Russian), QLocale(QLocale::English, QLocale::UnitedStates)}) {
    const QTime time(14, 5, 9);
    // The extra text holds a bracket and a blank of its own, so the time must be sought after the
    // last bracket; starting at the first would leave "b)" in front of it. The United States
    // format also has a blank before AM or PM, so cutting at the last blank would not do.
    const std::string line = ComposeHistoryLine("1", "2", "a) b", HistoryTimeText(locale, time));
    EXPECT_EQ(HistoryLineTime(line, locale), time) << line;
  }
  // In turn: nothing after the bracket, no blank and time at all, a word that is no time, and an
  // empty line.
  for (const char* line : {"1 2 () ", "1 2 (x)", "1 2 () noon", ""}) {
    EXPECT_EQ(HistoryLineTime(line, QLocale::c()), std::nullopt) << line;
  }
}

TEST(GeoUri, IsLatitudeCommaLongitude) {
  EXPECT_EQ(GeoUri(52.276246, 104.281969), "geo:52.276246,104.281969");
  EXPECT_EQ(GeoUri(-33.5, -70.25), "geo:-33.5,-70.25");
}

// Units are cut off, not rounded: from 13:08:31 to 14:08:30 is 59 minutes 59 seconds and shows as
// 59 minutes. From one hour on the age has hours and minutes, from one day on days and hours. The
// date is left out for today, has day and month within the same year, and gains the year
// otherwise.
TEST(LastReportText, GivesTheTimeAndTheAgeInWholeUnits) {
  const QDateTime now(QDate(2026, 12, 16), QTime(14, 8, 30));
  struct Case {
    QDateTime report;
    const char* text;
  } cases[] = {
      {QDateTime(QDate(2026, 12, 16), QTime(14, 5, 0)), "последний отчёт 14:05, 3 мин назад"},
      {QDateTime(QDate(2026, 12, 16), QTime(14, 8, 29)), "последний отчёт 14:08, 0 мин назад"},
      {QDateTime(QDate(2026, 12, 16), QTime(14, 9, 0)), "последний отчёт 14:09, 0 мин назад"},  // clock ahead
      {QDateTime(QDate(2026, 12, 16), QTime(13, 8, 31)), "последний отчёт 13:08, 59 мин назад"},
      {QDateTime(QDate(2026, 12, 16), QTime(11, 0, 0)), "последний отчёт 11:00, 3 ч 8 мин назад"},
      {QDateTime(QDate(2026, 12, 15), QTime(23, 59, 0)), "последний отчёт 15.12 23:59, 14 ч 9 мин назад"},
      {QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0)), "последний отчёт 13.12 10:00, 3 дн 4 ч назад"},
      {QDateTime(QDate(2025, 12, 31), QTime(10, 0, 0)), "последний отчёт 31.12.2025 10:00, 350 дн 4 ч назад"},
  };
  // The text comes back in the 1251 code page while the literals above are UTF-8, so both are
  // turned into QString before they are compared.
  for (const Case& c : cases) EXPECT_EQ(FromCp1251(LastReportText(c.report, now)), QString::fromUtf8(c.text));
}

}  // namespace
