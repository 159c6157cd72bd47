// The report value, its two encodings, the back-off, the settings in
// plover.ini and the words of a target's state: plain functions, tables.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <fstream>

#include "ForwardTestSupport.h"
#include "common/Cp1251.h"
#include "forward/Backoff.h"
#include "forward/ForwardConfig.h"
#include "forward/ForwardState.h"
#include "forward/OsmAndRequest.h"
#include "forward/OwnTracksMessage.h"
#include "phone/ShownReport.h"
#include "support/TempWorkDir.h"

namespace {

using std::chrono::milliseconds;

// The receipt time handed to every MakeForwardReport and ForwardReportOf call here. It is later
// than both instants the readable stamps give, so a report that fell back to it can't be mistaken
// for one whose stamp was read.
constexpr int64_t kReceived = 1800000000;

// One stamp and the Unix second expected from it. As in the other tables, name becomes the suffix
// of the test's name, so GoogleTest needs it unique within the table and made of letters, digits
// or underscores.
struct TimeRow {
  const char* name;
  const char* stamp;
  int64_t utc;
};

class ReportTime : public testing::TestWithParam<TimeRow> {};

TEST_P(ReportTime, ComesFromTheStampThroughItsZone) {
  // Position and tracker are fixed and the extra text is empty, so the stamp is the one input that
  // changes from row to row.
  const ForwardReport r = MakeForwardReport("+79161234567", 55.75, 37.61, "", true, GetParam().stamp, kReceived);
  EXPECT_EQ(r.time, GetParam().utc);
}

// The zone after the clock time counts quarter hours. +12 is three hours east, so 14:05:09 local
// is 11:05:09 UTC, 1797419109; -32 is eight hours west, so the same clock time is 22:05:09 UTC,
// 39600 seconds later. An absent stamp, an unreadable one and one with month 13 all give the
// receipt time instead of an error or a rolled-over date.
INSTANTIATE_TEST_SUITE_P(
    Stamps, ReportTime,
    testing::Values(TimeRow{"ThreeHoursEast", "\"26/12/16,14:05:09+12\"", 1797419109},
                    TimeRow{"EightHoursWest", "26/12/16,14:05:09-32", 1797458709},
                    TimeRow{"NoStamp", "", kReceived}, TimeRow{"Unreadable", "yesterday", kReceived},
                    TimeRow{"ImpossibleDate", "26/13/40,14:05:09+12", kReceived}),
    [](const auto& info) { return std::string(info.param.name); });

struct SpeedRow {
  const char* name;
  const char* extra;
  // Holds no value when the text gives no speed, which is a different answer from 0.0: a standing
  // tracker reports zero, a text without the unit reports nothing.
  std::optional<double> kmh;
};

class ReportSpeed : public testing::TestWithParam<SpeedRow> {};

TEST_P(ReportSpeed, IsTheNumberBeforeKilometresPerHour) {
  const ForwardReport r = MakeForwardReport("1", 1, 2, GetParam().extra, true, "", kReceived);
  EXPECT_EQ(r.speedKmh, GetParam().kmh);
  // Reading the speed must not consume or trim the text, because the extra goes on to the
  // receivers as the note.
  EXPECT_EQ(r.extra, GetParam().extra);
}

// A number counts as a speed just when km/h follows it, in either case: "000.0 km/h,Last" gives
// 0.0 in spite of the tail, while the leading 0.0740 of the fourth row has no unit after it and is
// left alone.
INSTANTIATE_TEST_SUITE_P(Extras, ReportSpeed,
                         testing::Values(SpeedRow{"LayoutTwo", "012.5 km/h", 12.5},
                                         SpeedRow{"LastKnown", "000.0 km/h,Last", 0.0},
                                         SpeedRow{"CapitalUnit", "38.00KM/H 19-12-30 03:20:08", 38.0},
                                         SpeedRow{"NoUnit", "0.0740 10-11-23 22:28", std::nullopt},
                                         SpeedRow{"Empty", "", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReportId, IsANameBasedUuidOfEverythingTheReportSays) {
  const ForwardReport base = TestReport("+79161234567", 55.753428, 37.612686, 1797419109, 12.5, "012.5 km/h");
  const QUuid uuid(QString::fromStdString(base.id));
  // QUuid turns into the null UUID when it can't parse its text, so this check shows that the id
  // is well formed before the version is looked at.
  EXPECT_FALSE(uuid.isNull());
  // Version 5 hashes a name with SHA-1, so the id depends on the report's contents and not on
  // chance or the clock. A report sent twice therefore carries one id, and a receiver can
  // recognise the copy.
  EXPECT_EQ(uuid.version(), QUuid::Sha1);
  // 32 hex digits and four hyphens, without the braces that QUuid::toString adds by default.
  EXPECT_EQ(base.id.size(), 36u);
  // The report passed in already has its id set and still hashes to the same value, so the id
  // field itself must stay out of the hashed name.
  EXPECT_EQ(ForwardReportId(base), base.id) << "the same report gives the same id";

  std::vector<std::pair<const char*, ForwardReport>> changed;
  // Edits a copy of base. The copy keeps the old id, which is why the loop below calls
  // ForwardReportId again instead of comparing the id fields.
  auto change = [&](const char* what, auto edit) {
    ForwardReport r = base;
    edit(r);
    changed.emplace_back(what, r);
  };
  change("tracker", [](ForwardReport& r) { r.tracker = "+79161234568"; });
  // A step of 0.000001 degrees, the last decimal place the OsmAnd query prints for this position,
  // must already make another report.
  change("latitude", [](ForwardReport& r) { r.lat = 55.753429; });
  change("longitude", [](ForwardReport& r) { r.lon = -37.612686; });
  change("time", [](ForwardReport& r) { r.time += 1; });
  change("fix", [](ForwardReport& r) { r.currentFix = false; });
  change("extra", [](ForwardReport& r) { r.extra = "012.6 km/h"; });
  for (const auto& [what, r] : changed) EXPECT_NE(ForwardReportId(r), base.id) << what;
}

// ForwardReportOf builds its report from the texts meant for the history, so the signs of south
// and west come through: -33.899994 stays negative. The speed is again read out of the extra text,
// here 000.0 km/h followed by the note about the missing fix.
TEST(ReportOfShown, TakesTheSignedHistoryTextsAndTheStamp) {
  ShownReport shown;
  shown.historyLat = "-33.899994";
  shown.historyLon = "151.209297";
  shown.historyExtra = "000.0 km/h, " + NoFixNote();
  shown.currentFix = false;
  shown.smsTimeStamp = "26/12/16,14:05:09+12";
  const std::optional<ForwardReport> r = ForwardReportOf("+79161234567", shown, kReceived);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->tracker, "+79161234567");
  EXPECT_DOUBLE_EQ(r->lat, -33.899994);
  EXPECT_DOUBLE_EQ(r->lon, 151.209297);
  EXPECT_EQ(r->time, 1797419109);
  EXPECT_EQ(r->speedKmh, 0.0);
  EXPECT_FALSE(r->currentFix);
  EXPECT_EQ(r->extra, shown.historyExtra);
  EXPECT_EQ(r->id, ForwardReportId(*r));

  // Without a readable latitude there is no position to forward, so the result is empty and not a
  // report at 0 degrees.
  shown.historyLat = "";
  EXPECT_FALSE(ForwardReportOf("+79161234567", shown, kReceived).has_value());
}

struct UrlRow {
  const char* name;
  const char* base;
  const char* start;  // what comes before the report's own query
};

class OsmAndAddress : public testing::TestWithParam<UrlRow> {};

TEST_P(OsmAndAddress, JoinsTheBaseAndTheQuery) {
  const ForwardReport r = TestReport("7", 1.5, 2.5, 100);
  // The expected address is built with OsmAndQuery itself, so this table judges just the joint
  // between base and query; the query's contents have their own test below.
  EXPECT_EQ(OsmAndUrl(GetParam().base, r), std::string(GetParam().start) + OsmAndQuery(r));
}

// The joint depends on what the base already holds: a "?" is added when there is none, an "&" when
// a query is present, and nothing when the base ends in "?". A fragment is cut off, since anything
// put behind "#" would not be sent to the server.
INSTANTIATE_TEST_SUITE_P(
    Bases, OsmAndAddress,
    testing::Values(UrlRow{"Root", "http://10.0.0.5:5055/", "http://10.0.0.5:5055/?"},
                    UrlRow{"Path", "https://t.example.org/osmand", "https://t.example.org/osmand?"},
                    UrlRow{"OwnQuery", "http://h:5055/?key=1", "http://h:5055/?key=1&"},
                    UrlRow{"EndsInMark", "http://h:5055/?", "http://h:5055/?"},
                    UrlRow{"Fragment", "http://h:5055/#x", "http://h:5055/?"}),
    [](const auto& info) { return std::string(info.param.name); });

// Speed goes out in knots: 12.5 km/h / 1.852 = 6.7495, written as 6.75. The plus of the phone
// number must become %2B, because a bare "+" in a query is commonly decoded as a blank.
TEST(OsmAndQuery, NamesEveryValueInTheProtocolsUnitsAndEncodesTexts) {
  const ForwardReport moving = TestReport("+79161234567", 55.753428, 37.612686, 1797419109, 12.5, "012.5 km/h");
  EXPECT_EQ(OsmAndQuery(moving),
            "id=%2B79161234567&lat=55.753428&lon=37.612686&timestamp=1797419109&speed=6.75&valid=true"
            "&note=012.5%20km%2Fh&reportId=" +
                moving.id);

  // The blank and "&" in the tracker's name would split or spoil the query if they went out as
  // they are. The note is held in code page 1251 and has to arrive as UTF-8.
  const ForwardReport still = TestReport("tr 1&2", -33.899994, -0.127758, 5, std::nullopt,
                                         Ru("стоит, ") + NoFixNote(), false);
  const auto q = QueryOf("/?" + OsmAndQuery(still));
  EXPECT_EQ(q.count("speed"), 0u) << "no speed is sent when the report gives none";
  EXPECT_EQ(q.find("id")->second, "tr 1&2");
  EXPECT_EQ(q.find("lat")->second, "-33.899994");
  EXPECT_EQ(q.find("lon")->second, "-0.127758");
  EXPECT_EQ(q.find("valid")->second, "false");
  EXPECT_EQ(q.find("note")->second, "стоит, нет GPS-фикса");
  // With no extra text the whole parameter is missing, rather than sent empty.
  EXPECT_EQ(OsmAndQuery(TestReport("1", 0, 0, 0)).find("note"), std::string::npos);
}

// In MQTT "/" separates topic levels and "+" and "#" are wildcards that a publisher may not use in
// a topic. A plus at the front of a number is dropped, the other such characters become "_", and a
// missing tracker name gets a fixed word so that no level is empty.
TEST(OwnTracksTopic, KeepsEveryLevelAPlainName) {
  struct Row {
    const char* user;
    const char* tracker;
    const char* topic;
  };
  for (const Row& row : {Row{"alice", "+79161234567", "owntracks/alice/79161234567"},
                         Row{"plover", "89161234567", "owntracks/plover/89161234567"},
                         Row{"bob", "a/b+c#d", "owntracks/bob/a_b_c_d"}, Row{"al/ice", "", "owntracks/al_ice/tracker"},
                         Row{"x", "truck-1.2_b", "owntracks/x/truck-1.2_b"}}) {
    EXPECT_EQ(OwnTracksTopic(row.user, row.tracker), row.topic) << row.tracker;
  }
  // The label is the last two characters, or the whole name when it is shorter than that.
  EXPECT_EQ(DefaultTrackerLabel("+79161234567"), "67");
  EXPECT_EQ(DefaultTrackerLabel("7"), "7");
}

// Uses EXPECT because ASSERT can't be used in a function that returns a value. Text that doesn't
// parse gives an empty object, so the caller's checks go on and fail as well.
QJsonObject Parsed(const std::string& payload) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(payload), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << payload;
  return doc.object();
}

TEST(OwnTracksPayload, IsALocationMessageWithTheReportsValues) {
  const ForwardReport moving = TestReport("+79161234567", 55.753428, -37.612686, 1797419109, 12.5, "012.5 km/h");
  const QJsonObject m = Parsed(OwnTracksPayload(moving, ""));
  EXPECT_EQ(m.value("_type").toString(), "location");
  EXPECT_EQ(m.value("_id").toString().toStdString(), moving.id);
  EXPECT_EQ(m.value("lat").toDouble(), 55.753428);
  EXPECT_EQ(m.value("lon").toDouble(), -37.612686);
  EXPECT_EQ(m.value("tst").toInteger(), 1797419109);
  EXPECT_TRUE(m.value("vel").isDouble());
  // 12.5 rounds up to 13. toInteger returns its default of 0 for a number with a fraction, so an
  // unrounded 12.5 would fail here.
  EXPECT_EQ(m.value("vel").toInteger(), 13) << "whole km/h, rounded";
  EXPECT_EQ(m.value("tid").toString(), "67");
  EXPECT_EQ(m.value("note").toString(), "012.5 km/h");

  const ForwardReport still = TestReport("1", 1, 2, 3, std::nullopt, Ru("нет GPS-фикса"), false);
  const QJsonObject s = Parsed(OwnTracksPayload(still, "TR"));
  EXPECT_FALSE(s.contains("vel")) << "no speed is made up";
  EXPECT_EQ(s.value("tid").toString(), "TR");
  EXPECT_EQ(s.value("note").toString(), "нет GPS-фикса");
  EXPECT_FALSE(Parsed(OwnTracksPayload(TestReport("1", 1, 2, 3), "")).contains("note"));
}

struct DelayRow {
  int failures;
  double random;
  long long ms;
};

// The delay is first * 2^(failures - 1), held to the cap, then multiplied by 1 - jitter * random.
// Six failures give 1000 * 32 = 32000 ms; seven would give 64000 and are held to 60000. With
// random 0.999 that becomes 60000 * (1 - 0.24975) = 45015. A count of 1000 must not overflow, and
// a count of 0 is treated like 1.
TEST(RetryDelay, DoublesUpToTheCapAndTheJitterOnlyShortens) {
  const BackoffPolicy policy{milliseconds(1000), milliseconds(60000), 0.25};
  for (const DelayRow& row : {DelayRow{1, 0, 1000}, DelayRow{2, 0, 2000}, DelayRow{6, 0, 32000},
                              DelayRow{7, 0, 60000}, DelayRow{1000, 0, 60000}, DelayRow{1, 0.5, 875},
                              DelayRow{7, 0.999, 45015}, DelayRow{0, 0, 1000}}) {
    EXPECT_EQ(RetryDelay(policy, row.failures, row.random).count(), row.ms)
        << row.failures << " failures, random " << row.random;
  }
  // A first delay above the cap is cut too: 5000 ms becomes 2000 on the very first failure.
  EXPECT_EQ(RetryDelay({milliseconds(5000), milliseconds(2000), 0}, 1, 0).count(), 2000) << "the cap holds";
}

// Loads an ini text from a fresh folder.
ForwardConfig Load(const std::string& ini) {
  // The folder lives until the return, after the settings have been read. Each call gets its own,
  // so no section leaks from one test into the next.
  TempWorkDir dir;
  dir.write("plover.ini", ini);
  return LoadForwardConfig("plover.ini");
}

// Joins the problems one to a line and turns them from code page 1251 into UTF-8, the encoding of
// the literals they are compared with.
std::string Problems(const ForwardConfig& config) {
  std::string all;
  for (const std::string& p : config.problems) all += FromCp1251(p).toStdString() + "\n";
  return all;
}

// The targets don't come back in the order of the file: cloud is written last and comes first,
// which is also the order of the alphabet. The indexes below follow that. Type is matched without
// regard to case, as "osmand" and "OsmAnd" show.
TEST(ForwardSettings, ReadEachKindWithItsDefaults) {
  const ForwardConfig c = Load(
      "[General]\nTileContact=x\n"
      "[Forward.traccar]\nType=osmand\nUrl=http://10.0.0.5/\n"
      "[Forward.proxied]\nType=OsmAnd\nUrl=https://t.example.org/osmand\n"
      "[Forward.home]\nType=mqtt\nHost=broker.local\nTls=false\n"
      "[Forward.cloud]\nType=mqtt\nHost=mq.example.org\nCaFile=/etc/ca.pem\nUser=alice\nTid=TR\nRetain=no\n"
      "Protocol=3.1.1\nClientId=mine\n");
  EXPECT_EQ(Problems(c), "");
  ASSERT_EQ(c.targets.size(), 4u);
  const ForwardTargetConfig& traccar = c.targets[3];
  EXPECT_EQ(traccar.name, "traccar");
  EXPECT_EQ(traccar.kind, ForwardKind::kOsmAnd);
  EXPECT_EQ(traccar.url, "http://10.0.0.5:5055/") << "plain http without a port goes to the OsmAnd port";
  EXPECT_EQ(traccar.Address(), "10.0.0.5:5055");
  const ForwardTargetConfig& proxied = c.targets[2];
  EXPECT_EQ(proxied.url, "https://t.example.org/osmand");
  // Address names the port even where the url leaves it out, here 443 for https; the url itself
  // stays as written, unlike that of plain http.
  EXPECT_EQ(proxied.Address(), "t.example.org:443");
  const ForwardTargetConfig& home = c.targets[1];
  EXPECT_EQ(home.kind, ForwardKind::kMqtt);
  EXPECT_FALSE(home.tls);
  EXPECT_EQ(home.port, 1883);
  // The topic's user level follows User when that is given, as for cloud, and is "plover"
  // otherwise.
  EXPECT_EQ(home.topicUser, "plover");
  EXPECT_TRUE(home.retain);
  EXPECT_EQ(home.protocol, 5);
  const ForwardTargetConfig& cloud = c.targets[0];
  EXPECT_TRUE(cloud.tls) << "TLS unless switched off in so many words";
  EXPECT_EQ(cloud.port, 8883);
  EXPECT_EQ(cloud.caFile, "/etc/ca.pem");
  EXPECT_EQ(cloud.user, "alice");
  EXPECT_EQ(cloud.topicUser, "alice");
  EXPECT_EQ(cloud.tid, "TR");
  EXPECT_FALSE(cloud.retain);
  // MQTT 3.1.1 calls itself protocol level 4 on the wire, so the setting's 3.1.1 is held as 4;
  // without a setting the value is 5.
  EXPECT_EQ(cloud.protocol, 4);
  EXPECT_EQ(cloud.clientId, "mine");
  EXPECT_EQ(cloud.Address(), "mq.example.org:8883");
  EXPECT_TRUE(cloud.password.empty());
}

struct RefusedRow {
  const char* name;
  const char* section;
  const char* said;  // part of the problem's sentence
};

class RefusedSection : public testing::TestWithParam<RefusedRow> {};

TEST_P(RefusedSection, IsLeftOutWithItsReason) {
  // The bad section stands before a good one, so this also shows that loading goes on after a
  // refusal.
  const ForwardConfig c = Load(std::string(GetParam().section) + "\n[Forward.ok]\nType=osmand\nUrl=http://h/\n");
  ASSERT_EQ(c.targets.size(), 1u) << "the good section stays";
  EXPECT_EQ(c.targets[0].name, "ok");
  ASSERT_EQ(c.problems.size(), 1u) << Problems(c);
  EXPECT_NE(Problems(c).find(GetParam().said), std::string::npos) << Problems(c);
}

// A refused section yields exactly one problem, and its sentence names the key or the matter to
// correct. A CaFile next to Tls=false is refused instead of ignored, as it would have no effect;
// port 70000 lies above 65535; and %20 in a section's name stands for a blank.
INSTANTIATE_TEST_SUITE_P(
    Sections, RefusedSection,
    testing::Values(RefusedRow{"UnknownType", "[Forward.a]\nType=smtp", "Type"},
                    RefusedRow{"NoUrl", "[Forward.a]\nType=osmand", "Url"},
                    RefusedRow{"FtpUrl", "[Forward.a]\nType=osmand\nUrl=ftp://h/", "Url"},
                    RefusedRow{"LoginInUrl", "[Forward.a]\nType=osmand\nUrl=http://u:secret@h/", "пароля"},
                    RefusedRow{"NoHost", "[Forward.a]\nType=mqtt", "Host"},
                    RefusedRow{"TlsNotAFlag", "[Forward.a]\nType=mqtt\nHost=h\nTls=maybe", "Tls"},
                    RefusedRow{"CaFileWithoutTls", "[Forward.a]\nType=mqtt\nHost=h\nTls=false\nCaFile=c.pem", "CaFile"},
                    RefusedRow{"BadPort", "[Forward.a]\nType=mqtt\nHost=h\nPort=70000", "Port"},
                    RefusedRow{"BadProtocol", "[Forward.a]\nType=mqtt\nHost=h\nProtocol=3", "Protocol"},
                    RefusedRow{"NameWithBlank", "[Forward.my%20box]\nType=osmand\nUrl=http://h/", "имя цели"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the refused sections above, the target stays in use: the password is ignored and the
// problem points to the keyring. That sentence must not quote the value, since problems are texts
// meant to be shown.
TEST(ForwardSettings, APasswordInTheFileIsNeverTaken) {
  const ForwardConfig c = Load("[Forward.home]\nType=mqtt\nHost=h\nUser=alice\nPassword=s3cret\n");
  ASSERT_EQ(c.targets.size(), 1u);
  EXPECT_TRUE(c.targets[0].password.empty());
  ASSERT_EQ(c.problems.size(), 1u);
  EXPECT_NE(Problems(c).find("связке ключей"), std::string::npos);
  EXPECT_EQ(Problems(c).find("s3cret"), std::string::npos);
}

TEST(ForwardSettings, NoFileOrNoSectionMeansNoTarget) {
  TempWorkDir dir;
  EXPECT_TRUE(LoadForwardConfig("plover.ini").targets.empty());
  EXPECT_TRUE(Load("[General]\nTileContact=x\n").targets.empty());
}

// A target that has not connected yet and has no error; the two tests below change just the fields
// they are about.
ForwardTargetState State() {
  ForwardTargetState s;
  s.name = "traccar";
  s.kind = "OsmAnd";
  s.address = "10.0.0.5:5055";
  return s;
}

TEST(ForwardStateText, SaysTheLinkTheQueueTheErrorAndTheRetry) {
  ForwardTargetState s = State();
  EXPECT_EQ(FromCp1251(ForwardStateText(s)).toStdString(),
            "traccar (OsmAnd, 10.0.0.5:5055): ещё не подключались, очередь пуста");
  s.link = ForwardLink::kConnected;
  s.sending = true;
  s.waiting = 3;
  EXPECT_EQ(FromCp1251(ForwardStateText(s)).toStdString(),
            "traccar (OsmAnd, 10.0.0.5:5055): подключено, отправка, в очереди 3");
  // The error and the retry are added behind the queue, each after a semicolon. 1500 ms is shown
  // as 2 s.
  s.link = ForwardLink::kDown;
  s.sending = false;
  s.lastError = Ru("сервер не ответил за 15 с");
  s.retryInMs = 1500;
  EXPECT_EQ(FromCp1251(ForwardStateText(s)).toStdString(),
            "traccar (OsmAnd, 10.0.0.5:5055): нет связи, в очереди 3; ошибка: сервер не ответил за 15 с; "
            "повтор через 2 с");
}

// ForwardJournalText compares the state before with the state after and speaks when the error text
// changes. A longer queue or a new retry time under the same error gives an empty string, so a
// long outage doesn't fill the journal. Going from an error to none gives the line about recovery.
TEST(ForwardJournalText, TellsAnErrorOnceAndTheRecovery) {
  ForwardTargetState ok = State();
  ForwardTargetState down = ok;
  down.lastError = Ru("сервер недоступен");
  down.waiting = 4;
  ForwardTargetState other = down;
  other.lastError = Ru("сервер ответил 503");
  ForwardTargetState more = down;
  more.waiting = 9;
  more.retryInMs = 4000;

  EXPECT_EQ(FromCp1251(ForwardJournalText(ok, down)).toStdString(),
            "traccar (OsmAnd, 10.0.0.5:5055): сервер недоступен; в очереди 4.");
  EXPECT_EQ(ForwardJournalText(down, more), "") << "the same trouble is not told again";
  EXPECT_NE(ForwardJournalText(down, other), "");
  EXPECT_EQ(FromCp1251(ForwardJournalText(other, ok)).toStdString(),
            "traccar (OsmAnd, 10.0.0.5:5055): снова работает, отчёты отправляются.");
  EXPECT_EQ(ForwardJournalText(ok, ok), "");
}

// Runs of blanks and control characters shrink to one blank and are trimmed at both ends: CR, LF,
// tab and ESC before "[31mred" leave a single one. Bytes that are not valid UTF-8 show as "?". A
// cut text gets an ellipsis on top of kAnswerExcerptChars, hence the limit of one more character
// below.
TEST(AnswerExcerpt, IsShortCleanAndInTheProgramsCodePage) {
  struct Row {
    std::string body;
    std::string shown;  // UTF-8
  };
  const std::string longBody(500, 'x');
  for (const Row& row : {Row{"Bad Request", "Bad Request"}, Row{"  <h1>Error</h1>\r\n\t\x1b[31mred\x07", "<h1>Error</h1> [31mred"},
                         Row{"Ошибка: нет устройства", "Ошибка: нет устройства"},
                         Row{std::string("a\0b", 3), "a b"}, Row{"\xff\xfe broken", "?? broken"},
                         Row{longBody, std::string(kAnswerExcerptChars, 'x') + "…"}, Row{"", ""}}) {
    const std::string excerpt = AnswerExcerpt(row.body);
    EXPECT_EQ(FromCp1251(excerpt).toStdString(), row.shown);
    EXPECT_LE(FromCp1251(excerpt).size(), static_cast<qsizetype>(kAnswerExcerptChars + 1));
  }
}

}  // namespace
