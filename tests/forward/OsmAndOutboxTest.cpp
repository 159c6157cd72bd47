// The outbox forwarding to an OsmAnd server: a recording server on
// 127.0.0.1 that answers as a tracking server does (200 for a device it
// knows, 400 for a missing or unknown id), made to fail, to stall and to
// outlive a killed Plover.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <deque>
#include <set>

#include "ForwardTestSupport.h"
#include "MosquittoBroker.h"
#include "common/Cp1251.h"
#include "forward/Outbox.h"
#include "forward/OutboxStore.h"
#include "map/RecordingServer.h"
#include "phone/ShownReport.h"
#include "phone/TrackerMessage.h"
#include "support/TempWorkDir.h"

// POSIX leaves it to the program to declare environ; KilledChild hands it to posix_spawn, so the
// child gets this process's environment.
extern char** environ;

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr char kTracker[] = "+79161234567";
// The zone counts quarter hours, as GSM time stamps do: +12 is three hours, so 14:05:09 here is
// 11:05:09 UTC.
constexpr char kStamp[] = "26/12/16,14:05:09+12";  // 1797419109
// Stands in as the report's time when the message has no stamp, as the row "layout 3" below
// expects.
constexpr int64_t kReceived = 1800000000;

// A recording server that answers like a tracking server's OsmAnd port; the
// first answers can be scripted to fail.
class TraccarLike {
 public:
  TraccarLike() {
    // The handler keeps a pointer to this object, so a TraccarLike must stay where it was built.
    // Registering in the body means that every member exists before a request can come in.
    server_.Respond("/", [this](const RecordedRequest& request) { return Answer(request); });
  }
  RecordingServer& server() { return server_; }
  // Only these ids are known from now on; none set: every id.
  void Know(std::set<std::string> devices) {
    std::lock_guard lock(mutex_);
    devices_ = std::move(devices);
  }
  // The next answers, before the server answers as usual again.
  void Then(std::vector<ScriptedReply> replies) {
    std::lock_guard lock(mutex_);
    // Replies are appended, so a second call adds to those still unused instead of replacing them.
    for (ScriptedReply& r : replies) next_.push_back(std::move(r));
  }
  void Delay(milliseconds each) {
    std::lock_guard lock(mutex_);
    delay_ = each;
  }
  // The answer each request got, in order: (request target, status).
  std::vector<std::pair<std::string, int>> Answers() const {
    std::lock_guard lock(mutex_);
    return answers_;
  }

 private:
  // Choosing the reply and noting it happen under one lock, so answers_ lists the requests in the
  // order in which they used up the scripted replies.
  ScriptedReply Answer(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    ScriptedReply reply;
    reply.contentType = "text/plain";
    reply.delay = delay_;
    if (!next_.empty()) {
      // A scripted reply replaces the whole default, the delay set by Delay included, and is used
      // up whatever id the request carries.
      reply = next_.front();
      next_.pop_front();
    } else {
      const std::string id = QueryValue(request.target, "id");
      // An empty devices_ lets every id through except an empty one: a request without an id gets
      // 400 even when Know was never called.
      const bool known = !id.empty() && (devices_.empty() || devices_.count(id));
      reply.status = known ? 200 : 400;
    }
    // Noted before the reply goes out, so a status listed here need not have reached the client: a
    // delayed 200 counts as 200 even if the client had given up by then.
    answers_.emplace_back(request.target, reply.status);
    return reply;
  }

  mutable std::mutex mutex_;
  std::set<std::string> devices_;
  std::deque<ScriptedReply> next_;
  milliseconds delay_{0};
  std::vector<std::pair<std::string, int>> answers_;
  // Last, so that its threads, which call Answer, end first.
  RecordingServer server_;
};

ForwardTargetConfig Target(const std::string& base, const std::string& name = "traccar") {
  ForwardTargetConfig target;
  target.name = name;
  target.kind = ForwardKind::kOsmAnd;
  // The slash matters: the recording servers here register their handlers and scripts for the path
  // "/".
  target.url = base + "/";
  return target;
}

// Waits in milliseconds let a test go through several failed tries and still end well inside the
// 20 seconds that Drained allows.
OutboxOptions FastOptions() {
  OutboxOptions options;
  options.backoff = {milliseconds(20), milliseconds(200), 0.25};
  options.requestTimeout = milliseconds(2000);
  options.stateInterval = milliseconds(20);
  return options;
}

bool Drained(const StateLog& log, int64_t delivered, const std::string& name = "traccar") {
  // An empty queue alone proves nothing, since it is also empty before the first report is queued;
  // the count of delivered reports rules that out.
  return log.WaitFor(
      name, [&](const ForwardTargetState& s) { return s.waiting == 0 && s.delivered >= delivered; }, seconds(20));
}

// Keeps the order of the requests and any repeats, so a caller can compare it with the queued ids
// or, through a set, count the distinct ones.
std::vector<std::string> Ids(const std::vector<RecordedRequest>& requests) {
  std::vector<std::string> ids;
  for (const RecordedRequest& r : requests) ids.push_back(QueryValue(r.target, "reportId"));
  return ids;
}

// A message as the polling pass turns it into what it shows, then into the
// report the phone service forwards.
ForwardReport Forwarded(const std::string& body, const std::string& stamp) {
  // A body without a line break gives npos here, and substr then takes all of it.
  const std::string firstLine = body.substr(0, body.find_first_of("\r\n"));
  const TrackerPosition position = ReadTrackerPosition(firstLine, body, true);
  EXPECT_TRUE(position.ok) << body;
  ShownReport shown = ShowingOf(position, firstLine);
  shown.smsTimeStamp = stamp;
  const std::optional<ForwardReport> report = ForwardReportOf(kTracker, shown, kReceived);
  EXPECT_TRUE(report.has_value()) << body;
  // EXPECT does not leave the function, so a report that could not be made becomes an empty one
  // instead of a read of an empty optional.
  return report.value_or(ForwardReport{});
}

struct FormRow {
  const char* name;
  const char* body;
  const char* stamp;
  // A multimap, so a parameter sent twice makes the comparison fail instead of being merged away.
  std::multimap<std::string, std::string> query;  // without reportId
};

TEST(OsmAndForwarding, SendsEachReportFormWithItsExactQuery) {
  // Degrees, minutes and seconds become decimal degrees: 55 + 45/60 + 12.34/3600 = 55.753428,
  // negative for south and west. Speed goes out in knots: 12.5 / 1.852 = 6.75 and 38 / 1.852 =
  // 20.52. Without a unit the speed is left out of the query and stays only in the note. A date
  // inside the body also goes only to the note; the timestamp comes from the stamp.
  const std::vector<FormRow> rows = {
      {"layout 1", "TR101 55.753428,37.612686 GSM", kStamp,
       {{"id", kTracker}, {"lat", "55.753428"}, {"lon", "37.612686"}, {"timestamp", "1797419109"},
        {"valid", "true"}}},
      {"layout 2", "Latitude = 55 45 12.34 N Longitude = 037 36 45.67 E Speed = 012.5 km/h", kStamp,
       {{"id", kTracker}, {"lat", "55.753428"}, {"lon", "37.612686"}, {"timestamp", "1797419109"},
        {"speed", "6.75"}, {"valid", "true"}, {"note", "012.5 km/h"}}},
      {"layout 3, south and west, no stamp", "Device Over !/33 53 59.98S,000 07 39.93W,012.0 km/h", "",
       {{"id", kTracker}, {"lat", "-33.899994"}, {"lon", "-0.127758"}, {"timestamp", "1800000000"},
        {"speed", "6.48"}, {"valid", "true"}, {"note", "012.0 km/h"}}},
      {"maps link without a fix",
       "http://maps.google.com/maps?q=N40.93956%2cW008.53900 ID:123 ACC:OFF GPS:V Speed:38.00KM/H 19-12-30 03:20:08",
       kStamp,
       {{"id", kTracker}, {"lat", "40.939560"}, {"lon", "-8.539000"}, {"timestamp", "1797419109"},
        {"speed", "20.52"}, {"valid", "false"}, {"note", "38.00KM/H 19-12-30 03:20:08, нет GPS-фикса"}}},
      {"letter labels, speed without a unit",
       "Lat:N22.571285,Lon:E113.877115,Course:42.20,Speed:0.0740,DateTime:10-11-23 22:28", kStamp,
       {{"id", kTracker}, {"lat", "22.571285"}, {"lon", "113.877115"}, {"timestamp", "1797419109"},
        {"valid", "true"}, {"note", "0.0740 10-11-23 22:28"}}},
  };
  // Declared first and so destroyed last: the outbox keeps outbox.db in this folder and must be
  // gone before the folder is. The server outlives the outbox in the same way.
  TempWorkDir dir;
  TraccarLike traccar;
  RecordingServer& server = traccar.server();
  StateLog log;
  Outbox outbox({Target(server.base())}, FastOptions());
  // Watching begins before Start, so that the log also holds the first state the outbox tells.
  log.Watch(outbox);
  outbox.Start();
  ASSERT_EQ(outbox.OpenError(), "");
  std::vector<std::string> ids;
  for (const FormRow& row : rows) {
    const ForwardReport report = Forwarded(row.body, row.stamp);
    ids.push_back(report.id);
    ASSERT_TRUE(outbox.Enqueue(report));
  }
  // A report counts as delivered only once it is acknowledged, so after this wait the server has
  // recorded every request the checks below read.
  ASSERT_TRUE(Drained(log, static_cast<int64_t>(rows.size())));
  const std::vector<RecordedRequest> requests = server.Requests();
  // Fatal on a mismatch, because the loop below indexes requests by row.
  ASSERT_EQ(requests.size(), rows.size());
  EXPECT_EQ(Ids(requests), ids) << "in the order they came, each once";
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(requests[i].method, "GET");
    // rfind from position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(requests[i].Header("user-agent").rfind("Plover/", 0), 0u);
    auto query = QueryOf(requests[i].target);
    // The id is not written out in the rows; the comparison with ids above has already checked it.
    query.erase("reportId");
    EXPECT_EQ(query, rows[i].query) << rows[i].name << ": " << requests[i].target;
  }
}

TEST(OsmAndForwarding, AnUnknownDeviceWaitsInOrderWhileOthersGoOn) {
  const std::string known = "+79160000001";
  const std::string unknown = "+79169999999";
  TempWorkDir dir;
  TraccarLike traccar;
  RecordingServer& server = traccar.server();
  traccar.Know({known});
  StateLog log;
  Outbox outbox({Target(server.base())}, FastOptions());
  log.Watch(outbox);
  outbox.Start();
  // The last argument is the report's time and serves as its label below: the unknown tracker has
  // 10 and 12, the known one 11 and 13.
  const std::vector<ForwardReport> reports = {TestReport(unknown, 1, 1, 10), TestReport(known, 2, 2, 11),
                                              TestReport(unknown, 3, 3, 12), TestReport(known, 4, 4, 13)};
  for (const ForwardReport& r : reports) ASSERT_TRUE(outbox.Enqueue(r));

  // Waits for the one lasting state before Know changes: 11 and 13 delivered, 10 and 12 held back,
  // the refusal told.
  ASSERT_TRUE(log.WaitFor(
      "traccar",
      [](const ForwardTargetState& s) { return s.delivered == 2 && s.waiting == 2 && !s.lastError.empty(); },
      seconds(20)));
  // lastError is in code page 1251, so it is converted before it is searched for UTF-8 text.
  const std::string error = FromCp1251(log.Last("traccar")->lastError).toStdString();
  EXPECT_NE(error.find("400"), std::string::npos) << error;
  EXPECT_NE(error.find(unknown), std::string::npos) << error;
  EXPECT_EQ(log.Last("traccar")->link, ForwardLink::kConnected) << "the server answers; it refuses one device";

  // Nothing wakes the outbox here; its own retry has to find out that the device is now known.
  traccar.Know({known, unknown});
  ASSERT_TRUE(Drained(log, 4));
  EXPECT_EQ(log.Last("traccar")->lastError, "");

  // The unknown tracker's second report never went ahead of its first.
  std::vector<std::pair<int64_t, int>> unknownAnswers;
  for (const auto& [target, status] : traccar.Answers()) {
    if (QueryValue(target, "id") == unknown) unknownAnswers.emplace_back(std::stoll(QueryValue(target, "timestamp")), status);
  }
  // The least there can be is one refusal of 10, then 10 accepted, then 12 accepted.
  ASSERT_GE(unknownAnswers.size(), 3u);
  // All but the last two answers must be refusals of the first report. With 10/400, 10/400,
  // 10/200, 12/200 the loop checks the first two. Writing i + 2 on the left keeps the unsigned
  // size from wrapping below zero.
  for (size_t i = 0; i + 2 < unknownAnswers.size(); ++i) {
    EXPECT_EQ(unknownAnswers[i], (std::pair<int64_t, int>{10, 400}));
  }
  EXPECT_EQ(unknownAnswers[unknownAnswers.size() - 2], (std::pair<int64_t, int>{10, 200}));
  EXPECT_EQ(unknownAnswers.back(), (std::pair<int64_t, int>{12, 200}));
}

struct TroubleRow {
  const char* name;
  std::vector<ScriptedReply> failures;
  const char* said;  // in the error while it fails
};

ScriptedReply Status(int status, const std::string& body = "") {
  ScriptedReply r;
  r.status = status;
  r.body = body;
  r.contentType = "text/plain";
  return r;
}

ScriptedReply Late() {
  // Answers lists this try as 200 although the client has stopped waiting, which is why the test
  // below counts the tries and does not compare their statuses.
  ScriptedReply r = Status(200);
  r.delay = milliseconds(1500);  // beyond the time-out below
  return r;
}

// The body has ten bytes, of which three are sent before the connection closes. The status line
// already said 200, so this shows that a 200 with a broken body does not count as an
// acknowledgement.
ScriptedReply CutShort() {
  ScriptedReply r = Status(200, "0123456789");
  r.ending = ScriptedReply::Ending::kCloseEarly;
  r.sentBytes = 3;
  return r;
}

class ServerTrouble : public testing::TestWithParam<TroubleRow> {};

TEST_P(ServerTrouble, IsRetriedUntilTheReportIsAcknowledged) {
  TempWorkDir dir;
  TraccarLike traccar;
  RecordingServer& server = traccar.server();
  // Scripted before the outbox starts, so the failures meet its first tries.
  traccar.Then(GetParam().failures);
  StateLog log;
  OutboxOptions options = FastOptions();
  // Shorter than the 1500 ms of Late, so those tries run out of time. The error is expected to
  // speak of 1 s, not of 0, for these 300 ms.
  options.requestTimeout = milliseconds(300);
  Outbox outbox({Target(server.base())}, options);
  log.Watch(outbox);
  std::mutex journalMutex;
  std::vector<std::string> journal;
  // A direct connection runs the lambda at once in whichever thread emits the line, so the test
  // needs no event loop, but the journal needs its mutex.
  QObject::connect(
      &outbox, &Outbox::JournalLine, &outbox,
      [&](const QString& line) {
        std::lock_guard lock(journalMutex);
        journal.push_back(line.toStdString());
      },
      Qt::DirectConnection);
  outbox.Start();
  const ForwardReport report = TestReport(kTracker, 55.75, 37.61, 100);
  ASSERT_TRUE(outbox.Enqueue(report));
  ASSERT_TRUE(Drained(log, 1));

  const auto answers = traccar.Answers();
  // Two scripted failures, for example, must give exactly three requests: no failure is skipped
  // and nothing is sent again after the acknowledgement.
  ASSERT_EQ(answers.size(), GetParam().failures.size() + 1) << "one try a failure, then the one that worked";
  // A retry keeps the report's id, by which the server can tell a repeat from a new report.
  for (const auto& [target, status] : answers) EXPECT_EQ(QueryValue(target, "reportId"), report.id);
  bool said = false;
  // The error is cleared by the time the queue is empty, so it is looked for in every state logged
  // on the way.
  for (const ForwardTargetState& s : log.All()) {
    said = said || FromCp1251(s.lastError).toStdString().find(GetParam().said) != std::string::npos;
  }
  EXPECT_TRUE(said) << "the error named the trouble while it lasted";
  EXPECT_EQ(log.Last("traccar")->lastError, "");
  // -1 stands for no retry being due.
  EXPECT_EQ(log.Last("traccar")->retryInMs, -1);

  std::lock_guard lock(journalMutex);
  // The least is one line for the trouble and one for the recovery. A 503 followed by a 500 are
  // two different troubles and may give three lines.
  ASSERT_GE(journal.size(), 2u);
  EXPECT_LE(journal.size(), GetParam().failures.size() + 1) << "a trouble that repeats is told once";
  EXPECT_NE(journal.front().find(GetParam().said), std::string::npos) << journal.front();
  EXPECT_EQ(journal.front().rfind("traccar (OsmAnd, 127.0.0.1:", 0), 0u) << journal.front();
  EXPECT_NE(journal.back().find("снова работает"), std::string::npos) << journal.back();
}

// The expected 503 text has one space where the body has a line break: the server's words are put
// on a single line. The names are plain letters because they become part of the test names, where
// GoogleTest allows no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Troubles, ServerTrouble,
    testing::Values(TroubleRow{"ServerErrors", {Status(503, "<html>down for\r\nmaintenance</html>"), Status(500)},
                               "сервер ответил 503: «<html>down for maintenance</html>»"},
                    TroubleRow{"TooManyRequests", {Status(429)}, "429"},
                    TroubleRow{"TimeOuts", {Late(), Late()}, "не ответил за 1 с"},
                    TroubleRow{"AnswerCutShort", {CutShort()}, "оборвал"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OsmAndForwarding, ANeverAnsweringServerHoldsUpNeitherEnqueueNorStop) {
  TempWorkDir dir;
  RecordingServer server;
  ScriptedReply never = Status(200);
  // Both this hour and the ten-minute time-out below are far longer than the test, so neither can
  // end the request; only stopping the outbox can.
  never.delay = std::chrono::hours(1);
  server.Script("/", never);
  {
    OutboxOptions options = FastOptions();
    options.requestTimeout = milliseconds(600'000);
    Outbox outbox({Target(server.base())}, options);
    outbox.Start();
    ASSERT_TRUE(outbox.Enqueue(TestReport(kTracker, 1, 1, 1)));
    // Makes sure the first report is in flight, so that the other 19 are queued while the sender
    // is busy.
    ASSERT_TRUE(server.WaitForRequests(1, seconds(10)));
    for (int i = 2; i <= 20; ++i) ASSERT_TRUE(outbox.Enqueue(TestReport(kTracker, i, i, i)));
    std::string why;
    // A second connection to the file the outbox still has open, so the count comes from the
    // database and not from the outbox's own figures.
    auto store = OutboxStore::Open("outbox.db", OutboxStore::Durability::kNormal, why);
    ASSERT_TRUE(store) << why;
    // The report in flight is among the 20: its row goes only when the server has acknowledged it.
    EXPECT_EQ(store->Count("traccar"), 20) << "every report is on the disk";
    EXPECT_EQ(server.Requests().size(), 1u) << "while the first request is still unanswered";
    EXPECT_TRUE(outbox.States()[0].sending);
  }  // the destructor breaks the request off; the test ending at all shows it
  std::string why;
  auto store = OutboxStore::Open("outbox.db", OutboxStore::Durability::kNormal, why);
  ASSERT_TRUE(store) << why;
  EXPECT_EQ(store->Count("traccar"), 20) << "what was not acknowledged stays for the next start";
}

TEST(OsmAndForwarding, SeveralTargetsEachGetEveryReport) {
  TempWorkDir dir;
  TraccarLike traccar;
  RecordingServer& up = traccar.server();
  RecordingServer down;
  // Every request to this server fails, so the second target keeps all three reports for the whole
  // test.
  down.Script("/", Status(503));
  StateLog log;
  Outbox outbox({Target(up.base(), "first"), Target(down.base(), "second")}, FastOptions());
  log.Watch(outbox);
  outbox.Start();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(outbox.Enqueue(TestReport(kTracker, i, i, i)));
  // Checked first and by name: the first target has to finish while the second is still failing.
  ASSERT_TRUE(Drained(log, 3, "first")) << "a target that fails holds up only itself";
  ASSERT_TRUE(log.WaitFor(
      "second", [](const ForwardTargetState& s) { return s.waiting == 3 && !s.lastError.empty(); }, seconds(10)));
  // The states come in the order in which the targets were given.
  const auto states = outbox.States();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0].name, "first");
  EXPECT_EQ(states[1].name, "second");
  EXPECT_EQ(states[1].address, "127.0.0.1:" + std::to_string(down.port()));
}

TEST(OsmAndForwarding, ReportsQueuedBeforeTheStartAreCountedOnceAndSent) {
  TempWorkDir dir;
  TraccarLike traccar;
  RecordingServer& server = traccar.server();
  StateLog log;
  Outbox outbox({Target(server.base())}, FastOptions());
  log.Watch(outbox);
  // These calls already write rows to the file. Start then finds the same rows there and must not
  // add them to the count again.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(outbox.Enqueue(TestReport(kTracker, i, i, i)));
  EXPECT_TRUE(server.Requests().empty()) << "nothing goes out before the start";
  outbox.Start();
  // The very first state told already has the full count: 3, not 0 and not 6.
  EXPECT_EQ(log.All().at(0).waiting, 3);
  ASSERT_TRUE(Drained(log, 3));
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST(OsmAndForwarding, WithoutTargetsNothingIsWritten) {
  TempWorkDir dir;
  Outbox outbox({}, FastOptions());
  outbox.Start();
  EXPECT_FALSE(outbox.HasTargets());
  // With no target to send to, Enqueue has nothing to store and reports success, so a caller needs
  // no special case.
  EXPECT_TRUE(outbox.Enqueue(TestReport(kTracker, 1, 1, 1)));
  EXPECT_TRUE(outbox.States().empty());
  EXPECT_FALSE(dir.exists("outbox.db"));
}

TEST(OsmAndForwarding, AnOutboxThatCannotBeOpenedRefusesReportsWithAReason) {
  TempWorkDir dir;
  // A file of this content has no SQLite header, so it cannot be opened as a database.
  dir.write("outbox.db", std::string(4096, 'x'));
  Outbox outbox({Target("http://127.0.0.1:9")}, FastOptions());
  outbox.Start();
  EXPECT_NE(outbox.OpenError(), "");
  std::string why;
  EXPECT_FALSE(outbox.Enqueue(TestReport(kTracker, 1, 1, 1), &why));
  // Enqueue hands on the reason found when opening instead of one of its own.
  EXPECT_EQ(why, outbox.OpenError());
}

// A child process that queues reports and is then killed with SIGKILL.
class KilledChild {
 public:
  KilledChild(const std::string& folder, const std::string& url, int count) {
    // The child's standard output becomes the write end of this pipe; Line reads from the other
    // end.
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string countText = std::to_string(count);
    // posix_spawn takes pointers to non-const characters but does not change them. The strings
    // need to live only until it returns.
    char* argv[] = {const_cast<char*>(PLOVER_OUTBOX_CHILD), const_cast<char*>(folder.c_str()),
                    const_cast<char*>(url.c_str()), const_cast<char*>(countText.c_str()), nullptr};
    // posix_spawn returns the error number itself, so 0 is success and errno is not looked at.
    EXPECT_EQ(posix_spawn(&pid_, PLOVER_OUTBOX_CHILD, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go: while it is open, Line would wait for ever on
    // a child that died without printing, since the pipe would never end.
    close(out[1]);
    out_ = fdopen(out[0], "r");
  }
  ~KilledChild() {
    // Also runs when a failed ASSERT leaves the test early, so no child is left waiting. After an
    // earlier Kill it does nothing.
    Kill();
    if (out_) fclose(out_);
  }
  // The child's line once it has queued everything.
  std::string Line() {
    char line[128] = {};
    // Blocks until the child prints a line or ends; an end without a line gives "". fgets keeps
    // the line break, hence the "\n" in the comparisons below.
    return out_ && fgets(line, sizeof line, out_) ? line : "";
  }
  void Kill() {
    // Also guards against kill with pid 0, which would signal this process's whole group, the test
    // included.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    // Once this returns the child is gone and its file locks with it, so the test can open the
    // same outbox.db.
    waitpid(pid_, &status, 0);
    // Fails if the child had already ended by itself, for example on an error while queuing.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  FILE* out_ = nullptr;
};

TEST(OsmAndForwarding, FiftyReportsQueuedWhenPloverIsKilledAreEachDeliveredOnceAfterTheStart) {
  TempWorkDir dir;
  {
    // Nothing listens where the killed process sends: everything stays queued.
    KilledChild child(dir.path(), "http://127.0.0.1:" + std::to_string(FreeLocalPort()) + "/", 50);
    // The child prints only after its last Enqueue has returned, so all 50 reports are stored
    // before the kill.
    ASSERT_EQ(child.Line(), "queued 50\n");
    child.Kill();
  }
  TraccarLike traccar;
  RecordingServer& server = traccar.server();
  StateLog log;
  Outbox outbox({Target(server.base())}, FastOptions());
  log.Watch(outbox);
  outbox.Start();
  // Start has counted the rows the killed process left before it returns.
  EXPECT_EQ(outbox.States()[0].waiting, 50);
  ASSERT_TRUE(Drained(log, 50));
  const std::vector<RecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 50u);
  for (size_t i = 0; i < requests.size(); ++i) {
    // The child gave its i-th report the time 1797419109 + i, so request 0 must carry 1797419109
    // and request 49 carry 1797419158.
    EXPECT_EQ(QueryValue(requests[i].target, "timestamp"), std::to_string(1797419109 + i)) << "in queue order";
  }
  const std::vector<std::string> ids = Ids(requests);
  // 50 requests with 50 distinct ids: none is missing and none was sent twice.
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 50u);
}

TEST(OsmAndForwarding, AKillWhileSendingLosesNothingAndRepeatsAtMostTheReportInFlight) {
  TempWorkDir dir;
  TraccarLike traccar;
  RecordingServer& server = traccar.server();
  // Sent one after another, 50 reports now take at least a second, which leaves time to kill the
  // child after the tenth request.
  traccar.Delay(milliseconds(20));
  {
    KilledChild child(dir.path(), server.base() + "/", 50);
    ASSERT_EQ(child.Line(), "queued 50\n");
    ASSERT_TRUE(server.WaitForRequests(10, seconds(20)));
    child.Kill();
  }
  const size_t beforeTheStart = server.Requests().size();
  ASSERT_LT(beforeTheStart, 50u) << "the kill came while reports were still queued";
  traccar.Delay(milliseconds(0));
  StateLog log;
  Outbox outbox({Target(server.base())}, FastOptions());
  log.Watch(outbox);
  outbox.Start();
  // Drained cannot be used: how many reports this outbox has left to deliver depends on when the
  // kill came.
  ASSERT_TRUE(log.WaitFor("traccar", [](const ForwardTargetState& s) { return s.waiting == 0; }, seconds(20)));
  const std::vector<std::string> ids = Ids(server.Requests());
  const std::set<std::string> distinct(ids.begin(), ids.end());
  EXPECT_EQ(distinct.size(), 50u) << "none lost";
  // If the kill falls after the server got a report but before its row was removed, the next start
  // sends that one again with the same id: 50 + 1.
  EXPECT_LE(ids.size(), 51u) << "one repeat at most: the request the kill cut off";
}

}  // namespace
