// The outbox publishing to a real broker: Debian's mosquitto, started by
// each test on 127.0.0.1 with its own configuration (anonymous, with a
// password file, with a TLS listener and a CA the test makes, with an ACL),
// stopped and started again under it, and a subscriber that records what
// the broker delivers.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <map>
#include <set>

#include "ForwardTestSupport.h"
#include "MosquittoBroker.h"
#include "common/Cp1251.h"
#include "forward/Outbox.h"
#include "support/TempWorkDir.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// In topics the plus is dropped, so this tracker publishes under 79161234567.
constexpr char kTracker[] = "+79161234567";
constexpr char kOther[] = "+79160000001";

// A plain, anonymous target on the broker's port, without TLS. The tests change what they are
// about before handing it to the Outbox, which gets its targets when it is constructed.
ForwardTargetConfig Target(int port, const std::string& name = "home") {
  ForwardTargetConfig target;
  target.name = name;
  target.kind = ForwardKind::kMqtt;
  target.host = "127.0.0.1";
  target.port = port;
  target.tls = false;
  target.topicUser = "alice";
  return target;
}

// Retries start at 20 ms and are capped at 300 ms, less up to a quarter, so a test sees many tries
// within its limit of some seconds.
OutboxOptions FastOptions() {
  OutboxOptions options;
  options.backoff = {milliseconds(20), milliseconds(300), 0.25};
  options.requestTimeout = milliseconds(3000);
  options.stateInterval = milliseconds(20);
  return options;
}

// A payload that doesn't parse is recorded as a failure and read as an empty object, so the value
// lookups in the callers still work.
QJsonObject Json(const std::string& payload) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(payload), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << payload;
  return doc.object();
}

std::string IdOf(const Received& m) { return Json(m.payload).value("_id").toString().toStdString(); }

// The parameter is the MQTT protocol level: 5, or 4 for 3.1.1.
class Published : public testing::TestWithParam<int> {};

TEST_P(Published, EachReportIsOneRetainedOwnTracksLocationWithQos1) {
  TempWorkDir dir;
  MosquittoBroker broker(dir.path(), {});
  ASSERT_TRUE(broker.Start()) << broker.Log();
  Subscriber subscriber(broker.port(), "test-sub", false);
  // The subscription has to stand before the first publish. Two of the three reports share a
  // topic, and a subscriber that came later would get just the last retained one of them.
  ASSERT_TRUE(subscriber.WaitSubscribed(seconds(10)));

  ForwardTargetConfig target = Target(broker.port());
  target.protocol = GetParam();
  StateLog log;
  Outbox outbox({target}, FastOptions());
  log.Watch(outbox);
  outbox.Start();
  const std::vector<ForwardReport> reports = {
      TestReport(kTracker, 55.753428, 37.612686, 1797419109, 12.5, "012.5 km/h"),
      TestReport(kOther, -33.899994, -0.127758, 1797419110, std::nullopt, Ru("нет GPS-фикса"), false),
      TestReport(kTracker, 55.7535, 37.6127, 1797419170, 0.4, "000.4 km/h")};
  for (const ForwardReport& r : reports) ASSERT_TRUE(outbox.Enqueue(r));

  ASSERT_TRUE(subscriber.WaitFor(3, seconds(20))) << broker.Log();
  // The subscriber may have a message before the broker's acknowledgement reaches the outbox, so
  // the delivered count is waited for separately.
  ASSERT_TRUE(log.WaitFor(
      "home", [](const ForwardTargetState& s) { return s.waiting == 0 && s.delivered == 3; }, seconds(20)));
  const std::vector<Received> got = subscriber.Messages();
  ASSERT_EQ(got.size(), 3u) << "exactly the reports, each once";
  // The first and third report belong to the same tracker and thus share a topic; the checks below
  // also expect the order of the Enqueue calls across trackers.
  const char* topics[] = {"owntracks/alice/79161234567", "owntracks/alice/79160000001", "owntracks/alice/79161234567"};
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].topic, topics[i]);
    // A broker delivers with the lower of the publisher's and the subscriber's QoS, so a 1 here
    // means that the report was not published with QoS 0.
    EXPECT_EQ(got[i].qos, 1);
    const QJsonObject m = Json(got[i].payload);
    EXPECT_EQ(m.value("_type").toString(), "location");
    EXPECT_EQ(m.value("_id").toString().toStdString(), reports[i].id);
    EXPECT_EQ(m.value("lat").toDouble(), reports[i].lat);
    EXPECT_EQ(m.value("lon").toDouble(), reports[i].lon);
    EXPECT_EQ(m.value("tst").toInteger(), reports[i].time);
  }
  EXPECT_EQ(Json(got[0].payload).value("vel").toInteger(), 13);
  EXPECT_EQ(Json(got[0].payload).value("tid").toString(), "67");
  EXPECT_FALSE(Json(got[1].payload).contains("vel"));
  EXPECT_EQ(Json(got[1].payload).value("note").toString(), "нет GPS-фикса");
  EXPECT_EQ(Json(got[2].payload).value("vel").toInteger(), 0);

  // One who subscribes later finds the last position of each tracker kept.
  Subscriber late(broker.port(), "test-late", false);
  // A broker keeps one retained message per topic, so three reports on two topics leave two:
  // reports[2] has replaced reports[0].
  ASSERT_TRUE(late.WaitFor(2, seconds(10)));
  std::map<std::string, std::string> kept;
  for (const Received& m : late.Messages()) {
    // The broker sets this flag on messages it sends from its store because of a new subscription,
    // which sets them apart from live ones.
    EXPECT_TRUE(m.retain) << m.topic;
    kept[m.topic] = IdOf(m);
  }
  EXPECT_EQ(kept, (std::map<std::string, std::string>{{topics[0], reports[2].id}, {topics[1], reports[1].id}}));
  EXPECT_EQ(log.Last("home")->link, ForwardLink::kConnected);
  EXPECT_EQ(log.Last("home")->lastError, "");
}

INSTANTIATE_TEST_SUITE_P(Protocols, Published, testing::Values(5, 4),
                         [](const auto& info) { return info.param == 5 ? std::string("Mqtt5") : "Mqtt311"; });

struct LoginRow {
  const char* name;
  const char* brokerPassword;  // UTF-8, as the broker keeps it
  const char* password;        // UTF-8; the settings hold it in code page 1251
  bool delivered;
};

class Login : public testing::TestWithParam<LoginRow> {};

// The subscriber logs in with the broker's own password in each row, so it sees what arrives
// whether or not the outbox gets in.
TEST_P(Login, GoesWithTheUserAndPassword) {
  TempWorkDir dir;
  MosquittoBroker broker(dir.path(), {"alice", GetParam().brokerPassword});
  ASSERT_TRUE(broker.Start()) << broker.Log();
  Subscriber subscriber(broker.port(), "test-sub", false, "alice", GetParam().brokerPassword);
  ASSERT_TRUE(subscriber.WaitSubscribed(seconds(10)));
  ForwardTargetConfig target = Target(broker.port());
  target.user = "alice";
  // The target holds the password in code page 1251 while the broker compares UTF-8 bytes, so the
  // Cyrillic row passes just when the outbox converts it before connecting.
  target.password = Ru(GetParam().password);
  StateLog log;
  Outbox outbox({target}, FastOptions());
  log.Watch(outbox);
  outbox.Start();
  ASSERT_TRUE(outbox.Enqueue(TestReport(kTracker, 1, 2, 3)));
  if (GetParam().delivered) {
    ASSERT_TRUE(log.WaitFor("home", [](const ForwardTargetState& s) { return s.delivered == 1; }, seconds(20)));
    ASSERT_TRUE(subscriber.WaitFor(1, seconds(10)));
    return;
  }
  ASSERT_TRUE(log.WaitFor(
      "home",
      [](const ForwardTargetState& s) {
        // All three must hold in one state. The outbox keeps retrying, and while a new try runs
        // the link is not kDown although the error may still stand.
        return !s.lastError.empty() && s.waiting == 1 && s.link == ForwardLink::kDown;
      },
      seconds(20)));
  // May be newer than the state that ended the wait, as the retries go on; the error text has to
  // outlast the start of another try.
  const ForwardTargetState s = *log.Last("home");
  EXPECT_NE(FromCp1251(s.lastError).toStdString().find("неверное имя пользователя или пароль"), std::string::npos)
      << FromCp1251(s.lastError).toStdString();
  EXPECT_EQ(outbox.States()[0].delivered, 0) << "the report stays queued";
  // Looks through the whole record, not just the last state, as each state is something the
  // program may show.
  for (const ForwardTargetState& any : log.All()) {
    // Searching for an empty text succeeds at position 0, so the check would fail for a row
    // without a password.
    if (*GetParam().password) {
      EXPECT_EQ(any.lastError.find(Ru(GetParam().password)), std::string::npos) << "no password in a state";
    }
  }
  EXPECT_TRUE(subscriber.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Passwords, Login,
                         testing::Values(LoginRow{"Right", "s3cret pass", "s3cret pass", true},
                                         LoginRow{"Cyrillic", "пароль Ёж", "пароль Ёж", true},
                                         LoginRow{"Wrong", "s3cret pass", "guess", false},
                                         LoginRow{"None", "s3cret pass", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TlsRow {
  const char* name;
  bool testCa;     // CaFile is the test's CA; otherwise the system's CA store
  bool tlsPort;    // the TLS listener; otherwise the plain one
  bool delivered;
  const char* certificateNames = "IP:127.0.0.1,DNS:localhost";
};

class Tls : public testing::TestWithParam<TlsRow> {};

TEST_P(Tls, ChecksTheBrokersCertificateAndIsNeverDropped) {
  TempWorkDir dir;
  BrokerSetup setup;
  setup.tls = true;
  setup.certificateNames = GetParam().certificateNames;
  MosquittoBroker broker(dir.path(), setup);
  ASSERT_TRUE(broker.Start()) << broker.Log();
  Subscriber subscriber(broker.port(), "test-sub", false);
  ASSERT_TRUE(subscriber.WaitSubscribed(seconds(10)));
  // With TLS set up the broker serves both a plain and a TLS port. Pointing a TLS target at the
  // plain one makes the handshake fail there.
  ForwardTargetConfig target = Target(GetParam().tlsPort ? broker.tlsPort() : broker.port());
  target.tls = true;
  // Without a caFile the system's store is used, and that doesn't hold the CA the test has just
  // made.
  if (GetParam().testCa) target.caFile = broker.caFile();
  StateLog log;
  Outbox outbox({target}, FastOptions());
  log.Watch(outbox);
  outbox.Start();
  ASSERT_TRUE(outbox.Enqueue(TestReport(kTracker, 1, 2, 3)));
  if (GetParam().delivered) {
    ASSERT_TRUE(log.WaitFor("home", [](const ForwardTargetState& s) { return s.delivered == 1; }, seconds(20)))
        << FromCp1251(log.Last("home")->lastError).toStdString() << broker.Log();
    ASSERT_TRUE(subscriber.WaitFor(1, seconds(10)));
    return;
  }
  // A few tries, each refused; none of them falls back to a plain connection.
  ASSERT_TRUE(log.WaitFor(
      "home",
      [](const ForwardTargetState& s) { return !s.lastError.empty() && s.link == ForwardLink::kDown; },
      seconds(20)));
  ASSERT_TRUE(WaitUntil(
      [&] {
        int failures = 0;
        // Counts the recorded states that are connecting, each adding 1, as the sign of a new try.
        // Waiting for three shows that the outbox goes on trying after a refusal, and gives a
        // fallback time to appear in the record.
        for (const ForwardTargetState& s : log.All()) failures += s.link == ForwardLink::kConnecting;
        return failures >= 3;
      },
      seconds(20)));
  EXPECT_EQ(outbox.States()[0].waiting, 1);
  EXPECT_EQ(outbox.States()[0].delivered, 0);
  // Goes over all recorded states, because a short plain connection between two tries would not
  // show in the last one.
  for (const ForwardTargetState& s : log.All()) EXPECT_NE(s.link, ForwardLink::kConnected);
  // The subscriber listens on the plain port, where a report sent without TLS would turn up.
  EXPECT_TRUE(subscriber.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Certificates, Tls,
                         testing::Values(TlsRow{"TestCa", true, true, true},
                                         TlsRow{"SystemStoreDoesNotKnowTheTestCa", false, true, false},
                                         TlsRow{"PlainListener", true, false, false},
                                         TlsRow{"CertificateForAnotherName", true, true, false, "DNS:broker.example.org"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Refused, ATopicTheBrokerRefusesKeepsItsReportsWhileOtherTrackersGoOn) {
  TempWorkDir dir;
  BrokerSetup setup;
  // Anonymous clients may write only the other tracker's topic; the test's
  // subscriber reads everything.
  setup.acl = "topic write owntracks/alice/79160000001\ntopic read owntracks/#\n";
  MosquittoBroker broker(dir.path(), setup);
  ASSERT_TRUE(broker.Start()) << broker.Log();
  Subscriber subscriber(broker.port(), "test-sub", false);
  ASSERT_TRUE(subscriber.WaitSubscribed(seconds(10)));
  StateLog log;
  Outbox outbox({Target(broker.port())}, FastOptions());
  log.Watch(outbox);
  outbox.Start();
  // The refused tracker's reports alternate with the other's and come first, so a queue that
  // stopped at its head would deliver nothing.
  ASSERT_TRUE(outbox.Enqueue(TestReport(kTracker, 1, 1, 1)));
  ASSERT_TRUE(outbox.Enqueue(TestReport(kOther, 2, 2, 2)));
  ASSERT_TRUE(outbox.Enqueue(TestReport(kTracker, 3, 3, 3)));
  ASSERT_TRUE(outbox.Enqueue(TestReport(kOther, 4, 4, 4)));
  ASSERT_TRUE(log.WaitFor(
      "home", [](const ForwardTargetState& s) { return s.delivered == 2 && !s.lastError.empty(); }, seconds(20)));
  ASSERT_TRUE(subscriber.WaitFor(2, seconds(10)));
  const std::string error = FromCp1251(log.Last("home")->lastError).toStdString();
  EXPECT_NE(error.find("owntracks/alice/79161234567"), std::string::npos) << error;
  EXPECT_EQ(outbox.States()[0].waiting, 2) << "the refused reports stay queued";
  for (const Received& m : subscriber.Messages()) EXPECT_EQ(m.topic, "owntracks/alice/79160000001");
}

// The broker goes away for outage (the figure the benchmark shows for 30 s)
// while reports keep coming, and comes back.
void BrokerOutage(milliseconds outage, int during) {
  TempWorkDir dir;
  BrokerSetup setup;
  // Both options serve the checks at the end: the broker has to keep what it held across the stop,
  // and its packet log is what PublishesFrom counts.
  setup.persistent = true;
  setup.logPackets = true;
  MosquittoBroker broker(dir.path(), setup);
  ASSERT_TRUE(broker.Start()) << broker.Log();
  Subscriber subscriber(broker.port(), "test-sub", true);
  ASSERT_TRUE(subscriber.WaitSubscribed(seconds(10)));
  StateLog log;
  Outbox outbox({Target(broker.port())}, FastOptions());
  log.Watch(outbox);
  outbox.Start();
  // Waits for a working link, so that the stop breaks an open connection and not the first attempt
  // to connect.
  ASSERT_TRUE(log.WaitFor("home", [](const ForwardTargetState& s) { return s.link == ForwardLink::kConnected; },
                          seconds(20)));

  std::vector<std::string> ids;
  auto enqueue = [&](int i, const char* tracker) {
    // Each i gives its own latitude and time and therefore its own id. The time grows by one
    // second per report, so the order of sending can be read back from "tst".
    const ForwardReport r = TestReport(tracker, 50 + i * 0.001, 30, 1797419109 + i);
    ids.push_back(r.id);
    ASSERT_TRUE(outbox.Enqueue(r));
  };
  // Some go out just before the stop: those not yet acknowledged are in flight.
  for (int i = 0; i < 5; ++i) enqueue(i, i % 2 ? kOther : kTracker);
  // Read before the stop and with no Enqueue in between, so the number can just shrink until the
  // broker is gone. That makes it an upper limit for what may have to be repeated.
  const int64_t inFlightAtTheStop = outbox.States()[0].waiting;
  broker.Stop();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < during; ++i) {
    // Each moment is reckoned from start, so delays don't add up. With 2000 ms and 20 reports they
    // are 100 ms apart, the last at 1900 ms; multiplying before dividing avoids a rounding error
    // that grows with i.
    std::this_thread::sleep_until(start + outage * i / during);
    enqueue(5 + i, i % 2 ? kOther : kTracker);
  }
  std::this_thread::sleep_until(start + outage);
  EXPECT_EQ(outbox.States()[0].link, ForwardLink::kDown);
  ASSERT_TRUE(broker.Start()) << broker.Log();

  ASSERT_TRUE(log.WaitFor("home", [](const ForwardTargetState& s) { return s.waiting == 0; }, seconds(60)))
      << broker.Log();
  const std::set<std::string> sent(ids.begin(), ids.end());
  // Reduces the messages to their ids, so that copies of a report count once.
  auto distinctReceived = [&] {
    std::set<std::string> seen;
    for (const Received& m : subscriber.Messages()) seen.insert(IdOf(m));
    return seen;
  };
  // Copies count as messages: wait for every report, not for a number.
  WaitUntil([&] { return distinctReceived() == sent; }, seconds(20));
  std::vector<std::string> got;
  std::map<std::string, std::vector<int64_t>> timesByTopic;
  for (const Received& m : subscriber.Messages()) {
    got.push_back(IdOf(m));
    timesByTopic[m.topic].push_back(Json(m.payload).value("tst").toInteger());
  }
  const std::set<std::string> distinct(got.begin(), got.end());
  EXPECT_EQ(distinct, sent) << "none lost";
  // What the broker got from Plover; the subscriber may see more copies,
  // which the broker itself sends again to a session that did not
  // acknowledge them before the stop.
  const int publishes = broker.PublishesFrom("plover");
  EXPECT_GE(publishes, static_cast<int>(ids.size()));
  // QoS 1 allows a repeat when the acknowledgement was lost. With 25 reports and 3 waiting at the
  // stop, up to 28 publishes are accepted; more would mean that reports already acknowledged were
  // sent again.
  EXPECT_LE(publishes - static_cast<int64_t>(ids.size()), inFlightAtTheStop)
      << "repeats only of what was in flight at the stop";
  // Order is promised within a tracker and not between trackers, so each topic is judged by
  // itself.
  for (const auto& [topic, times] : timesByTopic) {
    std::vector<int64_t> firsts;
    for (int64_t t : times) {
      // Keeps the first arrival of each time, since a late copy is no fault of order: 1, 3, 1, 5
      // becomes 1, 3, 5, which is sorted.
      if (std::find(firsts.begin(), firsts.end(), t) == firsts.end()) firsts.push_back(t);
    }
    EXPECT_TRUE(std::is_sorted(firsts.begin(), firsts.end())) << topic << ": each tracker's reports in order";
  }
}

// Five reports before the stop and 20 during the two seconds of outage, 25 in all, shared between
// the two trackers.
TEST(Outage, ABrokerStoppedWhileTwentyReportsArriveLosesNone) { BrokerOutage(milliseconds(2000), 20); }

}  // namespace
