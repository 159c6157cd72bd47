#pragma once
// The main window in a staged working folder beside a simulated modem
// (published as COM4 there) and a recording tile server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QString>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ModemSim.h"
#include "app/Program.h"
#include "common/Cp1251.h"
#include "map/RecordingServer.h"
#include "phone/ComPort.h"
#include "support/TempWorkDir.h"
#include "support/WindowFixture.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/StatusBar.h"

// The longest time between two turns of the GUI thread's event loop while
// it is served.
class StallMeter {
 public:
  StallMeter() : last_(std::chrono::steady_clock::now()) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
  }
  std::chrono::milliseconds Longest() {
    Tick();
    return std::chrono::duration_cast<std::chrono::milliseconds>(longest_);
  }

 private:
  void Tick() {
    const auto now = std::chrono::steady_clock::now();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }
  QTimer timer_;
  std::chrono::steady_clock::time_point last_;
  std::chrono::steady_clock::duration longest_{0};
};

class PhoneWindowTest : public ::testing::Test {
 protected:
  PhoneWindowTest() : sim_(SimOptions(dir_.path())) {}

  void SetUp() override {
    StageWorkFolder(dir_, settings_, server_.base() + "/sat/");
    std::string error;
    ASSERT_TRUE(sim_.Start(&error)) << error;
    window_ = std::make_unique<WindowFixture>(ProgramOptionsForTest());
    QCoreApplication::processEvents();
    ASSERT_TRUE(window_->errorBoxes.isEmpty()) << window_->errorBoxes.join('\n').toStdString();
  }

  void TearDown() override { window_.reset(); }

  // What the program is built with; a fixture may shorten the port's bounds.
  virtual ProgramOptions ProgramOptionsForTest() {
    ProgramOptions options;
    options.phone.makePort = [this] {
      auto port = std::make_unique<ComPort>();
      port_ = port.get();
      return port;
    };
    return options;
  }
  // The phone service's port: open or not, once the service is idle.
  bool PortIsOpen() { return port_ && port_->PortIsOpen(); }

  TForm1& form() { return window_->form(); }
  PhoneService& phone() { return window_->program().phone(); }
  std::string Status() { return form().StatusBar1->PanelText(kMessagePanel); }

  // The state a completed connect sequence leaves, without its exchanges:
  // box ticked, port open and configured, phone marked connected, the port
  // listening for new-message indications. Timer1 stays off so that only the
  // passes a test starts run.
  void ConnectDirectly() {
    {
      const QSignalBlocker quiet(form().mapTab->CheckBox2);  // the state only, not the connect sequence
      form().mapTab->CheckBox2->setChecked(true);
    }
    phone().ConnectPortOnly(4, 9600);
    WaitForWorkersToEnd();
    ASSERT_TRUE(phone().Connected());
  }

  // A tick of the polling timer; waits, serving the window, until the pass
  // and anything it started have ended.
  void RunOnePass() {
    form().Timer1Timer();
    WaitForWorkersToEnd();
  }
  // Work a pass hands to the window (the map build after a report) starts
  // only as the window serves it: served until nothing runs or is started.
  void WaitForWorkersToEnd() { ASSERT_TRUE(window_->WaitUntilIdle(std::chrono::seconds(90))); }
  // Waits, serving the window, until the simulated modem has received a command starting with prefix.
  bool WaitForCommand(const std::string& prefix, int timeoutMs = 20000) {
    return QTest::qWaitFor([&] { return CountCommands(prefix) > 0; }, timeoutMs);
  }
  int CountCommands(const std::string& prefix) {
    const std::vector<std::string> commands = sim_.Commands();
    return static_cast<int>(
        std::count_if(commands.begin(), commands.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }

  static modem_sim::ModemSimOptions SimOptions(const std::string& dir) {
    modem_sim::ModemSimOptions options;
    options.dir = dir;
    options.portNumber = 4;
    return options;
  }

  TempWorkDir dir_;
  TSettingsRecord settings_ = DesignSettings();
  RecordingServer server_;
  modem_sim::ModemSim sim_;
  std::unique_ptr<WindowFixture> window_;
  ComPort* port_ = nullptr;  // owned by the phone service
};
