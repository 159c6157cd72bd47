// plover-bench-link [runs]
//
// The phone link against the simulated modem answering every command in
// 20 ms, driven through the real main window (offscreen) and the phone
// service, with the earlier pacing of the link (every exchange waits out its
// 1.5 s read time, nothing is announced) beside the present one where it
// applies, in one run:
//   - a report stored in the phone until its history line is written and its
//     map build begins: announced with +CMTI, and found by the timer alone;
//     the announced one split, on the simulated modem's own clock, into its
//     answers, the link's turns between them and what follows the last one;
//   - a polling pass over 20 empty cells;
//   - the connect sequence;
//   - a command sent to a modem that answers the text 6 s late;
//   - unticking the box and closing the window while that send waits;
// each with the longest time the window's event loop did not turn. Every
// figure is the median of the runs (3 unless given), with the lowest and
// highest beside it and the machine's load before and after. Not a test.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DemoSettings.h"
#include "ModemSim.h"
#include "app/Program.h"
#include "phone/ComPort.h"
#include "phone/PhoneLink.h"
#include "shell/SettingsRecord.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/MapTab.h"
#include "ui/SettingsTab.h"
#include "ui/SpinEdit.h"
#include "ui/StatusBar.h"
#include "LoadAverage.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kPortNumber = 4;
constexpr int kModemAnswerMs = 20;
constexpr int kPollPeriodS = 10;
constexpr char kTracker[] = "+79161234567";

enum class Pacing { kOld, kNew };

double SecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Serves the window until done() holds; false when limit passed first. The
// loop sleeps until an event comes, as the program's own does, so a worker's
// hand-over to the window is served at once; a timer wakes it each
// millisecond to look at done().
bool ServeUntil(const std::function<bool()>& done, milliseconds limit = milliseconds(120000)) {
  const Clock::time_point deadline = Clock::now() + limit;
  QTimer look;
  look.start(1);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void ServeFor(milliseconds span) {
  const Clock::time_point end = Clock::now() + span;
  ServeUntil([end] { return Clock::now() >= end; });
}

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "plover-bench-link: %s\n", what);
  std::exit(1);
}

// The working folder: the shipped data, settings for COM4 with the tracker's
// number, five cells, a 10 s period and no address lookup, and tile servers
// on a local port that nobody listens on, so that a map build begins and
// ends at once.
void StageFolder() {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(PLOVER_DATA_DIR)) {
    const auto target = std::filesystem::relative(entry.path(), PLOVER_DATA_DIR);
    if (entry.is_directory()) {
      std::filesystem::create_directories(target);
    } else {
      std::filesystem::copy_file(entry.path(), target, std::filesystem::copy_options::overwrite_existing);
    }
  }
  TSettingsRecord settings = DemoSettings(kTracker, kPortNumber);
  settings.PollPeriod = kPollPeriodS;
  settings.UseCache = false;
  settings.AddressLookupOn = false;
  const auto record = EncodeSettings(settings);
  std::ofstream("options.dat", std::ios::binary).write(reinterpret_cast<const char*>(record.data()), record.size());
  for (const char* list : {"GoogleServers.txt", "MapServers.txt"}) {
    std::ofstream(list, std::ios::binary) << "http://127.0.0.1:9/\r\n";
  }
}

ProgramOptions OptionsFor(Pacing pacing) {
  ProgramOptions options;
  options.phone.makePort = [pacing] {
    auto port = std::make_unique<ComPort>();
    port->SetPacing(pacing == Pacing::kOld ? AtLink::Pacing::kFullReadTime : AtLink::Pacing::kUntilComplete);
    return port;
  };
  return options;
}

// The program and both windows with every outside hook silenced.
struct Window {
  explicit Window(Pacing pacing = Pacing::kNew)
      : program(OptionsFor(pacing)), form(program), history(program.tracker().TrackLogFolder()) {
    form.hooks().showErrorBox = [](const QString&) {};
    form.hooks().shellOpen = [](const QString&, bool) {};
    form.hooks().askKeepWaiting = [] { return true; };
    history.showErrorBox = [](const QString&) {};
    form.AttachHistoryWindow(&history);
    program.session().Builds().SetMarkerPause(milliseconds(0));
    QCoreApplication::processEvents();
  }
  ~Window() { form.Timer1->stop(); }
  bool Idle() { return program.Idle(); }
  Program program;
  TForm1 form;
  TForm2 history;
};

// The longest time between two turns of the window's event loop while it runs.
class StallMeter {
 public:
  StallMeter() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
    last_ = Clock::now();
  }
  double LongestSeconds() {
    Tick();
    return longest_;
  }

 private:
  void Tick() {
    const Clock::time_point now = Clock::now();
    longest_ = std::max(longest_, SecondsBetween(last_, now));
    last_ = now;
  }
  QTimer timer_;
  Clock::time_point last_;
  double longest_ = 0;
};

void Connect(Window& window) {
  window.form.mapTab->CheckBox2->click();
  const bool connected = ServeUntil([&window] {
    return window.program.phone().Connected() && window.form.mapTab->CheckBox2->isEnabled();
  });
  if (!connected) {
    std::fprintf(stderr, "plover-bench-link: the connect ended with: %s\n",
                 window.form.StatusBar1->PanelText(kMessagePanel).c_str());
  }
  Require(connected, "connect");
}

void Disconnect(Window& window) {
  if (window.form.mapTab->CheckBox2->isChecked()) window.form.mapTab->CheckBox2->click();
  Require(ServeUntil([&window] { return window.Idle(); }), "disconnect");
}

struct Figures {
  std::vector<double> seconds;
  double Median() const {
    std::vector<double> v = seconds;
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  }
  double Low() const { return seconds.empty() ? 0 : *std::min_element(seconds.begin(), seconds.end()); }
  double High() const { return seconds.empty() ? 0 : *std::max_element(seconds.begin(), seconds.end()); }
};

// --- The scenarios ------------------------------------------------------------------
struct Timed {
  Figures took, stalled;
};

Timed MeasureConnect(int runs) {
  Timed figures;
  Window window;
  for (int run = 0; run < runs; ++run) {
    StallMeter meter;
    const Clock::time_point start = Clock::now();
    Connect(window);
    figures.took.seconds.push_back(SecondsBetween(start, Clock::now()));
    figures.stalled.seconds.push_back(meter.LongestSeconds());
    Disconnect(window);
  }
  return figures;
}

Timed MeasureEmptyPass(Pacing pacing, int runs) {
  Timed figures;
  Window window(pacing);
  TForm1& form = window.form;
  form.settingsTab->SpinEdit5->SetValue(20);
  Connect(window);
  form.Timer1->stop();
  for (int run = 0; run < runs; ++run) {
    StallMeter meter;
    const Clock::time_point start = Clock::now();
    form.Timer1Timer();
    Require(ServeUntil([&window] { return window.Idle() && !window.program.phone().PassRunning(); }), "pass");
    figures.took.seconds.push_back(SecondsBetween(start, Clock::now()));
    figures.stalled.seconds.push_back(meter.LongestSeconds());
  }
  Disconnect(window);
  return figures;
}

// Where the time of an announced report goes, on the modem's own clock: its
// answers; the link's turns between them (from the +CMTI to the first command,
// and from each answer to the next command); and what follows the last answer
// up to the map build (the log, the track log, the history line).
struct ReportParts {
  Figures modem, link, after;
};

double Seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

void SplitReport(modem_sim::ModemSim& sim, Clock::time_point end, ReportParts& parts) {
  const std::optional<Clock::time_point> announced = sim.LastAnnounced();
  Require(announced.has_value(), "no +CMTI went out");
  double modem = 0, link = 0;
  Clock::time_point last = *announced;
  for (const modem_sim::ModemSim::ExchangeTimes& exchange : sim.ExchangeClock()) {
    if (exchange.received < *announced || !exchange.answered || *exchange.answered > end) continue;
    link += Seconds(exchange.received - last);
    modem += Seconds(*exchange.answered - exchange.received);
    last = *exchange.answered;
  }
  parts.modem.seconds.push_back(modem);
  parts.link.seconds.push_back(link);
  parts.after.seconds.push_back(Seconds(end - last));
}

// Each run stores the report at its own point of the polling period, spread
// evenly over it, counted from a tick of the timer.
Figures MeasureReport(modem_sim::ModemSim& sim, Pacing pacing, bool announced, int runs, ReportParts* parts = nullptr) {
  Figures figures;
  Window window(pacing);
  TForm1& form = window.form;
  if (!announced) sim.SetReplyOverride("AT+CNMI", "\r\nERROR\r\n");
  Connect(window);
  MapBuilds& builds = window.program.session().Builds();
  for (int run = 0; run < runs; ++run) {
    const std::string tickBefore = form.StatusBar1->PanelText(kTickPanel);
    Require(ServeUntil([&] { return form.StatusBar1->PanelText(kTickPanel) != tickBefore; }), "tick");
    ServeFor(milliseconds(kPollPeriodS * 1000 * (2 * run + 1) / (2 * runs)));
    const size_t lines = window.history.Lines().size();
    const uint64_t before = builds.Begin();
    const Clock::time_point stored = Clock::now();
    sim.StoreTrackerReport();
    Require(ServeUntil([&] { return window.history.Lines().size() > lines && !builds.IsCurrent(before); }),
            "report");
    const Clock::time_point end = Clock::now();
    figures.seconds.push_back(SecondsBetween(stored, end));
    if (parts) SplitReport(sim, end, *parts);
  }
  Disconnect(window);
  sim.ClearFaults();
  return figures;
}

// A send whose text the modem answers 6 s late: the send itself, then
// unticking the box and closing the window while it waits.
struct SendFigures {
  Timed send, untick, close;
};

void StartSlowSend(modem_sim::ModemSim& sim, Window& window) {
  // No pass meets the modem's slowness after the send: the timer stands
  // still, and the text goes to a number the simulated tracker does not
  // answer from.
  window.form.Timer1->setInterval(600000);
  window.form.settingsTab->Edit6->setText(QStringLiteral("+79990000001"));
  window.form.mapTab->ComboBox3->setEditText(QStringLiteral("WHERE"));
  sim.AfterCommand("AT+CMGS", [](modem_sim::ModemSim& modem) { modem.SetExtraDelay(6000); });
  window.form.mapTab->Button3->click();
  Require(ServeUntil([&sim] {
            const std::vector<std::string> commands = sim.Commands();
            return std::any_of(commands.begin(), commands.end(),
                               [](const std::string& c) { return c.rfind("AT+CMGS", 0) == 0; });
          }),
          "text on its way");
  ServeFor(milliseconds(100));
}

SendFigures MeasureSend(modem_sim::ModemSim& sim, int runs) {
  SendFigures figures;
  for (int run = 0; run < runs; ++run) {
    {
      Window window;
      Connect(window);
      StallMeter meter;
      const Clock::time_point start = Clock::now();
      StartSlowSend(sim, window);
      Require(ServeUntil([&window] { return window.form.mapTab->Button3->isEnabled(); }), "send");
      figures.send.took.seconds.push_back(SecondsBetween(start, Clock::now()));
      figures.send.stalled.seconds.push_back(meter.LongestSeconds());
      Disconnect(window);
      sim.ClearFaults();
    }
    {
      Window window;
      Connect(window);
      StartSlowSend(sim, window);
      StallMeter meter;
      const Clock::time_point start = Clock::now();
      window.form.mapTab->CheckBox2->click();
      figures.untick.took.seconds.push_back(SecondsBetween(start, Clock::now()));
      ServeFor(milliseconds(200));
      figures.untick.stalled.seconds.push_back(meter.LongestSeconds());
      Require(ServeUntil([&window] { return window.Idle(); }), "untick");
      sim.ClearFaults();
    }
    {
      Window window;
      Connect(window);
      StartSlowSend(sim, window);
      StallMeter meter;
      const Clock::time_point start = Clock::now();
      Require(window.form.close(), "close");
      figures.close.took.seconds.push_back(SecondsBetween(start, Clock::now()));
      ServeFor(milliseconds(200));
      figures.close.stalled.seconds.push_back(meter.LongestSeconds());
    }
    sim.ClearFaults();
  }
  return figures;
}

void PrintRow(const char* what, const Figures* old, const Figures& now, const char* target) {
  char oldText[48] = "          -";
  if (old) std::snprintf(oldText, sizeof oldText, "%6.3f (%5.3f-%5.3f)", old->Median(), old->Low(), old->High());
  std::printf("%-48s %24s %6.3f (%5.3f-%5.3f)   %s\n", what, oldText, now.Median(), now.Low(), now.High(), target);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("plover-bench-link-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  StageFolder();

  modem_sim::ModemSimOptions options;
  options.dir = folder.string();
  options.portNumber = kPortNumber;
  options.delayMs = kModemAnswerMs;
  options.trackerNumber = kTracker;
  options.layout = 1;
  modem_sim::ModemSim sim(options);
  std::string error;
  Require(sim.Start(&error), error.c_str());

  const std::string loadBefore = LoadAverage();
  std::printf("simulated modem answering in %d ms; median (lowest-highest) of %d runs, in seconds; %u processors\n",
              kModemAnswerMs, runs, std::thread::hardware_concurrency());
  std::printf("load average before: %s\n", loadBefore.c_str());
  std::fflush(stdout);

  // The modem keeps announcing once asked to: the runs without come first.
  const Figures oldPolled = MeasureReport(sim, Pacing::kOld, false, runs);
  const Figures newPolled = MeasureReport(sim, Pacing::kNew, false, runs);
  ReportParts announcedParts;
  const Figures newAnnounced = MeasureReport(sim, Pacing::kNew, true, runs, &announcedParts);
  const Timed oldPass = MeasureEmptyPass(Pacing::kOld, runs);
  const Timed newPass = MeasureEmptyPass(Pacing::kNew, runs);
  const Timed connect = MeasureConnect(runs);
  const SendFigures send = MeasureSend(sim, runs);

  std::printf("%-48s %24s %24s   %s\n", "", "earlier pacing", "present pacing", "target");
  PrintRow("report stored -> history and map, +CMTI", &oldPolled, newAnnounced, "<= 0.1 s (earlier: timer alone)");
  PrintRow("  the modem's own clock: its answers", nullptr, announcedParts.modem, "");
  PrintRow("  the link: +CMTI -> command, answer -> next", nullptr, announcedParts.link, "");
  PrintRow("  last answer -> map (logs, history line)", nullptr, announcedParts.after, "");
  PrintRow("report stored -> history and map, timer", &oldPolled, newPolled, "<= period + 1 s = 11 s");
  PrintRow("polling pass over 20 empty cells", &oldPass.took, newPass.took, "<= 1 s");
  PrintRow("  longest time the window did not answer", &oldPass.stalled, newPass.stalled, "<= 0.2 s");
  PrintRow("connect sequence, 1.5 s settle included", nullptr, connect.took, "<= 2.5 s");
  PrintRow("  longest time the window did not answer", nullptr, connect.stalled, "<= 0.2 s");
  PrintRow("send, the text answered 6 s late", nullptr, send.send.took, "");
  PrintRow("  longest time the window did not answer", nullptr, send.send.stalled, "<= 0.2 s");
  PrintRow("untick while that send waits", nullptr, send.untick.took, "<= 0.2 s");
  PrintRow("  longest time the window did not answer", nullptr, send.untick.stalled, "<= 0.2 s");
  PrintRow("close while that send waits", nullptr, send.close.took, "<= 0.2 s");
  PrintRow("  longest time the window did not answer", nullptr, send.close.stalled, "<= 0.2 s");
  std::printf("load average after: %s\n", LoadAverage().c_str());

  sim.Stop();
  std::filesystem::current_path(folder.parent_path());
  std::filesystem::remove_all(folder);
  return 0;
}
