// The serial devices present, read from folders the test lays out as udev
// and the kernel would (real pseudo-terminals standing for the devices), and
// the COMn link that makes a port number open one of them.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <memory>

#include "ModemSim.h"
#include "common/Cp1251.h"
#include "phone/ComPort.h"
#include "phone/SerialDevices.h"
#include "support/TempWorkDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A pseudo-terminal held open for the test: its slave stands for a device.
class Pty {
 public:
  // When openpty fails, name_ stays empty and both descriptors stay -1, so the destructor closes
  // nothing and a test can tell the failure by an empty Path().
  Pty() {
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0) name_ = name;
  }
  // The terminal's node under /dev/pts goes away with its master, so a Pty must outlive each step
  // that expects its device to be present.
  ~Pty() {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  // A copy would close the same two descriptors a second time.
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  const std::string& Path() const { return name_; }
  // The udev database keeps a character device's record in a file named by its device number, for
  // example c136:5 for /dev/pts/5. The number is st_rdev, that of the node itself, and not st_dev,
  // that of the file system holding it.
  std::string UdevName() const {
    struct stat st;
    stat(name_.c_str(), &st);
    return "c" + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string name_;
};

class SerialDevicesTest : public ::testing::Test {
 protected:
  // The by-id folder is left out on purpose of the folders made here: ById makes it with the first
  // link, so a test can start as a machine without any USB serial device does.
  SerialDevicesTest() {
    roots.byId = work.path() + "/dev/serial/by-id";
    roots.dev = work.path() + "/dev";
    roots.sysClassTty = work.path() + "/sys/class/tty";
    roots.udevData = work.path() + "/run/udev/data";
    fs::create_directories(roots.dev);
    fs::create_directories(roots.sysClassTty);
    fs::create_directories(roots.udevData);
  }
  // The target is not checked, so a link to a missing device can be made too. What comes back is
  // the link's own path, the one a listed device is expected to carry, not the path it leads to.
  std::string ById(const std::string& name, const std::string& target) {
    fs::create_directories(roots.byId);
    const std::string path = roots.byId + "/" + name;
    fs::create_symlink(target, path);
    return path;
  }
  std::string InDev(const std::string& name, const std::string& target) {
    const std::string path = roots.dev + "/" + name;
    fs::create_symlink(target, path);
    return path;
  }

  TempWorkDir work;
  SerialDeviceRoots roots;
};

TEST_F(SerialDevicesTest, ListsEachDeviceOnceWithItsMakerAndModel) {
  Pty cp2102, quectel, zte, huawei;
  ASSERT_FALSE(huawei.Path().empty());
  const std::string cp2102Id = ById("usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0", cp2102.Path());
  // This record holds the vendor twice. The expected description starts with "Silicon Labs", the
  // database's spelling, so that one wins over ID_VENDOR.
  work.write("run/udev/data/" + cp2102.UdevName(),
             "S:serial/by-id/usb-Silicon_Labs...\nE:ID_VENDOR=Silicon_Labs\nE:ID_VENDOR_FROM_DATABASE=Silicon Labs\n"
             "E:ID_MODEL_FROM_DATABASE=CP210x UART Bridge\n");
  InDev("ttyUSB0", cp2102.Path());  // the same device: listed by its by-id name only
  // Without a udev record the description comes from the link's name: "usb-" and "-if02-port0"
  // fall away and underscores become blanks, which leaves "Quectel EC25 0123".
  const std::string quectelId = ById("usb-Quectel_EC25_0123-if02-port0", quectel.Path());
  const std::string zteId = ById("usb-ZTE_MF626-if00", zte.Path());
  // Without database names the record's own fields serve: the escape \x20 in the encoded vendor is
  // read as a blank, and the underscore in the model becomes one, giving "ZTE Corp MF 626".
  work.write("run/udev/data/" + zte.UdevName(), "E:ID_VENDOR_ENC=ZTE\\x20Corp\nE:ID_MODEL=MF_626\n");
  // An ACM modem the kernel describes in /sys only.
  const std::string acm = InDev("ttyACM0", huawei.Path());
  // The kernel's folder is looked up by the name of the device the entry leads to. For /dev/pts/7
  // that is "7", so the folder below is named so and not ttyACM0.
  const std::string pts = huawei.Path().substr(huawei.Path().rfind('/') + 1);
  work.write("sys/devices/usb1/1-1/product", "Mobile Broadband\n");
  work.write("sys/devices/usb1/1-1/manufacturer", "HUAWEI\n");
  fs::create_directories(work.path() + "/sys/devices/usb1/1-1/1-1:1.0");
  fs::create_directories(roots.sysClassTty + "/" + pts);
  // The device link leads to the interface folder 1-1:1.0, while product and manufacturer lie one
  // level higher in 1-1, so the lookup has to climb to find them.
  fs::create_symlink(work.path() + "/sys/devices/usb1/1-1/1-1:1.0", roots.sysClassTty + "/" + pts + "/device");
  // A UART the kernel found, one it did not, and entries that are no devices.
  const std::string uart = InDev("ttyS0", "/dev/null");
  // The type is found under the entry's own name, ttyS0, although the link leads to /dev/null.
  // Type 4 gets the port listed, and type 0 below keeps ttyS1 out.
  work.write("sys/class/tty/ttyS0/type", "4\n");
  InDev("ttyS1", "/dev/zero");
  work.write("sys/class/tty/ttyS1/type", "0\n");
  // Four more entries that must stay out: a ttyS port without a type file, a plain file with a
  // device's name, a name that ends in no number, and a by-id link leading nowhere.
  InDev("ttyS2", "/dev/full");
  work.write("dev/ttyUSB9", "");
  InDev("ttyUSBx", "/dev/null");
  ById("usb-Gone_Modem-if00-port0", "/nonexistent/ttyUSB7");

  const std::vector<SerialDevice> devices = ListSerialDevices(roots);

  // The order is part of what is tested: by-id links sorted by name come first, so Quectel
  // precedes the CP2102 made before it, then ttyACM0, then ttyS0.
  struct Expected {
    std::string path, device, description;
  } const expected[] = {
      {quectelId, quectel.Path(), "Quectel EC25 0123"},
      {cp2102Id, cp2102.Path(), "Silicon Labs CP210x UART Bridge"},
      {zteId, zte.Path(), "ZTE Corp MF 626"},
      {acm, huawei.Path(), "HUAWEI Mobile Broadband"},
      {uart, "/dev/null", ""},
  };
  // A wrong count must stop the test here, since the loop and the label checks below index both
  // lists.
  ASSERT_EQ(devices.size(), std::size(expected));
  for (size_t i = 0; i < devices.size(); ++i) {
    SCOPED_TRACE(expected[i].path);
    EXPECT_EQ(devices[i].path, expected[i].path);
    EXPECT_EQ(devices[i].device, expected[i].device);
    EXPECT_EQ(devices[i].description, expected[i].description);
  }
  // A label is the description with the path in brackets, or the path alone when there is no
  // description.
  EXPECT_EQ(SerialDeviceLabel(devices[1]), "Silicon Labs CP210x UART Bridge (" + cp2102Id + ")");
  EXPECT_EQ(SerialDeviceLabel(devices[4]), uart);
}

TEST_F(SerialDevicesTest, AChosenDeviceIsWhatItsPortNumberOpens) {
  fs::create_directories("sim");
  modem_sim::ModemSimOptions options;
  options.dir = work.path() + "/sim";
  options.portNumber = 9;
  modem_sim::ModemSim modem(options);
  std::string error;
  ASSERT_TRUE(modem.Start(&error)) << error;
  // The by-id link is given the terminal behind the simulator's own link, so it does not depend on
  // the simulator's port number 9.
  const std::string modemId = ById("usb-Plover_Test_Modem_0001-if00-port0", fs::read_symlink(modem.LinkPath()));
  Pty other;
  const std::string otherId = ById("usb-Other_Modem-if00-port0", other.Path());
  ASSERT_EQ(ListSerialDevices(roots).size(), 2u);
  // Without a COM4 link the number falls back to the serial port one lower, since COM1 stands for
  // ttyS0.
  EXPECT_EQ(PortDeviceOf(4), "/dev/ttyS3");

  // A link the user made by hand is replaced like one Plover wrote.
  fs::create_symlink(other.Path(), "COM4");
  const PortChoice choice = ChoosePortDevice(4, modemId);
  EXPECT_TRUE(choice.ok);
  EXPECT_EQ(choice.text, Ru("Порт COM4 теперь открывает ") + modemId + ".");
  EXPECT_TRUE(fs::is_symlink("COM4"));
  // The link holds the by-id path and not the terminal it resolves to, so the number keeps to the
  // same modem when the system gives its device another name.
  EXPECT_EQ(fs::read_symlink("COM4"), modemId);
  EXPECT_EQ(PortDeviceOf(4), modemId);
  EXPECT_EQ(ComPort::PortPath(4), "COM4");

  // Opening by number goes from COM4 through the by-id link to the simulator. The answer, the echo
  // "AT\r" and then OK, shows that the old link to the silent terminal is no longer followed.
  ComPort port;
  ASSERT_TRUE(port.OpenPort(4));
  ASSERT_TRUE(port.ConfigurePort(9600));
  EXPECT_EQ(port.SendReceive("AT\r", 20), "AT\r\r\nOK\r\n");
  port.ClosePort();

  const PortChoice again = ChoosePortDevice(4, modemId);
  EXPECT_TRUE(again.ok);
  EXPECT_EQ(again.text, Ru("Порт COM4 уже открывает ") + modemId + ".");
  for (const auto& entry : fs::directory_iterator(".")) {
    // rfind with position 0 matches at the start of the name only, so COM4 itself passes and a
    // name such as COM4.tmp would fail.
    EXPECT_EQ(entry.path().filename().string().rfind("COM4.", 0), std::string::npos) << "no temporary link is left";
  }
}

TEST_F(SerialDevicesTest, NothingIsWrittenWhenTheDeviceIsGoneOrTheEntryIsNoLink) {
  Pty modem;
  const std::string id = ById("usb-Plover_Test_Modem-if00-port0", modem.Path());
  struct Case {
    const char* name;
    int number;
    std::string device;
    const char* entry;  // what COM<number> is before: "link", "file", "folder" or none
    const char* text;   // a part of the refusal
  } const cases[] = {
      {"unplugged after the list", 4, roots.byId + "/usb-Unplugged-if00-port0", "link", "больше нет"},
      {"never a device", 4, "/etc/hostname", "", "больше нет"},
      {"a file of the user's", 4, id, "file", "это не ссылка"},
      {"a folder of the user's", 4, id, "folder", "это не ссылка"},
      {"number 0", 0, id, "", "от 1 до 999"},
      {"number 1000", 1000, id, "", "от 1 до 999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh current folder, where the relative COM names land, so nothing left by
    // one case reaches the next. The by-id links stay in the fixture's folder and are given by
    // full path.
    TempWorkDir folder;
    const std::string entry = "COM" + std::to_string(c.number);
    const std::string kind = c.entry;
    if (kind == "link") fs::create_symlink("/dev/ttyUSB3", entry);
    if (kind == "file") folder.write(entry, "mine");
    if (kind == "folder") fs::create_directory(entry);

    const PortChoice choice = ChoosePortDevice(c.number, c.device);

    EXPECT_FALSE(choice.ok);
    // The refusal is in code page 1251, so the expected part is converted before the search, and
    // the whole text is converted back for the failure message.
    EXPECT_NE(choice.text.find(Ru(c.text)), std::string::npos) << FromCp1251(choice.text).toStdString();
    if (kind == "link") {
      EXPECT_EQ(fs::read_symlink(entry), "/dev/ttyUSB3");
    } else if (kind == "file") {
      EXPECT_EQ(folder.read(entry), "mine");
    } else if (kind == "folder") {
      EXPECT_TRUE(fs::is_directory(entry));
    }
    size_t entries = 0;
    // The expected entry counts 1 and a stray one 100, so a sum of 1 can't come from a single
    // wrong entry standing in for the right one.
    for (const auto& e : fs::directory_iterator(".")) entries += e.path().filename() == entry ? 1 : 100;
    EXPECT_EQ(entries, kind.empty() ? 0u : 1u) << "nothing else was written";
  }
}

// Events are delivered only with an application object.
QCoreApplication& App() {
  // QCoreApplication keeps references to argc and argv, so they must live as long as it does,
  // which is to the end of the process.
  static int argc = 1;
  static char name[] = "serial_devices_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  return *QCoreApplication::instance();
}

// Runs events until the watcher's list has count devices; false after the limit.
bool WaitForDevices(SerialDeviceWatcher& watcher, size_t count) {
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < until) {
    // processEvents returns once nothing is pending, without waiting for more, so this loop polls
    // until the count fits or five seconds have passed.
    App().processEvents(QEventLoop::AllEvents, 50);
    if (watcher.Devices().size() == count) return true;
  }
  return false;
}

TEST_F(SerialDevicesTest, TheListFollowsDevicesPluggedInAndOut) {
  App();
  SerialDeviceWatcher watcher(roots);
  int changes = 0;
  QObject::connect(&watcher, &SerialDeviceWatcher::devicesChanged, [&] { ++changes; });
  EXPECT_TRUE(watcher.Devices().empty());

  // The first USB serial device: udev makes /dev/serial/by-id with its link.
  Pty modem;
  const std::string id = ById("usb-Plover_Test_Modem-if00-port0", modem.Path());
  ASSERT_TRUE(WaitForDevices(watcher, 1));
  EXPECT_EQ(watcher.Devices()[0].path, id);
  // New folders and the link inside them are several changes on disk, but the list changed once
  // and is told once.
  EXPECT_EQ(changes, 1);

  Pty second;
  InDev("ttyACM0", second.Path());
  ASSERT_TRUE(WaitForDevices(watcher, 2));

  fs::remove(id);
  ASSERT_TRUE(WaitForDevices(watcher, 1));
  EXPECT_EQ(watcher.Devices()[0].device, second.Path());
  // The last one gone with its folder, then a new one in a new folder.
  fs::remove_all(work.path() + "/dev/serial");
  fs::remove(roots.dev + "/ttyACM0");
  ASSERT_TRUE(WaitForDevices(watcher, 0));
  // The by-id folder is a new one under the old name. A watch on the removed folder tells nothing
  // of it, so the watcher has to find the folder again.
  ById("usb-Plover_Test_Modem-if00-port0", modem.Path());
  ASSERT_TRUE(WaitForDevices(watcher, 1));
}

}  // namespace
