// plover-bench-forward [--rounds N] [--backlog N] [--outage-seconds S]
//
// Against Debian's mosquitto and an HTTP server on 127.0.0.1, all started
// here, in one run:
//  - forwarding latency: a report enqueued until the broker delivers it to a
//    subscriber (one in this process, and mosquitto_sub), and until the OsmAnd
//    server has the request; beside them what the broker and libcurl take
//    alone (libmosquitto publish to the same subscriber, mosquitto_pub to
//    mosquitto_sub, a libcurl request to the same server), and what Enqueue
//    takes by itself;
//  - how fast the outbox drains a backlog (10,000 reports) to each, beside
//    libmosquitto and libcurl sending as many by themselves;
//  - a broker stopped for 30 s while 20 reports arrive: how many are lost,
//    repeated and how soon all are there after the restart.
// Medians of several rounds, the slowest beside them, and the machine's load
// before and after.
#include <curl/curl.h>
#include <fcntl.h>
#include <httplib.h>
#include <mosquitto.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "MosquittoBroker.h"
#include "forward/Outbox.h"
#include "forward/OutboxStore.h"
#include "LoadAverage.h"

// Measures message forwarding and prints the figures, with main running the parts one after
// another in a temporary folder that it makes current, so that the relative paths used below land
// there. Small helpers note each arrival or acknowledgement under a mutex and wake the measuring
// thread, which waits with a time limit; Check ends the process at the first failure or timeout.
// Latencies and the drain rounds share one broker and one HTTP server, so their counters are
// running totals and a step waits for the next number. Outage starts a broker of its own after
// those two are gone.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Returns only if ok holds, so code after a call may rely on what was checked. A figure is
// therefore never printed from a round that failed.
void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "plover-bench-forward: %s\n", what);
  std::exit(1);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figure {
  double median = 0, slowest = 0;
};

// Takes a copy because it sorts. values must not be empty; main keeps rounds at 1 or more for
// that. With 21 values the median is index 10; with an even number it is the upper of the middle
// two, so index 2 of 4.
Figure Of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.back()};
}

// A median of 1.5 and a slowest of 3.25 give "    1.50 ms (3.25)"; the fixed width keeps the
// printed columns aligned.
std::string Text(const Figure& f, const char* unit = "ms") {
  char text[64];
  std::snprintf(text, sizeof text, "%8.2f %s (%.2f)", f.median, unit, f.slowest);
  return text;
}

// posix_spawn, unlike posix_spawnp, does not search PATH, so the usual folders are tried here and
// the first executable match wins. With no match the bare name goes back, which posix_spawn takes
// relative to the working folder.
std::string Program(const char* name) {
  for (const char* folder : {"/usr/bin/", "/usr/sbin/", "/usr/local/bin/"}) {
    const std::string path = std::string(folder) + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return name;
}

ForwardReport Report(int i, const char* tracker = "+79161234567") {
  // The latitude repeats every 1000 reports while the time does not: i = 1234 gives latitude
  // 55.75234 and time 1797419109 + 1234.
  return MakeForwardReport(tracker, 55.75 + (i % 1000) * 0.00001, 37.61, "012.5 km/h", true, "", 1797419109 + i);
}

// Waits for an outbox's state to satisfy a condition.
class StateWatch {
 public:
  void Watch(Outbox& outbox) {
    // The direct connection runs the lambda at once in whichever thread emits the signal, so no Qt
    // event loop is needed here. That is also why last_ is guarded by the mutex. Callers connect
    // before Outbox::Start so that the first state changes are seen.
    QObject::connect(
        &outbox, &Outbox::StateChanged, &outbox,
        [this](const ForwardTargetState& s) {
          std::lock_guard lock(mutex_);
          last_ = s;
          changed_.notify_all();
        },
        Qt::DirectConnection);
  }
  bool WaitFor(const std::function<bool(const ForwardTargetState&)>& done, milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The condition is tested before any waiting, so a state that arrived before this call counts
    // too. Until the first signal, done sees a default ForwardTargetState.
    return changed_.wait_for(lock, limit, [&] { return done(last_); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  ForwardTargetState last_;
};

// An HTTP server that answers 200 and keeps the time each request came.
class CountingServer {
 public:
  CountingServer() {
    server_.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
      {
        std::lock_guard lock(mutex_);
        // Stamped before the reply is set, so a latency ends when the request has reached the
        // handler and leaves out the way back.
        times_.push_back(Clock::now());
        changed_.notify_all();
      }
      response.set_content("", "text/plain");
    });
    // Without this, small writes could be held back by Nagle's algorithm and show up as latency
    // that belongs to neither client.
    server_.set_tcp_nodelay(true);
    // The system picks a free port. Binding before the thread starts means port_ is final by the
    // time Base() can be called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(milliseconds(1));
  }
  ~CountingServer() {
    // listen_after_bind returns only once the server is stopped, so stopping must come before the
    // join.
    server_.stop();
    thread_.join();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  size_t Count() {
    std::lock_guard lock(mutex_);
    return times_.size();
  }
  // The time the count-th request (from 1) came.
  Clock::time_point WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    // times_ only grows, over all measurements that share this server. A caller therefore takes
    // Count() + 1 before it sends and waits for that number.
    Check(changed_.wait_for(lock, seconds(30), [&] { return times_.size() >= count; }), "no request came");
    return times_[count - 1];
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Clock::time_point> times_;
};

// mosquitto_sub on owntracks/#, its lines read as they come.
class SubProcess {
 public:
  explicit SubProcess(int port) {
    int out[2];
    Check(pipe(out) == 0, "no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the pipe's write end, and the read end, which only
    // this process uses, is closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string program = Program("mosquitto_sub");
    const std::string portText = std::to_string(port);
    const char* argv[] = {program.c_str(), "-h", "127.0.0.1", "-p", portText.c_str(), "-q", "1",
                          "-t", "owntracks/#", "-t", "bench/#", nullptr};
    Check(posix_spawn(&pid_, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) == 0,
          "mosquitto_sub does not start");
    posix_spawn_file_actions_destroy(&actions);
    // This process must give up its copy of the write end. While a copy is open, the read below
    // never reports the end of the pipe, and the join in the destructor would wait for good.
    close(out[1]);
    reader_ = std::thread([this, fd = out[0]] {
      std::string line;
      char c = 0;
      // Reading byte by byte lets a line be stamped as soon as its newline arrives. The loop ends
      // when read gives anything but one byte, as it does once the child has gone.
      while (read(fd, &c, 1) == 1) {
        if (c != '\n') {
          line += c;
          continue;
        }
        std::lock_guard lock(mutex_);
        lines_.push_back({Clock::now(), line});
        changed_.notify_all();
        line.clear();
      }
      close(fd);
    });
  }
  ~SubProcess() {
    // The order matters: the child's end closes the last write end of the pipe, that ends the read
    // loop, and only then can the join return.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    reader_.join();
  }
  // The time the first line holding text came, waiting for it.
  Clock::time_point WaitForLine(const std::string& text) {
    const std::optional<Clock::time_point> when = LineTime(text, seconds(10));
    Check(when.has_value(), "mosquitto_sub did not print the message");
    return *when;
  }
  // Searches every line kept so far, oldest first, and gives the time the reader thread stamped,
  // not the time of the search. A caller may therefore ask late without spoiling a figure. "cli-1"
  // is also part of "cli-10", but the earlier line is found first.
  std::optional<Clock::time_point> LineTime(const std::string& text, milliseconds limit) {
    std::unique_lock lock(mutex_);
    Clock::time_point when{};
    const bool found = changed_.wait_for(lock, limit, [&] {
      for (const auto& [time, line] : lines_) {
        if (line.find(text) != std::string::npos) {
          when = time;
          return true;
        }
      }
      return false;
    });
    if (!found) return std::nullopt;
    return when;
  }

 private:
  pid_t pid_ = 0;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<Clock::time_point, std::string>> lines_;
};

// Waits for the program to end and returns its exit code, or -1 if it did not start or was ended
// by a signal.
int RunPub(int port, const std::string& topic, const std::string& message) {
  const std::string program = Program("mosquitto_pub");
  const std::string portText = std::to_string(port);
  const char* argv[] = {program.c_str(), "-h", "127.0.0.1", "-p", portText.c_str(), "-q", "1",
                        "-t", topic.c_str(), "-m", message.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A libmosquitto publisher on the library's own thread: what the broker
// gives without the outbox.
class RawPublisher {
 public:
  explicit RawPublisher(int port) {
    mosq_ = mosquitto_new(nullptr, true, this);
    // For QoS 1 this callback comes when the broker's PUBACK has arrived, on the library's thread.
    // It is set before connecting so that no acknowledgement is missed.
    mosquitto_publish_callback_set(mosq_, [](mosquitto*, void* self, int) {
      auto* p = static_cast<RawPublisher*>(self);
      std::lock_guard lock(p->mutex_);
      ++p->acked_;
      p->changed_.notify_all();
    });
    Check(mosquitto_connect(mosq_, "127.0.0.1", port, 30) == MOSQ_ERR_SUCCESS, "the publisher does not connect");
    mosquitto_loop_start(mosq_);
  }
  ~RawPublisher() {
    // loop_stop without force waits for the library's thread to finish, and that thread finishes
    // only after a disconnect. The handle may be destroyed only when the thread is gone.
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, false);
    mosquitto_destroy(mosq_);
  }
  void Publish(const std::string& topic, const std::string& payload) {
    // Sent with QoS 1 and not retained. No message id is asked for, as acknowledgements are
    // counted, not matched to messages.
    mosquitto_publish(mosq_, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1, false);
  }
  // count is a total since this object was made, not a number of further acknowledgements.
  void WaitAcked(int count) {
    std::unique_lock lock(mutex_);
    Check(changed_.wait_for(lock, seconds(60), [&] { return acked_ >= count; }), "PUBACKs missing");
  }

 private:
  mosquitto* mosq_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  int acked_ = 0;
};

ForwardTargetConfig MqttTarget(int port) {
  ForwardTargetConfig t;
  t.name = "broker";
  t.kind = ForwardKind::kMqtt;
  t.host = "127.0.0.1";
  t.port = port;
  t.tls = false;
  t.topicUser = "bench";
  t.retain = false;
  return t;
}

ForwardTargetConfig OsmAndTarget(const std::string& base) {
  ForwardTargetConfig t;
  t.name = "server";
  t.kind = ForwardKind::kOsmAnd;
  t.url = base;
  return t;
}

// Clears what an earlier measurement left, so each outbox begins with an empty folder. The folder
// is relative, so main must have changed into its temporary folder first.
void Fresh(const char* folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
}

struct LatencyFigures {
  // plover is read beside floor (libmosquitto alone), ploverCli beside cli (mosquitto_pub to
  // mosquitto_sub) and osmand beside curl; enqueue stands by itself.
  Figure plover, ploverCli, floor, cli, osmand, curl, enqueue;
};

LatencyFigures Latencies(int port, CountingServer& http, int rounds) {
  LatencyFigures f;
  Subscriber subscriber(port, "bench-sub", false);
  Check(subscriber.WaitSubscribed(seconds(10)), "the subscriber did not subscribe");
  SubProcess cli(port);
  // mosquitto_sub prints nothing until it has subscribed: wait until it does.
  for (int i = 0;; ++i) {
    Check(i < 100, "mosquitto_sub does not subscribe");
    RunPub(port, "bench/ready", "ready");
    if (cli.LineTime("ready", milliseconds(100))) break;
  }
  std::vector<double> plover, ploverCli, floor, pubSub, osmand, curl, enqueue;
  // Read after the ready messages, so those the subscriber already holds are counted in. From here
  // each round raises the number by one and waits for exactly that message.
  size_t received = subscriber.Messages().size();

  {
    Fresh("latency");
    OutboxOptions options;
    options.path = "latency/outbox.db";
    Outbox outbox({MqttTarget(port)}, options);
    StateWatch watch;
    watch.Watch(outbox);
    outbox.Start();
    // The connection is awaited before the rounds, so setting it up is not part of the first
    // latency.
    Check(watch.WaitFor([](const ForwardTargetState& s) { return s.link == ForwardLink::kConnected; }, seconds(10)),
          "the outbox does not connect");
    for (int i = 0; i < rounds; ++i) {
      const ForwardReport r = Report(i);
      const auto start = Clock::now();
      Check(outbox.Enqueue(r), "enqueue failed");
      Check(subscriber.WaitFor(++received, seconds(10)), "the subscriber did not get the report");
      plover.push_back(Ms(Clock::now() - start));
      // Both latencies share one start. The line's own time stamp is used, so waiting for the
      // subscriber first does not lengthen this one.
      ploverCli.push_back(Ms(cli.WaitForLine(r.id) - start));
    }
  }
  {
    RawPublisher raw(port);
    for (int i = 0; i < rounds; ++i) {
      const auto start = Clock::now();
      raw.Publish("owntracks/floor/x", "floor " + std::to_string(i));
      Check(subscriber.WaitFor(++received, seconds(10)), "the subscriber did not get the message");
      floor.push_back(Ms(Clock::now() - start));
    }
  }
  for (int i = 0; i < rounds; ++i) {
    const std::string text = "cli-" + std::to_string(i);
    const auto start = Clock::now();
    // The figure includes starting mosquitto_pub and its connecting, but not its exit: RunPub
    // returns later, yet the line keeps the time it came.
    RunPub(port, "bench/rt", text);
    pubSub.push_back(Ms(cli.WaitForLine(text) - start));
  }
  {
    Fresh("latency-http");
    OutboxOptions options;
    options.path = "latency-http/outbox.db";
    Outbox outbox({OsmAndTarget(http.Base())}, options);
    outbox.Start();
    for (int i = 0; i < rounds; ++i) {
      // Must be read before Enqueue, as the request may arrive before Enqueue has returned.
      const size_t next = http.Count() + 1;
      const auto start = Clock::now();
      Check(outbox.Enqueue(Report(i)), "enqueue failed");
      osmand.push_back(Ms(http.WaitFor(next) - start));
    }
  }
  {
    CURL* handle = curl_easy_init();
    const std::string url = http.Base() + "?id=1";
    for (int i = 0; i < rounds; ++i) {
      // A reset clears the options but keeps live connections, so later rounds can reuse the first
      // one's.
      curl_easy_reset(handle);
      curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
      curl_easy_setopt(handle, CURLOPT_PROXY, "");
      curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
      const size_t next = http.Count() + 1;
      const auto start = Clock::now();
      Check(curl_easy_perform(handle) == CURLE_OK, "libcurl request failed");
      // curl_easy_perform returns after the whole reply, but the time used is the handler's stamp,
      // so this ends at the same point as the OsmAnd figure.
      curl.push_back(Ms(http.WaitFor(next) - start));
    }
    curl_easy_cleanup(handle);
  }
  {
    // Enqueue alone: a target that is never started, so only the disk counts.
    Fresh("enqueue");
    OutboxOptions options;
    options.path = "enqueue/outbox.db";
    Outbox outbox({OsmAndTarget("http://127.0.0.1:9/")}, options);
    for (int i = 0; i < rounds; ++i) {
      const auto start = Clock::now();
      Check(outbox.Enqueue(Report(i)), "enqueue failed");
      enqueue.push_back(Ms(Clock::now() - start));
    }
  }
  f.plover = Of(plover);
  f.ploverCli = Of(ploverCli);
  f.floor = Of(floor);
  f.cli = Of(pubSub);
  f.osmand = Of(osmand);
  f.curl = Of(curl);
  f.enqueue = Of(enqueue);
  return f;
}

// Seconds the outbox takes to send backlog reports queued before it starts.
double Drain(const ForwardTargetConfig& target, int backlog, int round) {
  const std::string folder = "drain-" + target.name + "-" + std::to_string(round);
  Fresh(folder.c_str());
  const std::string path = folder + "/outbox.db";
  {
    std::string why;
    // Filling the queue is not timed. The store lives only in this block, before the Outbox opens
    // the same path.
    auto store = OutboxStore::Open(path, OutboxStore::Durability::kNormal, why);
    Check(store != nullptr, "the backlog cannot be written");
    std::vector<bool> added;
    for (int i = 0; i < backlog; ++i) {
      // Queued under target.name, the name of the target the Outbox below is given. Odd and even
      // reports alternate between two trackers.
      Check(store->Add({target.name}, Report(i, i % 2 ? "+79161234567" : "+79160000001"), added, why),
            "the backlog cannot be written");
    }
  }
  OutboxOptions options;
  options.path = path;
  Outbox outbox({target}, options);
  StateWatch watch;
  watch.Watch(outbox);
  // The clock starts before Start, so whatever the outbox does to get going, connecting included,
  // is part of the drain time.
  const auto start = Clock::now();
  outbox.Start();
  // Requiring the exact delivered count keeps a state that merely shows an empty queue from ending
  // the measurement early.
  Check(watch.WaitFor([&](const ForwardTargetState& s) { return s.delivered == backlog && s.waiting == 0; },
                      seconds(600)),
        "the backlog did not drain");
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double RawMqttSeconds(int port, int backlog) {
  RawPublisher raw(port);
  const auto start = Clock::now();
  const std::string payload(160, 'x');
  for (int i = 0; i < backlog; ++i) raw.Publish("owntracks/raw/x", payload);
  // Publish does not wait for the broker, so the time runs until the last PUBACK and not just
  // until the last call.
  raw.WaitAcked(backlog);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double RawCurlSeconds(CountingServer& http, int backlog) {
  CURL* handle = curl_easy_init();
  // %2B stands for the plus sign, which a bare + in a query would turn into a space.
  const std::string url = http.Base() + "?id=%2B79161234567&lat=55.750000&lon=37.610000&timestamp=1797419109";
  const auto start = Clock::now();
  for (int i = 0; i < backlog; ++i) {
    curl_easy_reset(handle);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    Check(curl_easy_perform(handle) == CURLE_OK, "libcurl request failed");
  }
  curl_easy_cleanup(handle);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Outage(int seconds_) {
  Fresh("outage");
  BrokerSetup setup;
  setup.persistent = true;
  setup.logPackets = true;
  MosquittoBroker broker(std::filesystem::absolute("outage").string(), setup);
  Check(broker.Start(), "the outage broker does not start");
  Subscriber subscriber(broker.port(), "bench-outage-sub", true);
  Check(subscriber.WaitSubscribed(seconds(10)), "the subscriber did not subscribe");
  OutboxOptions options;  // the program's own back-off
  options.path = "outage/outbox.db";
  Outbox outbox({MqttTarget(broker.port())}, options);
  StateWatch watch;
  watch.Watch(outbox);
  outbox.Start();
  Check(watch.WaitFor([](const ForwardTargetState& s) { return s.link == ForwardLink::kConnected; }, seconds(10)),
        "the outbox does not connect");
  std::set<std::string> ids;
  // Sent right before the stop and not waited for, so that some may still be unacknowledged when
  // the broker goes down.
  for (int i = 0; i < 5; ++i) {
    const ForwardReport r = Report(100000 + i);
    ids.insert(r.id);
    outbox.Enqueue(r);
  }
  const int64_t inFlight = outbox.States()[0].waiting;
  broker.Stop();
  const auto stop = Clock::now();
  constexpr int kDuring = 20;
  for (int i = 0; i < kDuring; ++i) {
    // Times are counted from the stop, so slow Enqueue calls do not add up. The arithmetic is in
    // whole seconds and rounds down: for 30 s, reports 1, 2 and 3 come at 1, 3 and 4 s, and the
    // last, 19, at 28 s.
    std::this_thread::sleep_until(stop + seconds(seconds_) * i / kDuring);
    const ForwardReport r = Report(200000 + i, i % 2 ? "+79161234567" : "+79160000001");
    ids.insert(r.id);
    outbox.Enqueue(r);
  }
  std::this_thread::sleep_until(stop + seconds(seconds_));
  Check(broker.Start(), "the outage broker does not start again");
  const auto restart = Clock::now();
  Check(watch.WaitFor([](const ForwardTargetState& s) { return s.waiting == 0; }, seconds(300)),
        "the queue did not drain after the restart");
  // This is when the outbox's queue became empty, not when the subscriber had everything; the loop
  // below gives the subscriber up to 20 s more.
  const double after = std::chrono::duration<double>(Clock::now() - restart).count();
  std::set<std::string> got;
  const auto end = Clock::now() + seconds(20);
  while (Clock::now() < end) {
    got.clear();
    for (const Received& m : subscriber.Messages()) {
      const size_t at = m.payload.find("\"_id\":\"");
      // The searched mark is 7 characters long, so the id begins at at + 7. The 36 must equal the
      // length of r.id, or no id would match. A report received twice enters the set once.
      if (at != std::string::npos) got.insert(m.payload.substr(at + 7, 36));
    }
    if (got.size() >= ids.size()) break;
    std::this_thread::sleep_for(milliseconds(10));
  }
  size_t lost = 0;
  // Adds 1 for each id that never reached the subscriber.
  for (const std::string& id : ids) lost += got.count(id) == 0;
  // Counts publishes beyond one for each report: with the 25 reports made here, 27 publishes give
  // 2.
  const int repeats = broker.PublishesFrom("plover") - static_cast<int>(ids.size());
  std::printf("broker stopped for %d s while %d reports arrived (%zu reports in all):\n", seconds_, kDuring,
              ids.size());
  std::printf("  lost %zu, sent twice by Plover %d (not yet acknowledged at the stop: %lld), all acknowledged "
              "%.2f s after the restart\n",
              lost, repeats, static_cast<long long>(inFlight), after);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 21;
  int backlog = 10000;
  int outage = 30;
  // Arguments are read in pairs: a last flag without a value is ignored, and an unknown flag is
  // skipped with its value. Text that is not a number reads as 0, which becomes 1 for rounds and
  // backlog, while for the outage 0 leaves that part out.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const int value = std::atoi(argv[i + 1]);
    if (flag == "--rounds") rounds = std::max(value, 1);
    if (flag == "--backlog") backlog = std::max(value, 1);
    if (flag == "--outage-seconds") outage = std::max(value, 0);
  }
  // Writing to a connection whose other end has closed, as when the broker stops, would otherwise
  // end the process.
  signal(SIGPIPE, SIG_IGN);
  mosquitto_lib_init();
  // mkdtemp writes the final name into this array, so it cannot be a constant. The path is
  // absolute and still valid for the removal at the end.
  char folder[] = "/tmp/plover-bench-forward.XXXXXX";
  Check(mkdtemp(folder) != nullptr && chdir(folder) == 0, "no working folder");

  const std::string loadBefore = LoadAverage();
  std::printf("load average before: %s\n", loadBefore.c_str());
  {
    std::filesystem::create_directories("broker");
    // Broker and HTTP server live to the end of this block, so neither is running during the
    // outage measurement.
    MosquittoBroker broker(std::filesystem::absolute("broker").string(), {});
    Check(broker.Start(), "mosquitto does not start");
    CountingServer http;

    const LatencyFigures f = Latencies(broker.port(), http, rounds);
    std::printf("forwarding latency, median (slowest) of %d:\n", rounds);
    std::printf("  MQTT    enqueued -> subscriber in this process  %s   libmosquitto publish alone: %s\n",
                Text(f.plover).c_str(), Text(f.floor).c_str());
    std::printf("  MQTT    enqueued -> mosquitto_sub               %s   mosquitto_pub -> mosquitto_sub: %s\n",
                Text(f.ploverCli).c_str(), Text(f.cli).c_str());
    std::printf("  OsmAnd  enqueued -> recording server            %s   libcurl request alone: %s\n",
                Text(f.osmand).c_str(), Text(f.curl).c_str());
    std::printf("  Enqueue alone (written with a full sync)        %s\n", Text(f.enqueue).c_str());

    constexpr int kDrainRounds = 3;
    std::vector<double> mqtt, osmand, rawMqtt, rawCurl;
    for (int r = 0; r < kDrainRounds; ++r) {
      // Each round measures all four in turn, so a change in the machine's load falls on both the
      // outbox and the libraries alone.
      mqtt.push_back(backlog / Drain(MqttTarget(broker.port()), backlog, r));
      osmand.push_back(backlog / Drain(OsmAndTarget(http.Base()), backlog, r));
      rawMqtt.push_back(backlog / RawMqttSeconds(broker.port(), backlog));
      rawCurl.push_back(backlog / RawCurlSeconds(http, backlog));
    }
    auto rate = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      char text[64];
      // These are rates, so the slowest is the smallest and comes first after sorting, unlike the
      // times in Figure, where it comes last.
      std::snprintf(text, sizeof text, "%8.0f /s (slowest %.0f)", v[v.size() / 2], v.front());
      return std::string(text);
    };
    std::printf("outbox draining %d queued reports, median of %d:\n", backlog, kDrainRounds);
    std::printf("  MQTT    %s   libmosquitto alone, QoS 1: %s\n", rate(mqtt).c_str(), rate(rawMqtt).c_str());
    std::printf("  OsmAnd  %s   libcurl alone, one at a time: %s\n", rate(osmand).c_str(), rate(rawCurl).c_str());
  }
  if (outage > 0) Outage(outage);
  std::printf("load average after: %s\n", LoadAverage().c_str());
  std::filesystem::remove_all(folder);
  return 0;
}
