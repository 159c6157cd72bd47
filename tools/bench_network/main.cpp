// plover-bench-network [runs] [delay ms]
//
// A tile server on 127.0.0.1 answers every request after a fixed delay (30 ms
// unless given) with one satellite tile. In one run, interleaved, as often as
// asked (15 unless given):
//   - the map engine's build of the 3 x 3 view around the worked example, cache
//     option off, no address (BuildMapView with a sink that draws nothing);
//   - the same build through the real main window (offscreen), as the user
//     starts it, with every hand-over to the GUI thread;
//   - curl --parallel --parallel-max 2 fetching the same nine addresses.
// Prints the median and the spread of each, their ratios to curl, what the
// server saw (requests, connections, the most at once), and the machine's load
// average before and after.
#include <httplib.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TileArt.h"
#include "app/Program.h"
#include "map/HttpClient.h"
#include "map/MapSink.h"
#include "map/MapViewBuild.h"
#include "map/TileGeometry.h"
#include "map/TileRequest.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/MaskEdit.h"
#include "ui/SettingsTab.h"
#include "ui/SourceBox.h"
#include "ui/StatusBar.h"
#include "LoadAverage.h"

namespace {

using Clock = std::chrono::steady_clock;

// The builds work from the latitude and longitude, while ViewUrls works from the tile numbers.
// Both pairs must name the same place, or curl would ask for other addresses than the builds do.
constexpr int kLevel = 18;
constexpr int kCentreX = 103503;  // lat 52.276246, lon 104.281969
constexpr int kCentreY = 43131;
constexpr char kLatitude[] = "52.276246";
constexpr char kLongitude[] = "104.281969";
constexpr int kVersion = 24;

// Keeps the fraction: 1500 microseconds come out as 1.5, where a cast to whole milliseconds would
// give 1.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The server: every request waits out the delay, then gets the tile.
class DelayServer {
 public:
  // The port is bound before the thread starts, so Base() is valid as soon as the constructor
  // returns. The wait at the end keeps the first request, or an early stop(), from coming before
  // the listener runs.
  DelayServer(std::chrono::milliseconds delay, std::string body) : body_(std::move(body)) {
    server_.set_tcp_nodelay(true);
    // The server closes a connection once it has served its maximum of requests. The limit is set
    // far beyond any run, so that such closing doesn't add to the connection counts.
    server_.set_keep_alive_max_count(1000000);
    // The engine's connections lie idle while the window and curl take their turns, and must
    // outlast that gap to be reused.
    server_.set_keep_alive_timeout(60);
    server_.Get(".*", [this, delay](const httplib::Request& request, httplib::Response& response) {
      // Raises the maximum without a lock. A failed exchange loads the current value into seen, so
      // the loop ends either when this thread has stored its count or when another has stored one
      // at least as high.
      const int now = ++concurrent_;
      int seen = mostAtOnce_.load();
      while (now > seen && !mostAtOnce_.compare_exchange_weak(seen, now)) {
      }
      {
        std::lock_guard lock(mutex_);
        ++requests_;
        // On one address, connections open at the same time differ in their remote port, so the
        // set holds one entry per connection however many requests it carries.
        connections_.insert(request.remote_port);
      }
      // The sleep lies outside the lock. Inside it, requests would wait for one another and the
      // delay would add up instead of overlapping.
      std::this_thread::sleep_for(delay);
      response.set_content(body_, "image/jpeg");
      --concurrent_;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~DelayServer() {
    // listen_after_bind() returns only once the server is stopped, so joining first would wait for
    // ever.
    server_.stop();
    thread_.join();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Call it between runs, with no request in flight. concurrent_ is left alone because each
  // handler takes back its own increment.
  void Reset() {
    std::lock_guard lock(mutex_);
    requests_ = 0;
    connections_.clear();
    mostAtOnce_ = 0;
  }
  int Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  size_t Connections() {
    std::lock_guard lock(mutex_);
    return connections_.size();
  }
  int MostAtOnce() const { return mostAtOnce_.load(); }

 private:
  httplib::Server server_;
  std::string body_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<int> concurrent_{0};
  std::atomic<int> mostAtOnce_{0};
  // Guards requests_ and connections_, which the server's threads write and the main thread reads.
  // The two counters above are atomic and do without it.
  std::mutex mutex_;
  int requests_ = 0;
  std::set<int> connections_;
};

// The window as the engine sees it, minus the window: reads answered, changes dropped.
class QuietSink : public MapSink {
 public:
  explicit QuietSink(std::string prefix) : prefix_(std::move(prefix)) {}
  int shown = 0;
  void Begin() override { shown = 0; }
  bool Current() const override { return true; }
  bool ReadViewInputs(ViewInputs& out) override {
    out = {kLatitude, kLongitude, std::to_string(kLevel), MarkerKind::kNormal};
    return true;
  }
  // With the cache off, each build has to go to the server. The fields not set here keep the
  // defaults of TileSettings.
  bool ReadTileSettings(TileSettings& out) override {
    out = TileSettings{};
    out.satellite = true;
    out.useCache = false;
    out.satelliteServer = prefix_;
    out.satelliteVersion = kVersion;
    return true;
  }
  bool ReadAddressInputs(AddressInputs& out) override {
    out = AddressInputs{};
    return true;
  }
  bool SetOrigin(int32_t, int32_t, int32_t) override { return true; }
  bool ShowBackground(const QImage&) override { return true; }
  bool ShowTile(int, const QImage& picture) override {
    // Null pictures are not counted, so a cell shown without an image can't help a build pass the
    // check in EngineRun.
    shown += picture.isNull() ? 0 : 1;
    return true;
  }
  bool DrawCentreMarker(int, int, MarkerKind) override { return true; }
  bool DrawOverlayMarker(int, int, MarkerKind) override { return true; }
  bool ShowAttribution(const std::string&) override { return true; }
  bool SetTileCount(int) override { return true; }
  bool StepTileCount() override { return true; }
  bool ClearTransferProgress() override { return true; }
  bool FillTransferProgress() override { return true; }
  void PostTransferProgress(int64_t) override {}
  void AddTraffic(int64_t) override {}
  bool ShowMessage(const std::string&) override { return true; }
  bool ShowTileFailures(int, const CellFailure&) override { return true; }

 private:
  std::string prefix_;
};

// k runs row by row through the view: k = 5 gives column 2 and row 1, so x = 103503 - 1 + 2 =
// 103504 and y = 43131 - 1 + 1 = 43131.
std::vector<std::string> ViewUrls(const std::string& prefix) {
  std::vector<std::string> urls;
  for (int k = 0; k < 9; ++k) {
    urls.push_back(
        SatelliteTileUrl(prefix, kVersion, TileKey(kCentreX - 1 + k % 3, kCentreY - 1 + k / 3, kLevel, false)));
  }
  return urls;
}

// The time includes starting the shell and the curl process. With two transfers at once, nine
// tiles need at least five rounds, so a delay of 30 ms sets a floor of 150 ms.
double CurlRun(const std::vector<std::string>& urls) {
  std::string command = "curl --silent --no-progress-meter --fail --parallel --parallel-max 2 --proxy ''";
  // Each address needs its own -o, since curl pairs outputs with addresses one to one.
  for (const std::string& url : urls) command += " -o /dev/null '" + url + "'";
  command += " 2>/dev/null";
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "curl failed: %s\n", command.c_str());
    std::exit(1);
  }
  return Ms(Clock::now() - start);
}

// The caller passes the same client every time, so connections kept open by one run can serve the
// next.
double EngineRun(HttpClient& http, QuietSink& sink) {
  std::atomic<bool> stop{false};
  const auto start = Clock::now();
  BuildMapView(sink, http, stop, std::chrono::milliseconds(0));
  const double ms = Ms(Clock::now() - start);
  // Ten is nine tiles plus the centre shown a second time. A build that fell short would look
  // fast, so the program ends rather than report it.
  if (sink.shown < 10) {
    std::fprintf(stderr, "the engine's build showed %d pictures, not the nine tiles and the centre again\n",
                 sink.shown);
    std::exit(1);
  }
  return ms;
}

double WindowRun(Program& program, TForm1& form, DelayServer& server) {
  // Cleared first, so that a 9 left by the previous run can't pass the check below.
  form.mapTab->ProgressBar2->setValue(0);
  const int before = server.Requests();
  const auto start = Clock::now();
  // The build reports to the GUI thread through its event loop, so this thread has to keep
  // processing events while it waits. The extra pass after the loop delivers what was queued just
  // before the build went idle.
  form.Button1Click();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  } while (!program.session().Builds().Idle());
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  const double ms = Ms(Clock::now() - start);
  if (form.mapTab->ProgressBar2->value() != 9 || server.Requests() - before != 9) {
    std::fprintf(stderr, "the window's build did not end with nine tiles (%d requests): %s\n",
                 server.Requests() - before, form.StatusBar1->PanelText(kMessagePanel).c_str());
    std::exit(1);
  }
  return ms;
}

struct Summary {
  double median, min, max;
};

// Needs at least one value. With 15 values the median is element 7 after sorting; with an even
// count it is the upper of the middle two. The vector is taken by value, so the caller's order
// stays.
Summary Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.front(), v.back()};
}

// The paths are relative, so the working folder must already be the temporary one.
void StageFolder(const std::string& prefix) {
  std::filesystem::create_directories("sat/map");
  QImage plain(256, 256, QImage::Format_RGB32);
  plain.fill(Qt::gray);
  std::ofstream("sat/empty.jpg", std::ios::binary) << EncodeImage(plain, "JPG");
  plain.fill(Qt::darkGreen);
  std::ofstream("fon.jpg", std::ios::binary) << EncodeImage(plain, "JPG");
  std::ofstream("GoogleServers.txt", std::ios::binary) << prefix << "\r\n";
  std::ofstream("MapServers.txt", std::ios::binary) << prefix << "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  // Text that isn't a number reads as 0 and is raised to 3 here, and to no delay at all on the
  // next line.
  const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
  const auto delay = std::chrono::milliseconds(argc > 2 ? std::max(0, std::atoi(argv[2])) : 30);
  // Has to come before QApplication, which picks its platform plugin when constructed. A value
  // already set by the user wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  if (!folder.isValid()) return 1;
  std::filesystem::current_path(folder.path().toStdString());

  // Declared ahead of the client, the program and the window, so it is destroyed after them and
  // outlives everything that may still talk to it.
  DelayServer server(delay, EncodeImage(DrawTile(TileId{kLevel, kCentreX, kCentreY}, true), "JPG"));
  const std::string prefix = server.Base() + "/";
  StageFolder(prefix);
  const std::vector<std::string> urls = ViewUrls(prefix);

  HttpClient http;
  QuietSink sink(prefix);
  Program program;
  TForm1 form(program);
  form.hooks().showErrorBox = [](const QString&) {};
  form.hooks().shellOpen = [](const QString&, bool) {};
  // Lets work queued by the start-up finish before the settings below are made.
  QCoreApplication::processEvents();
  // These settings match what QuietSink answers, so that window and engine fetch the same tiles.
  TForm1::SetTicked(form.mapTab->RadioButton4, true);
  form.settingsTab->CheckBox3->setChecked(false);
  form.settingsTab->CheckBox1->setChecked(false);
  // Without options.dat the start stops before the lists are read.
  FillSourceBox(form.settingsTab->ComboBox2, {prefix});
  form.settingsTab->ComboBox2->setCurrentIndex(0);
  form.mapTab->MaskEdit1->SetMaskedText(kLatitude);
  form.mapTab->MaskEdit2->SetMaskedText(kLongitude);
  program.session().Builds().SetMarkerPause(std::chrono::milliseconds(0));

  const std::string loadBefore = LoadAverage();
  // Warm-up: connections, the file cache, first allocations.
  CurlRun(urls);
  EngineRun(http, sink);
  WindowRun(program, form, server);

  std::vector<double> curl, engine, window;
  int engineRequests = 0, mostAtOnce = 0;
  size_t engineConnections = 0;
  // Drops the warm-up's counts but not its connections: an open one is counted again at its next
  // request.
  server.Reset();
  for (int i = 0; i < runs; ++i) {
    engine.push_back(EngineRun(http, sink));
    engineRequests = std::max(engineRequests, server.Requests());
    if (i == 0) engineConnections = server.Connections();
    mostAtOnce = std::max(mostAtOnce, server.MostAtOnce());
    // Without a reset after each contender, the next one's figures would include this one's
    // requests.
    server.Reset();
    window.push_back(WindowRun(program, form, server));
    mostAtOnce = std::max(mostAtOnce, server.MostAtOnce());
    server.Reset();
    curl.push_back(CurlRun(urls));
    // curl's own concurrency is discarded unread, so mostAtOnce covers only the engine and the
    // window.
    server.Reset();
  }
  // Kept-alive connections: over several builds the engine's client opens none.
  for (int i = 0; i < 3; ++i) EngineRun(http, sink);
  // The last reset came before these three builds, so only their ports are in the set. Two
  // connections reused throughout would give 2, not 6.
  const size_t connectionsOverBuilds = server.Connections();
  const std::string loadAfter = LoadAverage();

  const Summary c = Summarise(curl), e = Summarise(engine), w = Summarise(window);
  std::printf("%d runs of each, nine tiles of %lld ms each from 127.0.0.1, cache empty\n", runs,
              static_cast<long long>(delay.count()));
  std::printf("load average before: %s, after: %s (%u cores)\n", loadBefore.c_str(), loadAfter.c_str(),
              std::thread::hardware_concurrency());
  std::printf("%-44s %10s %10s %10s %8s\n", "", "median ms", "min ms", "max ms", "/ curl");
  std::printf("%-44s %10.1f %10.1f %10.1f %8.2f\n", "curl --parallel --parallel-max 2 (process)", c.median, c.min,
              c.max, 1.0);
  std::printf("%-44s %10.1f %10.1f %10.1f %8.2f\n", "map engine build (BuildMapView)", e.median, e.min, e.max,
              e.median / c.median);
  std::printf("%-44s %10.1f %10.1f %10.1f %8.2f\n", "build through the main window", w.median, w.min, w.max,
              w.median / c.median);
  std::printf(
      "engine: %d requests a build; connections used by one build: %zu, by three more builds: %zu;"
      " at most %d requests at once (engine or window)\n",
      engineRequests, engineConnections, connectionsOverBuilds, mostAtOnce);
  // Steps out of the temporary folder before its destructor removes it, as some systems refuse to
  // delete a process's current folder.
  std::filesystem::current_path(folder.path().toStdString() + "/..");
  return 0;
}
