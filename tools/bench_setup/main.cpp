// plover-bench-setup [runs]
//
// A new user's first minutes, scripted through the real windows offscreen.
// Each run stages a fresh working folder from the installation's data/, as
// ./run.sh stages it, beside the demo's tile server (plover-tile-server, a
// process of its own) and a simulated modem with its tracker, plugged in
// under a by-id name of the folder's own device tree. From the moment the
// program starts, the user, with the window only:
//   - chooses the modem in the list beside «COM-порт:»,
//   - presses «Список…» beside the satellite server, adds the tile server as
//     a URL template source, presses «Проверить», OK and «Сохранить»,
//   - chooses the new source and presses «Показать карту»: the first real map
//     is there once its nine tiles are on show;
//   - types the tracker's number, ticks «Подключиться к телефону», sends
//     WHERE: the first position is there once the report is a history line
//     and its map is on show.
// Beside it, in the same run, the demo's way (scripts/demo.sh): every file
// written before the start, so the user only presses the three buttons. The
// difference is what setting up through the window costs the program; the
// user's own time is counted in actions, not guessed in seconds.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoSettings.h"
#include "ModemSim.h"
#include "app/Program.h"
#include "shell/PositionFile.h"
#include "shell/SettingsRecord.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/HistoryList.h"
#include "ui/MapTab.h"
#include "ui/SerialDeviceBox.h"
#include "ui/SettingsTab.h"
#include "ui/SourceEditDialog.h"
#include "ui/SourceListDialog.h"
#include "ui/StatusBar.h"
#include "LoadAverage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kTrackerNumber[] = "+79161234567";
constexpr char kModemName[] = "usb-Plover_Demo_Modem_0001-if00-port0";

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "plover-bench-setup: %s\n", why.c_str());
  std::exit(1);
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Serves the GUI thread until done() holds.
void Until(const std::function<bool()>& done, const char* what, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) Fail(std::string("gave up waiting for ") + what);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

// The demo's tile server on a free port of 127.0.0.1, for the whole benchmark.
class TileServer {
 public:
  TileServer() {
    process_.setProgram(QString::fromLatin1(PLOVER_TILE_SERVER));
    process_.setArguments({"--port", "0"});
    process_.start();
    if (!process_.waitForStarted(10000)) Fail("the tile server did not start");
    std::string line;
    while (line.find('\n') == std::string::npos) {
      if (!process_.waitForReadyRead(10000)) Fail("the tile server said nothing");
      line += process_.readAllStandardOutput().toStdString();
    }
    if (line.rfind("listening ", 0) != 0) Fail("the tile server said " + line);
    port_ = std::stoi(line.substr(10));
  }
  ~TileServer() {
    process_.terminate();
    process_.waitForFinished(5000);
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  QProcess process_;
  int port_ = 0;
};

// data/ copied as ./run.sh copies it; git's placeholders stay behind.
void StageInstallation(const fs::path& folder) {
  const fs::path data = PLOVER_DATA_DIR;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data)) {
    const fs::path to = folder / fs::relative(entry.path(), data);
    if (entry.is_directory()) {
      fs::create_directories(to);
    } else if (entry.path().filename() != ".keep" && entry.path().filename() != ".gitattributes") {
      fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
    }
  }
}

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct Figures {
  double map = 0;       // seconds from the start to the first real map
  double position = 0;  // to the first position on the map
};

// One fresh start in folder: the program's objects and both windows as the
// program entry makes them, a user who only ever touches the windows.
class Start {
 public:
  Start(const fs::path& folder, bool demoWay, const TileServer& tiles) : folder_(folder), tiles_(tiles) {
    modem_sim::ModemSimOptions options;
    options.trackerNumber = kTrackerNumber;
    if (demoWay) {
      // The demo publishes the modem as COM4 of the folder itself.
      options.dir = folder.string();
    } else {
      fs::create_directories(folder / "sim");
      options.dir = (folder / "sim").string();
      options.portNumber = 9;
    }
    sim_ = std::make_unique<modem_sim::ModemSim>(options);
    std::string why;
    if (!sim_->Start(&why)) Fail("the simulated modem did not start: " + why);
    if (!demoWay) {
      fs::create_directories(folder / "dev/serial/by-id");
      fs::create_symlink(fs::read_symlink(sim_->LinkPath()), folder / "dev/serial/by-id" / kModemName);
    }
  }

  Figures Run(bool demoWay) {
    const Clock::time_point start = Clock::now();
    Program program;
    TForm1 form(program);
    TForm2 history(program.tracker().TrackLogFolder());
    form.AttachHistoryWindow(&history);
    WindowHooks& hooks = form.hooks();
    hooks.showErrorBox = [](const QString& text) { Fail("an error box: " + text.toStdString()); };
    hooks.shellOpen = [](const QString&, bool) {};
    hooks.notify = [](const std::string&, const std::string&) {};
    hooks.askPin = [](std::string&) { return false; };
    hooks.runDialog = [this](QDialog& dialog) { return RunDialog(dialog); };
    const std::string here = folder_.string();
    hooks.deviceRoots = {here + "/dev/serial/by-id", here + "/dev", here + "/sys/class/tty", here + "/run/udev/data"};
    form.show();
    QCoreApplication::processEvents();

    if (!demoWay) {
      // The settings tab: the modem, then the tile source.
      Act();
      form.PageControl1->setCurrentWidget(form.TabSheet2);
      SerialDeviceBox* devices = form.settingsTab->PortDevices;
      const int row = devices->findData(QString::fromStdString((folder_ / "dev/serial/by-id" / kModemName).string()));
      if (row < 0) Fail("the modem is not listed");
      Act(2);
      emit devices->activated(row);
      Act();
      form.settingsTab->SatSourcesButton->click();
      QComboBox* servers = form.settingsTab->ComboBox2;
      Act(2);
      servers->setCurrentIndex(servers->count() - 1);
      if (servers->currentText() != QStringLiteral("Tile server")) Fail("the new source is not in the box");
      Act();
      form.PageControl1->setCurrentWidget(form.TabSheet1);
    }
    Act();
    form.Button1Click();
    Until([&] { return program.session().Builds().Idle() && form.mapTab->ProgressBar2->value() == 9; }, "the map");
    if (!program.session().mapBuildNote.empty()) Fail("the map has cells without tiles");
    Figures figures;
    figures.map = Seconds(start);

    if (!demoWay) {
      Act(2);
      Type();
      form.PageControl1->setCurrentWidget(form.TabSheet2);
      form.settingsTab->Edit6->setText(QString::fromLatin1(kTrackerNumber));
      form.PageControl1->setCurrentWidget(form.TabSheet1);
    }
    Act();
    form.mapTab->CheckBox2->click();
    Until([&] { return program.phone().Connected() && program.phone().Idle(); }, "the phone");
    Act(3);
    form.mapTab->ComboBox3->setCurrentIndex(form.mapTab->ComboBox3->findText("WHERE"));
    form.mapTab->Button3->click();
    Until([&] { return history.Model().rowCount() > 0 && program.Idle(); }, "the first position");
    figures.position = Seconds(start);
    form.close();
    return figures;
  }

  int Actions() const { return actions_; }
  int Typed() const { return typed_; }

 private:
  // A click, a choice from a list, a tab switched: one action each.
  void Act(int count = 1) { actions_ += count; }
  void Type() {
    ++actions_;
    ++typed_;
  }

  int RunDialog(QDialog& dialog) {
    if (auto* list = qobject_cast<SourceListDialog*>(&dialog)) {
      Act();
      list->findChild<QPushButton*>("AddButton")->click();
      Act();
      list->findChild<QPushButton*>("SaveButton")->click();
      return list->result();
    }
    auto* editor = qobject_cast<SourceEditDialog*>(&dialog);
    if (!editor) Fail("an unexpected dialog " + dialog.objectName().toStdString());
    // The kind box starts at the URL template.
    Type();
    editor->findChild<QLineEdit*>("NameEdit")->setText(QStringLiteral("Tile server"));
    Type();
    editor->findChild<QLineEdit*>("AddressEdit")->setText(QString::fromStdString(tiles_.Base() + "/{z}/{x}/{y}.jpg"));
    Type();
    editor->findChild<QLineEdit*>("AttributionEdit")->setText(QStringLiteral("\u00a9 Plover demo tiles"));
    bool shown = false;
    QObject::connect(editor, &SourceEditDialog::checkShown, editor, [&shown] { shown = true; });
    Act();
    editor->findChild<QPushButton*>("CheckButton")->click();
    Until([&] { return shown; }, "the check");
    const QString said = editor->findChild<QLabel*>("CheckResult")->text();
    if (!said.startsWith(QString::fromUtf8("Снимок получен"))) Fail("the check said " + said.toStdString());
    Act();
    editor->findChild<QPushButton*>("OkButton")->click();
    return editor->result();
  }

  fs::path folder_;
  const TileServer& tiles_;
  std::unique_ptr<modem_sim::ModemSim> sim_;
  int actions_ = 0;
  int typed_ = 0;
};

// The demo's files, written before the start as scripts/demo.sh writes them.
void StageDemoFiles(const fs::path& folder, const TileServer& tiles) {
  const auto record = EncodeSettings(DemoSettings(kTrackerNumber, 4));
  WriteFile(folder / "options.dat", std::string(record.begin(), record.end()));
  WriteFile(folder / "GoogleServers.txt", tiles.Base() + "/sat/\r\n");
  WriteFile(folder / "MapServers.txt", tiles.Base() + "/map/\r\n");
  WriteFile(folder / "plover.ini", "[General]\nAddressServiceBaseUrl=" + tiles.Base() + "\n");
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  const std::string loadBefore = LoadAverage();
  const TileServer tiles;
  const fs::path home = fs::current_path();

  std::vector<double> setupMap, setupPosition, demoMap, demoPosition;
  int actions = 0;
  int typed = 0;
  for (int i = 0; i < runs; ++i) {
    for (const bool demoWay : {false, true}) {
      QTemporaryDir folder;
      if (!folder.isValid()) Fail("no temporary folder");
      const fs::path path = folder.path().toStdString();
      StageInstallation(path);
      if (demoWay) StageDemoFiles(path, tiles);
      fs::current_path(path);
      Start start(path, demoWay, tiles);
      const Figures f = start.Run(demoWay);
      (demoWay ? demoMap : setupMap).push_back(f.map);
      (demoWay ? demoPosition : setupPosition).push_back(f.position);
      if (!demoWay) {
        actions = start.Actions();
        typed = start.Typed();
      }
      fs::current_path(home);
    }
  }

  std::printf("%d fresh starts each, offscreen, the demo's tile server and a simulated modem (tracker answers after 2 s)\n",
              runs);
  std::printf("%-52s %14s %18s\n", "", "first map s", "first position s");
  std::printf("%-52s %14.2f %18.2f\n", "set up through the window (median)", Median(setupMap), Median(setupPosition));
  std::printf("%-52s %14.2f %18.2f\n", "demo's way, every file written beforehand (median)", Median(demoMap),
              Median(demoPosition));
  std::printf("user's actions set up through the window: %d (%d of them texts typed)\n", actions, typed);
  std::printf("load average before: %s, after: %s\n", loadBefore.c_str(), LoadAverage().c_str());
  return 0;
}
