// Setting up the modem through the real window: a simulated modem published
// under a by-id name of the test's own device folder is listed beside the
// port number, choosing it makes the next connect reach it, and a connection
// left at a close is made again at the next start, or said to have failed
// when the modem was unplugged meanwhile.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "ModemSim.h"
#include "app/Program.h"
#include "common/Cp1251.h"
#include "common/SessionMemory.h"
#include "support/TempWorkDir.h"
#include "support/WindowFixture.h"
#include "ui/Form1.h"
#include "ui/MapTab.h"
#include "ui/SerialDeviceBox.h"
#include "ui/SettingsTab.h"
#include "ui/StatusBar.h"

namespace {

namespace fs = std::filesystem;

class PhoneSetup : public ::testing::Test {
 protected:
  // The modem's own link goes into a folder of its own, under another
  // number: only the device box can make port 4 open it.
  static modem_sim::ModemSimOptions SimOptions(const std::string& folder) {
    fs::create_directories(folder);
    modem_sim::ModemSimOptions options;
    options.dir = folder;
    options.portNumber = 9;
    return options;
  }

  void SetUp() override { Stage(); }
  void TearDown() override { window_.reset(); }

  // A fresh working folder with the modem plugged in: its by-id name in the
  // folder's own device tree, where the window's device box looks (WindowFixture).
  void Stage() {
    window_.reset();
    sim_.reset();
    dir_.reset();
    dir_ = std::make_unique<TempWorkDir>();
    StageWorkFolder(*dir_, DesignSettings(), "http://127.0.0.1:9/");
    sim_ = std::make_unique<modem_sim::ModemSim>(SimOptions(dir_->path() + "/sim"));
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;
    modemId_ = dir_->path() + "/dev/serial/by-id/usb-Plover_Test_Modem_0001-if00-port0";
    fs::create_directories(dir_->path() + "/dev/serial/by-id");
    fs::create_symlink(fs::read_symlink(sim_->LinkPath()), modemId_);
  }
  // The window built and run until the start has done what it starts.
  void StartWindow() {
    window_ = std::make_unique<WindowFixture>();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window_->WaitUntilIdle(std::chrono::seconds(60)));
  }
  // What a user does on the settings tab, then on the map tab.
  void ChooseModemAndConnect() {
    SerialDeviceBox* box = form().settingsTab->PortDevices;
    const int row = box->findData(QString::fromStdString(modemId_));
    ASSERT_GE(row, 0) << "the modem is listed";
    EXPECT_EQ(box->itemText(row).toStdString(), "Plover Test Modem 0001 (" + modemId_ + ")");
    emit box->activated(row);
    EXPECT_EQ(Status(), Ru("Порт COM4 теперь открывает ") + modemId_ + ".");
    form().mapTab->CheckBox2->click();
    ASSERT_TRUE(window_->WaitUntilIdle(std::chrono::seconds(60)));
    ASSERT_TRUE(window_->program().phone().Connected()) << Status();
  }

  TForm1& form() { return window_->form(); }
  std::string Status() { return form().StatusBar1->PanelText(kMessagePanel); }

  std::unique_ptr<TempWorkDir> dir_;
  std::unique_ptr<modem_sim::ModemSim> sim_;
  std::string modemId_;
  std::unique_ptr<WindowFixture> window_;
};

TEST_F(PhoneSetup, ChoosingTheModemBesideThePortNumberConnectsToIt) {
  StartWindow();
  ASSERT_FALSE(fs::exists("COM4"));
  ChooseModemAndConnect();
  EXPECT_EQ(fs::read_symlink("COM4"), modemId_);
  EXPECT_TRUE(form().mapTab->CheckBox2->isChecked());
  EXPECT_TRUE(form().Timer1->isActive());
  const std::vector<std::string> commands = sim_->Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "AT+CMGF=1"), commands.end()) << "the modem was set up";
}

TEST_F(PhoneSetup, AConnectionLeftAtCloseIsMadeAgainAtTheNextStartOrSaysWhyNot) {
  struct Case {
    const char* name;
    bool unplugged;  // between the close and the start
  } const cases[] = {{"the modem is still there", false}, {"the modem was unplugged", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage();
    StartWindow();
    ChooseModemAndConnect();
    ASSERT_TRUE(form().close());
    window_.reset();
    ASSERT_TRUE(LoadSessionMemory().phoneConnected);
    if (c.unplugged) fs::remove(modemId_);

    StartWindow();

    EXPECT_EQ(window_->program().phone().Connected(), !c.unplugged);
    EXPECT_EQ(form().mapTab->CheckBox2->isChecked(), !c.unplugged);
    EXPECT_TRUE(form().mapTab->CheckBox2->isEnabled());
    EXPECT_EQ(form().Timer1->isActive(), !c.unplugged);
    if (c.unplugged) {
      EXPECT_EQ(Status(), Ru("При запуске: Невозможно открыть порт телефона. ") + dir_->path() + "/COM4 -> " + modemId_ +
                              Ru(": нет такого устройства. Проверьте номер порта на вкладке «Настройки» и что "
                                 "телефон подключён."));
      // The user's own tick later says nothing of the start.
      fs::remove("COM4");
      fs::create_symlink("/nonexistent/tty", "COM4");
      form().mapTab->CheckBox2->click();
      ASSERT_TRUE(window_->WaitUntilIdle(std::chrono::seconds(60)));
      EXPECT_EQ(Status().rfind(Ru("Невозможно открыть порт телефона."), 0), 0u) << FromCp1251(Status()).toStdString();
    }
    EXPECT_TRUE(window_->errorBoxes.isEmpty()) << window_->errorBoxes.join('\n').toStdString();
    window_.reset();
  }
}

}  // namespace
