// The device box beside the port number: a simulated modem published under a
// by-id name of the test's own folder is listed, choosing it makes the port
// number open it, and one unplugged before the choice changes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>

#include "ModemSim.h"
#include "common/Cp1251.h"
#include "phone/ComPort.h"
#include "support/TempWorkDir.h"
#include "ui/SerialDeviceBox.h"

namespace {

namespace fs = std::filesystem;

class SerialDeviceBoxTest : public ::testing::Test {
 protected:
  SerialDeviceBoxTest() {
    roots.byId = work.path() + "/dev/serial/by-id";
    roots.dev = work.path() + "/dev";
    roots.sysClassTty = work.path() + "/sys";
    roots.udevData = work.path() + "/udev";
    fs::create_directories(roots.byId);
  }
  // The modem's own link goes into a folder of its own, under another number.
  static modem_sim::ModemSimOptions Options(const std::string& folder) {
    fs::create_directories(folder);
    modem_sim::ModemSimOptions options;
    options.dir = folder;
    options.portNumber = 9;
    return options;
  }
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(modem.Start(&error)) << error;
    modemId = roots.byId + "/usb-Plover_Test_Modem_0001-if00-port0";
    fs::create_symlink(fs::read_symlink(modem.LinkPath()), modemId);
  }

  TempWorkDir work;
  SerialDeviceRoots roots;
  modem_sim::ModemSim modem{Options(work.path() + "/sim")};
  std::string modemId;
};

TEST_F(SerialDeviceBoxTest, ChoosingTheModemMakesThePortNumberOpenIt) {
  SerialDeviceBox box;
  box.SetPortNumber(4);
  EXPECT_EQ(box.count(), 1) << "before it starts, only what the number opens";
  EXPECT_EQ(box.itemText(0), QString::fromUtf8("/dev/ttyS3 (сейчас)"));
  box.Start(roots, QString::fromStdString(work.path()));
  ASSERT_EQ(box.count(), 2);
  EXPECT_EQ(box.itemText(1).toStdString(), "Plover Test Modem 0001 (" + modemId + ")");
  QStringList said;
  QObject::connect(&box, &SerialDeviceBox::portChosen, [&](int number, bool ok, const QString& text) {
    said << QString::number(number) + (ok ? " ok " : " refused ") + text;
  });

  ASSERT_TRUE(box.ChooseRow(1));

  ASSERT_EQ(said.size(), 1);
  EXPECT_EQ(said[0].toStdString(), "4 ok " + FromCp1251(Ru("Порт COM4 теперь открывает ")).toStdString() + modemId + ".");
  EXPECT_EQ(fs::read_symlink("COM4"), modemId);
  ASSERT_EQ(box.count(), 1) << "the number opens a listed device now";
  EXPECT_EQ(box.currentIndex(), 0);
  ComPort port;
  ASSERT_TRUE(port.OpenPort(4));
  ASSERT_TRUE(port.ConfigurePort(9600));
  EXPECT_EQ(port.SendReceive("AT\r", 20), "AT\r\r\nOK\r\n");
  port.ClosePort();

  box.SetPortNumber(5);
  EXPECT_EQ(box.itemText(0), QString::fromUtf8("/dev/ttyS4 (сейчас)"));
  box.SetPortNumber(4);
  EXPECT_EQ(box.currentText().toStdString(), "Plover Test Modem 0001 (" + modemId + ")");
}

TEST_F(SerialDeviceBoxTest, AModemUnpluggedBeforeTheChoiceChangesNothing) {
  fs::create_symlink("/dev/ttyUSB3", "COM4");
  SerialDeviceBox box;
  box.SetPortNumber(4);
  box.Start(roots, QString::fromStdString(work.path()));
  ASSERT_EQ(box.count(), 2);
  QStringList said;
  QObject::connect(&box, &SerialDeviceBox::portChosen,
                   [&](int, bool ok, const QString& text) { said << (ok ? "ok " : "refused ") + text; });
  fs::remove(modemId);  // before the watcher has seen it go

  EXPECT_FALSE(box.ChooseRow(1));

  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].startsWith(QString::fromUtf8("refused Устройства ") + QString::fromStdString(modemId) +
                                 QString::fromUtf8(" больше нет")))
      << said[0].toStdString();
  EXPECT_EQ(fs::read_symlink("COM4"), "/dev/ttyUSB3");
  EXPECT_EQ(box.count(), 1) << "the list no longer offers it";
  EXPECT_EQ(box.itemText(0), QString::fromUtf8("/dev/ttyUSB3 (сейчас)"));
}

}  // namespace
