/*
 * Checks how the position history is turned into text lines and bytes and read back. The one-call
 * DecodeHistory is tested against written-out lists first and then serves as the yardstick for
 * HistoryDecoder fed in pieces and for ReadHistoryFile on a real descriptor. The remaining tests
 * take stored lines apart again, where the sign of a coordinate becomes a hemisphere letter, and
 * check the time text in several locales.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "history/HistoryFile.h"
#include "support/TempWorkDir.h"

namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

TEST(HistoryFileTest, ComposesTheLineFromItsParts) {
  EXPECT_EQ(ComposeHistoryLine("52.276246", "104.281969", "", "14:05:09"), "52.276246 104.281969 () 14:05:09");
  EXPECT_EQ(ComposeHistoryLine("1.5", "2.5", "Speed: 5 km/h", "9:00:00"), "1.5 2.5 (Speed: 5 km/h) 9:00:00");
}

// A line end closes a line and does not open another, so "a\nb" and "a\rb\r" both give two lines,
// while a lone CR LF is one empty line and no bytes are no lines.
TEST(HistoryFileTest, DecodesEveryKindOfLineEnd) {
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb\n", {"a", "", "b"}},
      {"\r\n", {""}},
      {"\n\r", {"", ""}},  // LF then a lone CR: two ends
      // A NUL is a byte of its line like any other.
      {"a\r\nb\0c\r\nd"s, {"a", "b\0c"s, "d"}},
      {"\0abc"s, {"\0abc"s}},
      {"\0\r\n"s, {"\0"s}},
      {"\xC1\xE5\xE7 \xE8\xEC\xE5\xED\xE8\r\n", {"\xC1\xE5\xE7 \xE8\xEC\xE5\xED\xE8"}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeHistory(c.bytes), c.lines) << testing::PrintToString(c.bytes);
}

TEST(HistoryFileTest, EncodedListsComeBackTheSame) {
  // An empty list and a list of one empty line must stay apart: the first encodes to no bytes, the
  // second to a single CR LF.
  const Lines lists[] = {{}, {""}, {"", ""}, {"52.1 104.2 () 1:02:03", "", "x"}, {"\xC0\xE1 (\xE2)"}};
  for (const Lines& list : lists) {
    const std::string bytes = EncodeHistory(list);
    EXPECT_EQ(DecodeHistory(bytes), list) << testing::PrintToString(bytes);
  }
  EXPECT_EQ(EncodeHistory({"a", ""}), "a\r\n\r\n");
}

// What the history window saves loads back as the same lines and saves again
// as the same bytes, whatever bytes the reports carried.
TEST(HistoryFileTest, SavedBytesLoadAndSaveBackTheSame) {
  // Each non-empty input ends its lines with CR LF, which is what the encoder writes. A text such
  // as "a\nb" would not do here, as it decodes to two lines and encodes to "a\r\nb\r\n".
  const std::string saved[] = {
      "",
      "\r\n",
      "52.1 104.2 (a\0b) 1:02:03\r\n\0\r\nlast\r\n"s,
      "\x98\xFF\x80 \x01\x1F\x7F\r\n",
      std::string(3 * 1024 * 1024, 'x') + "\r\n" + std::string(1000, '\0') + "\r\n",
  };
  for (const std::string& bytes : saved) {
    EXPECT_EQ(EncodeHistory(DecodeHistory(bytes)), bytes) << testing::PrintToString(bytes.substr(0, 40));
  }
}

// A file read in pieces gives the lines of the whole, wherever the pieces
// are cut, a CR LF cut in two included.
TEST(HistoryFileTest, PiecesGiveTheLinesOfTheWhole) {
  const std::string inputs[] = {
      "a\r\nb\r\n", "a\r\r\nb", "\r\n\r\n", "ab\ncd\ref", "x\0\r\n\0"s, "\n\r\n\r",
  };
  for (const std::string& bytes : inputs) {
    const Lines whole = DecodeHistory(bytes);
    // Both ends are included, so an empty first or second piece is fed as well. Cutting
    // "a\r\nb\r\n" at 2 leaves the CR in one piece and its LF in the next, which must still count
    // as one line end.
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
      HistoryLines lines;
      HistoryDecoder decoder;
      decoder.Feed(std::string_view(bytes).substr(0, cut), lines);
      decoder.Feed(std::string_view(bytes).substr(cut), lines);
      // Must come after the last piece: only now is it certain that an unended line, such as the
      // "ef" of the fourth input, is complete.
      decoder.Finish(lines);
      EXPECT_EQ(lines.ToVector(), whole) << testing::PrintToString(bytes) << " cut at " << cut;
    }
  }
}

TEST(HistoryFileTest, LinesAppendedToLinesKeepTheirOrder) {
  HistoryLines lines;
  lines.push_back("a");
  lines.push_back("");
  HistoryLines more;
  more.push_back("bc");
  more.push_back("\0d"s);
  lines.Append(std::move(more));
  EXPECT_EQ(lines.ToVector(), (Lines{"a", "", "bc", "\0d"s}));
  EXPECT_TRUE(more.empty());
  HistoryLines empty;
  empty.Append(std::move(lines));
  EXPECT_EQ(empty.size(), 4u);
  EXPECT_EQ(empty[2], "bc");
  EXPECT_EQ(EncodeHistory(empty), EncodeHistory(empty.ToVector()));
}

TEST(HistoryFileTest, ReadsAFileInPiecesAndStopsWhenAsked) {
  TempWorkDir dir;
  std::string bytes;
  // The lines are 21, 22 or 23 bytes long for numbers of one, two or three digits, so their ends
  // drift against the 7-byte pieces asked for below and CR LF pairs can be cut. The NUL in each
  // must not end a line early.
  for (int i = 0; i < 200; ++i) bytes += std::to_string(i) + " 104.2 (" + std::string(1, '\0') + ") 1:00:00\r\n";
  dir.write("h.txt", bytes);

  const int fd = open("h.txt", O_RDONLY);
  ASSERT_GE(fd, 0);
  HistoryLines lines;
  std::vector<int64_t> seen;
  // Gets the running total, not the size of a piece, hence the sorted values with the file size as
  // the last; returning true lets the reading go on.
  auto record = [&](int64_t bytesRead) {
    seen.push_back(bytesRead);
    return true;
  };
  EXPECT_EQ(ReadHistoryFile(fd, lines, record, 7), 0);
  close(fd);
  EXPECT_EQ(lines.ToVector(), DecodeHistory(bytes));
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), static_cast<int64_t>(bytes.size()));

  const int again = open("h.txt", O_RDONLY);
  ASSERT_GE(again, 0);
  HistoryLines partial;
  int pieces = 0;
  // The callback returns true for the first two pieces and false for the third, which ends the
  // reading there with ECANCELED.
  EXPECT_EQ(ReadHistoryFile(
                again, partial, [&](int64_t) { return ++pieces < 3; }, 7),
            ECANCELED);
  close(again);
  EXPECT_EQ(pieces, 3);

  const int folder = open(".", O_RDONLY);
  ASSERT_GE(folder, 0);
  HistoryLines none;
  EXPECT_EQ(ReadHistoryFile(folder, none, [](int64_t) { return true; }), EISDIR);
  close(folder);
}

TEST(HistoryFileTest, SplitsLatitudeAndLongitudeAtTheFirstTwoBlanks) {
  struct Case {
    std::string line;
    bool ok;
    std::string lat, lon;
  } cases[] = {
      {"52.276246 104.281969 () 14:05:09", true, "52.276246", "104.281969"},
      {"52.1 104.2 ", true, "52.1", "104.2"},
      {" 104.2 x", true, "", "104.2"},
      {"52.1  x", true, "52.1", ""},
      {"52.1 104.2", false, "", ""},
      {"52.1", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string lat = "unset", lon = "unset";
    EXPECT_EQ(SplitHistoryLine(c.line, lat, lon), c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(lat, c.lat) << c.line;
      EXPECT_EQ(lon, c.lon) << c.line;
    }
  }
}

TEST(HistoryFileTest, CoordTextsCarryTheSignOfSouthAndWest) {
  EXPECT_EQ(
      ComposeHistoryLine(HistoryCoordText("33.899994", true), HistoryCoordText("151.209297", false), "0", "9:00:00"),
      "-33.899994 151.209297 (0) 9:00:00");
  EXPECT_EQ(HistoryCoordText(" 0.127758", true), "-0.127758");  // a padded field text loses its blanks
  EXPECT_EQ(HistoryCoordText("  55.1", false), "55.1");
}

// The texts come back without their sign, the numbers with it. One signed coordinate is enough to
// give both a letter, so "51.507350 -0.127758" reads as N and W; a line with no sign at all gets
// no letters.
TEST(HistoryFileTest, ReadsOldAndSignedLines) {
  struct Case {
    std::string line;
    bool ok;
    std::string lat, lon;
    double latitude, longitude;
    std::string hemispheres;  // latitude then longitude letter, "-" for none
  } cases[] = {
      {"52.276246 104.281969 () 14:05:09", true, "52.276246", "104.281969", 52.276246, 104.281969, "--"},
      {"-33.899994 151.209297 (0) 9:00:00", true, "33.899994", "151.209297", -33.899994, 151.209297, "SE"},
      {"51.507350 -0.127758 (3.0) 9:00:00", true, "51.507350", "0.127758", 51.50735, -0.127758, "NW"},
      {"-33.448890 -70.669265 () 9:00:00", true, "33.448890", "70.669265", -33.44889, -70.669265, "SW"},
      {"+22.5 114.0 () 1:00:00", true, "22.5", "114.0", 22.5, 114.0, "NE"},
      {".. . () 1:00:00", true, "..", ".", 0, 0, "--"},       // layout 1 copies such texts as they are
      {"--5 inf () 1:00:00", true, "-5", "inf", 0, 0, "SE"},  // no numbers: 0, the signs still count
      {"-33.9 151.2", false, "", "", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    HistoryPosition p;
    const bool ok = ReadHistoryPosition(c.line, p);
    EXPECT_EQ(ok, c.ok);
    if (!ok || !c.ok) continue;
    EXPECT_EQ(p.lat, c.lat);
    EXPECT_EQ(p.lon, c.lon);
    EXPECT_DOUBLE_EQ(p.latitude, c.latitude);
    EXPECT_DOUBLE_EQ(p.longitude, c.longitude);
    EXPECT_EQ(std::string({p.latHemisphere ? p.latHemisphere : '-', p.lonHemisphere ? p.lonHemisphere : '-'}),
              c.hemispheres);
  }
}

// The zone goes together with the blank beside it, at either end. Quoted literals stay, and a
// format that was nothing but the zone falls back to HH:mm:ss instead of becoming empty.
TEST(HistoryFileTest, TimeOfDayFormatDropsTheZone) {
  const std::pair<const char*, const char*> cases[] = {
      {"HH:mm:ss t", "HH:mm:ss"}, {"h:mm:ss AP t", "h:mm:ss AP"}, {"HH:mm:ss tttt", "HH:mm:ss"},
      {"t HH:mm:ss", "HH:mm:ss"}, {"HH:mm:ss", "HH:mm:ss"},       {"HH 'ч' mm", "HH 'ч' mm"},
      {"t", "HH:mm:ss"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(TimeOfDayFormat(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(HistoryFileTest, TimeTextIsTheTimeOfDayOnly) {
  for (const char* name : {"C", "ru_RU", "en_US", "de_DE"}) {
    const std::string text = HistoryTimeText(QLocale(QString::fromLatin1(name)), QTime(14, 5, 9));
    EXPECT_NE(text.find("05"), std::string::npos) << name << ": " << text;
    EXPECT_EQ(text.find("UTC"), std::string::npos) << name << ": " << text;
    EXPECT_EQ(text.find("GMT"), std::string::npos) << name << ": " << text;
    EXPECT_TRUE((text.back() >= '0' && text.back() <= '9') || text.back() == 'M') << name << ": " << text;
  }
}

}  // namespace
