// GPX files of any producer read back with the XML reader: the points and the
// history lines they make, files that are not GPX or too big, a read broken
// off, and files that gpsbabel wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QLocale>
#include <QProcess>
#include <cerrno>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "common/Cp1251.h"
#include "common/FileIo.h"
#include "history/GpxRead.h"
#include "history/GpxReaders.h"
#include "history/GpxTrack.h"
#include "history/HistoryFile.h"
#include "history/TrackLog.h"
#include "history/TrackTime.h"
#include "support/TempWorkDir.h"

namespace {

// The literals passed in end in Z, so the seconds do not depend on the zone of the machine that
// runs the tests.
int64_t Utc(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch(); }

// A read hands over its points one by one while it goes on and gives its result at the end, so
// points can be filled even when result holds an error. Tests of failed reads must look at the two
// separately.
struct Read {
  GpxReadResult result;
  std::vector<TrackPoint> points;
};

// Puts the bytes into in.gpx under work, replacing what an earlier call left there, and reads them
// by path. The progress callback stays empty, so nothing asks this read to stop. Without limits
// given, the defaults of GpxReadLimits apply.
Read ReadBytes(const TempWorkDir& work, const std::string& bytes, const GpxReadLimits& limits = {}) {
  work.write("in.gpx", bytes);
  Read read;
  read.result = ReadGpxFile(
      work.path() + "/in.gpx", [&](const TrackPoint& p) { read.points.push_back(p); }, {}, limits);
  return read;
}

// What a test expects of a point; unset fields are not looked at.
struct Want {
  // ExpectPoints compares the fields below even when a case leaves them out: no time means the
  // point must have none, an empty note must be empty, no speed means no speed, and valid must be
  // true unless the case says false.
  double lat, lon;
  std::optional<int64_t> time = {};
  std::string note = {};  // UTF-8
  std::optional<double> speedKmh = {};
  bool valid = true;
};

// Returns void because ASSERT_ macros leave the function they stand in. A failed size check
// therefore ends this helper before got is indexed past its end, but the calling test goes on with
// its next case.
void ExpectPoints(const std::vector<TrackPoint>& got, const std::vector<Want>& want, const char* name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_DOUBLE_EQ(got[i].lat, want[i].lat) << name << " #" << i;
    EXPECT_DOUBLE_EQ(got[i].lon, want[i].lon) << name << " #" << i;
    EXPECT_EQ(got[i].time, want[i].time) << name << " #" << i;
    EXPECT_EQ(FromCp1251(got[i].note), QString::fromUtf8(want[i].note)) << name << " #" << i;
    // An assertion rather than an expectation, since the next line dereferences both optionals.
    // The speed itself gets a tolerance because it is worked out from metres per second: 3.5 in
    // the first producer's file becomes 3.5 * 3.6 = 12.6 km/h.
    ASSERT_EQ(got[i].speedKmh.has_value(), want[i].speedKmh.has_value()) << name << " #" << i;
    if (want[i].speedKmh) EXPECT_NEAR(*got[i].speedKmh, *want[i].speedKmh, 1e-6) << name << " #" << i;
    EXPECT_EQ(got[i].valid, want[i].valid) << name << " #" << i;
  }
}

// --- Producers ------------------------------------------------------------------

TEST(GpxRead, TakesThePointsOfEveryProducersLayout) {
  // The same instant is written in two ways below: 11:05:09Z, and 14:05:09+03:00 in the GPX 1.1
  // case. Both must give this number, which shows that the offset is subtracted and not dropped.
  const int64_t t = Utc("2024-12-15T11:05:09Z");
  struct Case {
    const char* name;
    std::string bytes;
    // Where a point has both a name and a desc, the desc becomes the note, so the first case
    // expects "Red square" and not "Kremlin". Without a desc, the name or the cmt serves. In the
    // extensions case the speed of 10 inside TrackPointExtension counts, as 36 km/h, while the
    // trkpt elements of the foreign namespace give no points at any depth.
    std::vector<Want> points;
  } cases[] = {
      {"Gpx10WithSpeedAndNames",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<gpx version=\"1.0\" creator=\"GPSBabel\" xmlns=\"http://www.topografix.com/GPX/1/0\">\n"
       "  <time>2027-01-02T17:51:01.728Z</time>\n  <bounds minlat=\"-34\" minlon=\"37\" maxlat=\"56\" "
       "maxlon=\"152\"/>\n"
       "  <trk>\n    <trkseg>\n"
       "      <trkpt lat=\"55.753428000\" lon=\"37.612686000\">\n        <time>2024-12-15T11:05:09Z</time>\n"
       "        <speed>3.500000</speed>\n        <name>Kremlin</name>\n        <desc>Red square</desc>\n"
       "      </trkpt>\n    </trkseg>\n  </trk>\n</gpx>\n",
       {{55.753428, 37.612686, t, "Red square", 12.6}}},
      {"Gpx11WaypointsRoutesAndTracksInDocumentOrder",
       "<gpx xmlns='http://www.topografix.com/GPX/1/1' version='1.1' creator='x'>"
       "<metadata><name>ignored</name><time>2020-01-01T00:00:00Z</time></metadata>"
       "<wpt lat='52.1' lon='104.2'><name>Home</name></wpt>"
       "<rte><name>r</name><rtept lat='52.2' lon='104.3'><cmt>turn</cmt></rtept></rte>"
       "<trk><name>t</name><trkseg><trkpt lat='-33.899994' lon='-70.5'><time>2024-12-15T14:05:09+03:00</time>"
       "<fix>none</fix></trkpt></trkseg></trk></gpx>",
       {{52.1, 104.2, {}, "Home"}, {52.2, 104.3, {}, "turn"}, {-33.899994, -70.5, t, "", {}, false}}},
      {"PrefixedNamespaceAndBlanksAroundNumbers",
       "<?xml version=\"1.0\"?>\r\n<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\">\r\n"
       "\t<g:trk>\r\n\t\t<g:trkseg>\r\n\t\t\t<g:trkpt\r\n\t\t\t\tlat=\" 10.5 \"\r\n\t\t\t\tlon=\"20.25\">\r\n"
       "\t\t\t\t<g:time>\r\n2024-12-15T11:05:09Z\r\n</g:time>\r\n\t\t\t</g:trkpt>\r\n\t\t</g:trkseg>\r\n"
       "\t</g:trk>\r\n</g:gpx>",
       {{10.5, 20.25, t}}},
      {"NoNamespaceAtAll", "<gpx><wpt lat=\"1\" lon=\"2\"/></gpx>", {{1, 2}}},
      {"ExtensionsOfEveryKindArePassedOver",
       "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:o=\"urn:other\""
       " xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v2\">"
       "<extensions><o:trkpt lat=\"9\" lon=\"9\"/></extensions>"
       "<trk><extensions><o:colour>red</o:colour></extensions><trkseg>"
       "<trkpt lat=\"3\" lon=\"4\"><ele>120</ele><extensions><o:deep><o:trkpt lat=\"8\" lon=\"8\"/></o:deep>"
       "<gpxtpx:TrackPointExtension><gpxtpx:hr>80</gpxtpx:hr><gpxtpx:speed>10</gpxtpx:speed>"
       "</gpxtpx:TrackPointExtension></extensions><desc>after</desc></trkpt>"
       "<o:trkpt lat=\"7\" lon=\"7\"/></trkseg></trk></gpx>",
       {{3, 4, {}, "after", 36}}},
      {"MarkupAndControlCharactersInTheNote",
       "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><wpt lat=\"1\" lon=\"2\">"
       "<desc><![CDATA[a <b> &amp;]]>\n\tc &lt;d&gt; Привет</desc></wpt></gpx>",
       {{1, 2, {}, "a <b> &amp; c <d> Привет"}}},
      {"DeclaredCodePage1251",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?><gpx><wpt lat=\"1\" lon=\"2\"><name>" + Ru("Дача") +
           "</name></wpt></gpx>",
       {{1, 2, {}, "Дача"}}},
  };
  for (const Case& c : cases) {
    TempWorkDir work;
    const Read read = ReadBytes(work, c.bytes);
    EXPECT_EQ(read.result.err, 0) << c.name << ": " << read.result.reason;
    ExpectPoints(read.points, c.points, c.name);
  }
}

// Times are read as GPX writes them, the zone always given.
TEST(GpxRead, TimesAreTheInstantsTheyName) {
  // The first eight name an instant: 11:05:09.5-01:30, for one, is 12:35:09 UTC. The seven after
  // the inner comment must leave the point without a time.
  const char* times[] = {"2024-12-15T11:05:09Z", "2024-12-15T11:05:09.728Z", " 2024-02-29T23:59:59Z\n",
                         "2000-03-01T00:00:00Z", "2099-12-31T23:59:59Z", "1970-01-01T00:00:00Z",
                         "2024-12-15T14:05:09+03:00", "2024-12-15T11:05:09.5-01:30",
                         // No instant: a bad day, hour or form, or no zone.
                         "2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z", "2024-12-15T24:00:00Z", "2024-12-15 11:05:09Z",
                         "2024-12-15T11:05:09", "2024-12-15T11:05:09.Z", "yesterday"};
  for (const char* time : times) {
    TempWorkDir work;
    const Read read =
        ReadBytes(work, std::string("<gpx><wpt lat=\"1\" lon=\"2\"><time>") + time + "</time></wpt></gpx>");
    // A time that cannot be read costs the point its time and nothing else: the point itself must
    // still arrive, for "yesterday" as well.
    ASSERT_EQ(read.points.size(), 1u) << time;
    // The expected value comes from ParseGpxTime on the trimmed text, so this loop shows that the
    // reader hands over the element's text without the blanks around it and agrees with that
    // function. It does not pin the instant itself; the check after the loop does that for one
    // value.
    EXPECT_EQ(read.points[0].time, ParseGpxTime(QString::fromLatin1(time).trimmed().toStdString())) << time;
  }
  TempWorkDir work;
  // Checked against a fixed instant: the fraction is cut off, not rounded, so .728 stays in second
  // 09 and does not move on to 10.
  EXPECT_EQ(
      ReadBytes(work, "<gpx><wpt lat=\"1\" lon=\"2\"><time>2024-12-15T11:05:09.728Z</time></wpt></gpx>").points[0].time,
      Utc("2024-12-15T11:05:09Z"));
}

TEST(GpxRead, PointsOffTheGlobeAreCountedAndLeftOut) {
  TempWorkDir work;
  // Five points fail, each for its own reason: latitude above 90, longitude below -180, no
  // latitude, a latitude that is not a number, and an infinite one. The sixth lies exactly on both
  // limits, -90 and 180, and must be kept. Bad points do not make the read fail; they show up in
  // skipped.
  const Read read =
      ReadBytes(work,
                "<gpx><wpt lat=\"91\" lon=\"0\"/><wpt lat=\"0\" lon=\"-180.5\"/><wpt lon=\"1\"/>"
                "<wpt lat=\"x\" lon=\"1\"/><wpt lat=\"inf\" lon=\"1\"/><wpt lat=\"-90\" lon=\"180\"/></gpx>");
  EXPECT_EQ(read.result.err, 0);
  EXPECT_EQ(read.result.skipped, 5u);
  EXPECT_EQ(read.result.points, 1u);
  ExpectPoints(read.points, {{-90, 180}}, "edge of the globe");
}

// What Plover writes, in its log and its export, comes back point for point,
// also after another program re-indented the file.
TEST(GpxRead, PloversOwnFilesComeBackWhole) {
  TempWorkDir work;
  const int64_t t = Utc("2026-12-16T11:05:09Z");
  // Each point covers something a round trip could lose: received apart from time, a missing speed
  // against a speed of 0.0, a missing time, valid set to false, and markup characters in a note.
  // The latitude 0.0000001 would come back as 0 if positions were written with six decimals.
  std::vector<TrackPoint> written = {
      {52.276246, 104.281969, t, t + 31, 12.5, true, Ru("012.5 km/h")},
      {-33.899994, -70.5, t + 60, t + 61, std::nullopt, false, Ru("Last & <нет GPS-фикса> \"q\"")},
      {0.0000001, 180, std::nullopt, t + 120, 0.0, true, ""},
  };
  work.write("export.gpx", EncodeGpx(written));
  QProcess xmllint;
  // xmllint prints the re-indented document to its standard output and leaves export.gpx as it
  // was. It has to be installed where the tests run: waitForFinished also returns false when the
  // program could not be started.
  xmllint.start(QStringLiteral("xmllint"),
                {QStringLiteral("--format"), QString::fromStdString(work.path() + "/export.gpx")});
  ASSERT_TRUE(xmllint.waitForFinished(30000));
  work.write("indented.gpx", xmllint.readAllStandardOutput().toStdString());
  // Makes sure the second file really has another layout. If xmllint had printed nothing or
  // changed nothing, the loop below would not show that new line breaks and indents leave the
  // points alone.
  ASSERT_NE(work.read("indented.gpx").find("\n      <trkpt"), std::string::npos) << work.read("indented.gpx");

  for (const char* file : {"export.gpx", "indented.gpx"}) {
    std::vector<TrackPoint> read;
    const GpxReadResult result =
        ReadGpxFile(work.path() + "/" + file, [&](const TrackPoint& p) { read.push_back(p); }, {});
    ASSERT_EQ(result.err, 0) << file << ": " << result.reason;
    ASSERT_EQ(read.size(), written.size()) << file;
    for (size_t i = 0; i < written.size(); ++i) {
      EXPECT_DOUBLE_EQ(read[i].lat, written[i].lat) << file << " #" << i;
      EXPECT_DOUBLE_EQ(read[i].lon, written[i].lon) << file << " #" << i;
      EXPECT_EQ(read[i].time, written[i].time) << file << " #" << i;
      EXPECT_EQ(read[i].received, written[i].received) << file << " #" << i;
      EXPECT_EQ(read[i].valid, written[i].valid) << file << " #" << i;
      EXPECT_EQ(read[i].note, written[i].note) << file << " #" << i;
      ASSERT_EQ(read[i].speedKmh.has_value(), written[i].speedKmh.has_value()) << file << " #" << i;
      if (written[i].speedKmh) EXPECT_NEAR(*read[i].speedKmh, *written[i].speedKmh, 1e-4);
    }
  }
}

// --- Files that give no list -----------------------------------------------------

TEST(GpxRead, AFileThatIsNoGpxDocumentSaysWhy) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;  // the start of it
  } cases[] = {
      {"HistoryLines", "52.276246 104.281969 () 14:05:09\r\n", "это не документ XML или он повреждён"},
      {"Empty", "", "файл пуст"},
      {"AnotherKindOfXml", "<?xml version=\"1.0\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"/>",
       "это XML, но не GPX (первый элемент «kml»)"},
      {"GpxOfAnotherNamespace", "<gpx xmlns=\"urn:not-gpx\"><wpt lat=\"1\" lon=\"2\"/></gpx>", "это XML, но не GPX"},
      {"CutShort", "<gpx>\n<trk><trkseg>\n<trkpt lat=\"1\" lon=\"2\">", "документ обрывается на строке 3"},
      {"BrokenMarkup", "<gpx><wpt lat=\"1\" lon=\"2\"></trk></gpx>", "это не документ XML или он повреждён"},
      // Entities that would grow a few bytes into gigabytes.
      {"EntityBomb",
       "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY a "
       "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
       "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
       "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
       "<gpx><wpt lat=\"1\" lon=\"2\"><desc>&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;</desc></wpt></gpx>",
       "это не документ XML или он повреждён"},
  };
  for (const Case& c : cases) {
    TempWorkDir work;
    const Read read = ReadBytes(work, c.bytes);
    EXPECT_EQ(read.result.err, EBADMSG) << c.name;
    // Both sides are turned into QString before the cut, so the prefix is measured in characters;
    // in UTF-8 bytes a Cyrillic letter counts twice and the lengths would not match the CP1251
    // reason.
    EXPECT_EQ(FromCp1251(read.result.reason).left(QString::fromUtf8(c.reason).size()), QString::fromUtf8(c.reason))
        << c.name << ": " << FromCp1251(read.result.reason).toStdString();
  }
}

// A pipe with no writer would hold the open for good, and the start's read of
// the tracks, and the close that waits for it.
TEST(GpxRead, APipeInPlaceOfAFileIsRefusedAtOnce) {
  TempWorkDir work;
  const std::string path = work.path() + "/track-2027-01-01.gpx";
  // The mode lets the owner read, so the refusal must come from the kind of file and not from its
  // permissions. An ordinary open for reading would wait here for a writer, and the test would
  // hang instead of failing.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const GpxReadResult result = ReadGpxFile(path, [](const TrackPoint&) {}, {});
  EXPECT_EQ(result.err, EINVAL);
  EXPECT_EQ(FromCp1251(result.reason).toStdString(), "это не обычный файл");
}

TEST(GpxRead, AnEntityNamingAnotherFileIsNeverRead) {
  TempWorkDir work;
  work.write("secret.txt", "SECRET");
  const Read read = ReadBytes(work, "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY s SYSTEM \"file://" + work.path() +
                                        "/secret.txt\">]><gpx><wpt lat=\"1\" lon=\"2\"><desc>&s;</desc></wpt></gpx>");
  // The result code is not looked at: refusing the whole document and giving a point without the
  // entity's text both meet the rule. What must not happen is the other file's content turning up
  // in a note.
  for (const TrackPoint& p : read.points) EXPECT_EQ(p.note.find("SECRET"), std::string::npos);
}

TEST(GpxRead, AFileOverTheLimitIsRefusedBeforeItIsParsed) {
  TempWorkDir work;
  // A gigabyte that takes no room: the size alone refuses it.
  const std::string path = work.path() + "/huge.gpx";
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  // A whole point stands at the very start, so a reader that began to parse before looking at the
  // size would call the visitor and visits would not stay 0.
  ASSERT_EQ(WriteAll(fd, "<gpx><wpt lat=\"1\" lon=\"2\"/>"), 0);
  // ftruncate extends the file to 1 GiB with a hole that reads as zeros, four times the limit of
  // 256 MB, without writing the data to disk.
  ASSERT_EQ(ftruncate(fd, int64_t{1} << 30), 0);
  CloseFile(fd);
  size_t visits = 0;
  int64_t bytesSeen = 0;
  const GpxReadResult result = ReadGpxFile(
      path, [&](const TrackPoint&) { ++visits; },
      [&](int64_t bytes) {
        // Answering true means go on, so this callback cannot be what ended the read. bytesSeen
        // staying 0 shows that no bytes were reported as read.
        bytesSeen = bytes;
        return true;
      });
  EXPECT_EQ(result.err, EFBIG);
  EXPECT_EQ(FromCp1251(result.reason).toStdString(), "файл больше 256 МБ: столько точек список истории не вместит");
  EXPECT_EQ(visits, 0u);
  EXPECT_EQ(bytesSeen, 0);
  // The path is only put into the message, so no file needs to exist there. The reason goes in
  // unchanged between the path and the sentence saying that the history list was left alone.
  EXPECT_EQ(FromCp1251(GpxLoadFailureText(result, "/h/huge.gpx")).toStdString(),
            "Не удалось загрузить файл GPX /h/huge.gpx: файл больше 256 МБ: столько точек список истории не "
            "вместит. Список истории не изменён.");
}

// A stream has no size to look at: it is cut off where it passes the limit.
TEST(GpxStream, ThatGrowsPastTheLimitIsCutOff) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  // The writer needs its own thread: it sends 18 bytes of opening tags and 20000 points of 24
  // bytes, 480,018 in all, while the reader stops near 65,536. Once the socket's buffer is full,
  // send blocks until someone reads or the other end closes.
  std::thread writer([fd = pair[1]] {
    std::string bytes = "<gpx><trk><trkseg>";
    for (int i = 0; i < 20000; ++i) bytes += "<trkpt lat=\"1\" lon=\"2\"/>";
    size_t sent = 0;
    while (sent < bytes.size()) {
      // MSG_NOSIGNAL turns a write to a closed socket into an error return; otherwise SIGPIPE
      // would end the whole test process. The flag works with send on a socket, which is why the
      // test uses a socket pair and not a pipe.
      const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;  // the reader has stopped
      sent += static_cast<size_t>(n);
    }
    close(fd);
  });
  size_t visits = 0;
  const GpxReadResult result = ReadGpx(
      pair[0], [&](const TrackPoint&) { ++visits; }, {}, GpxReadLimits{64 * 1024});
  // Closed before the join, because a writer blocked in send wakes with an error only when this
  // end goes away. Joining first could wait for ever.
  close(pair[0]);
  writer.join();
  EXPECT_EQ(result.err, EFBIG);
  EXPECT_EQ(FromCp1251(result.reason).toStdString(), "файл больше 65536 байт: столько точек список истории не вместит");
  // Points are handed over while the stream is still being read, so some arrive before the limit
  // is hit, and a caller must be ready to discard them after an error. At most (65536 - 18) / 24 =
  // 2729 whole points fit, just under the bound of 2730 on the next line.
  EXPECT_GT(visits, 0u);
  EXPECT_LT(visits, 64u * 1024 / 24);
}

TEST(GpxRead, StopsWhenTheCallerSaysSo) {
  TempWorkDir work;
  std::string bytes = "<gpx><trk><trkseg>";
  for (int i = 0; i < 50000; ++i) bytes += "<trkpt lat=\"1\" lon=\"2\"/>\n";
  work.write("long.gpx", bytes + "</trkseg></trk></gpx>");
  int asked = 0;
  HistoryLines lines;
  const int fd = open((work.path() + "/long.gpx").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The callback says yes on its first two calls and no on the third. As asked must end at exactly
  // 3, the reader has to stop at the first no without asking again. The file of more than a
  // megabyte is there to make the reader ask that often.
  const GpxReadResult result =
      ReadGpxHistory(fd, lines, QLocale::c(), [&](int64_t bytesRead) { return ++asked < 3 && bytesRead >= 0; });
  CloseFile(fd);
  EXPECT_EQ(result.err, ECANCELED);
  EXPECT_EQ(asked, 3);
  EXPECT_LT(lines.size(), 50000u);
}

// --- History lines -----------------------------------------------------------------

TEST(GpxHistory, EachPointIsALineOfTheHistoryFormat) {
  TempWorkDir work;
  const QLocale locale(QLocale::Russian);
  const int64_t t = Utc("2024-12-15T11:05:09Z");
  const int64_t arrived = Utc("2024-12-15T11:07:40Z");
  work.write("in.gpx",
             "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:p=\"https://plover.example.org/xmlns/track/1\">"
             "<wpt lat=\"55.7534281\" lon=\"37.6126859\"><time>2024-12-15T11:05:09Z</time><name>Кремль</name></wpt>"
             "<wpt lat=\"-33.9\" lon=\"-0.0000001\"/>"
             "<wpt lat=\"1\" lon=\"2\"><time>2024-12-15T11:05:09Z</time>"
             "<extensions><p:received>2024-12-15T11:07:40Z</p:received></extensions></wpt></gpx>");
  const int fd = open((work.path() + "/in.gpx").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  HistoryLines lines;
  lines.push_back("kept");  // lines are appended
  const GpxReadResult result = ReadGpxHistory(fd, lines, locale, {});
  CloseFile(fd);
  ASSERT_EQ(result.err, 0) << result.reason;
  // Turns the instant into the local time of day, as the expected lines need it, so the test
  // passes in whatever zone it runs.
  auto timeOf = [&](int64_t utc) { return HistoryTimeText(locale, QDateTime::fromSecsSinceEpoch(utc).time()); };
  // Positions are rounded to six decimals: 55.7534281 becomes 55.753428 and 37.6126859 becomes
  // 37.612686. The longitude -0.0000001 must come out as 0.000000 without a minus sign. A point
  // without a time still keeps the blank after its brackets.
  EXPECT_EQ(lines.ToVector(), (std::vector<std::string>{
                                  "kept",
                                  "55.753428 37.612686 (" + Ru("Кремль") + ") " + timeOf(t),
                                  "-33.900000 0.000000 () ",
                                  // The time the report reached Plover, as the line had it then.
                                  "1.000000 2.000000 () " + timeOf(arrived),
                              }));
  // The map reads each line back where the file put it.
  HistoryPosition position;
  // Index 2 is the point at -33.9, as "kept" takes index 0. The latitude keeps its sign and the
  // hemisphere is given beside it.
  ASSERT_TRUE(ReadHistoryPosition(lines.ToVector()[2], position));
  EXPECT_DOUBLE_EQ(position.latitude, -33.9);
  EXPECT_EQ(position.latHemisphere, 'S');
}

TEST(GpxHistory, OnlyXmlIsReadAsGpx) {
  EXPECT_TRUE(LooksLikeXml("<?xml version=\"1.0\"?>"));
  EXPECT_TRUE(LooksLikeXml("\xEF\xBB\xBF\r\n  <gpx>"));
  // UTF-16 with its byte order mark, where a zero byte follows each character. The length is given
  // because a string built from the literal alone would end at the first zero.
  EXPECT_TRUE(LooksLikeXml(std::string("\xFF\xFE<\0g\0", 6)));
  EXPECT_FALSE(LooksLikeXml("52.276246 104.281969 () 14:05:09"));
  EXPECT_FALSE(LooksLikeXml(" 52.276246 104.281969 () 14:05:09"));
  EXPECT_FALSE(LooksLikeXml("-33.9 151.2 () 10:00:00"));
  EXPECT_FALSE(LooksLikeXml(""));
  EXPECT_FALSE(LooksLikeXml("   \r\n"));
}

// --- gpsbabel ------------------------------------------------------------------------

// gpsbabel turns a table of positions from elsewhere into GPX 1.0 and 1.1,
// as tracks and as waypoints; each loads as history lines.
TEST(GpxHistory, GpsbabelsFilesFromAnotherSourceLoad) {
  TempWorkDir work;
  work.write("from.csv",
             "Latitude,Longitude,Date,Time,Name,Description\n"
             "55.753428,37.612686,2024/12/15,11:05:09,Kremlin,Red square\n"
             "-33.899994,151.209297,2024/12/15,11:06:10,Sydney,Harbour\n");
  const QLocale locale(QLocale::Russian);
  auto timeOf = [&](const char* iso) {
    return HistoryTimeText(locale, QDateTime::fromSecsSinceEpoch(Utc(iso)).time());
  };
  // The table fills both the name and the description, and the line must show the description, as
  // with desc and name in GPX from other producers.
  const std::vector<std::string> expected = {
      "55.753428 37.612686 (Red square) " + timeOf("2024-12-15T11:05:09Z"),
      "-33.899994 151.209297 (Harbour) " + timeOf("2024-12-15T11:06:10Z"),
  };
  const QStringList outputs[] = {
      {"-x", "transform,trk=wpt,del", "-o", "gpx"},
      {"-x", "transform,trk=wpt,del", "-o", "gpx,gpxver=1.1"},
      {"-o", "gpx,gpxver=1.1"},
  };
  for (const QStringList& output : outputs) {
    QProcess babel;
    // gpsbabel works through its arguments in order, so the input comes first, then the filter
    // that turns waypoints into a track and deletes them, then the output. Every round writes
    // babel.gpx anew, and the same two lines are expected each time.
    babel.start(QStringLiteral("gpsbabel"),
                QStringList{"-i", "unicsv", "-f", QString::fromStdString(work.path() + "/from.csv")} + output +
                    QStringList{"-F", QString::fromStdString(work.path() + "/babel.gpx")});
    ASSERT_TRUE(babel.waitForFinished(30000));
    ASSERT_EQ(babel.exitCode(), 0) << babel.readAllStandardError().toStdString();
    const int fd = open((work.path() + "/babel.gpx").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    HistoryLines lines;
    const GpxReadResult result = ReadGpxHistory(fd, lines, locale, {});
    CloseFile(fd);
    EXPECT_EQ(result.err, 0) << output.join(' ').toStdString() << ": " << result.reason;
    EXPECT_EQ(lines.ToVector(), expected) << output.join(' ').toStdString() << "\n" << work.read("babel.gpx");
  }
}

}  // namespace
