#pragma once
// The serial devices present, and making port number n open one of them.
//
// Plover opens port n as the entry "COMn" of its working directory when there
// is one, else /dev/ttyS(n-1) (ComPort::PortPath). Choosing a device writes
// that entry as a symbolic link to it, the same link a user can make by hand,
// so one rule serves both ways and the phone link reads no setting to open
// its port. A USB device is linked by its /dev/serial/by-id name, which stays
// the same whichever ttyUSB number it gets when plugged in.
#include <QObject>
#include <QTimer>
#include <string>
#include <vector>

class QFileSystemWatcher;

// Where the system keeps what is listed; tests point these at folders of their own.
struct SerialDeviceRoots {
  std::string byId = "/dev/serial/by-id";
  std::string dev = "/dev";
  std::string sysClassTty = "/sys/class/tty";
  std::string udevData = "/run/udev/data";
};

struct SerialDevice {
  std::string path;         // what a link points to: /dev/serial/by-id/... or /dev/ttyUSB0
  std::string device;       // the device node it names, links resolved
  std::string description;  // maker and model when known, cp1251; may be empty
  bool operator==(const SerialDevice&) const = default;
};

// Devices under /dev/serial/by-id, then /dev/ttyACM*, /dev/ttyUSB* (each once:
// one that has a by-id name is listed by that name) and the /dev/ttyS* whose
// UART the kernel found (the others are nodes without hardware). Maker and
// model come from udev's database, else from the USB device in /sys, else from
// the by-id name.
std::vector<SerialDevice> ListSerialDevices(const SerialDeviceRoots& roots = {});

// "Silicon Labs CP2102 (/dev/serial/by-id/usb-...)", or the path alone; cp1251.
std::string SerialDeviceLabel(const SerialDevice& device);

struct PortChoice {
  bool ok = false;
  std::string text;  // what the user reads, cp1251
};

// Makes port number (1..999) open device: the entry COM<number> of folder
// becomes a link to it, replaced in one step. Nothing is written when the
// device is gone (unplugged between the list and the choice) or when the
// entry is something other than a link (a file or folder the user put there).
PortChoice ChoosePortDevice(int number, const std::string& device, const std::string& folder = ".");

// What port number opens now: the target of its link, its entry, or /dev/ttyS(n-1).
std::string PortDeviceOf(int number, const std::string& folder = ".");

// The list kept up to date: a device plugged in or out changes /dev (and
// /dev/serial/by-id, which udev creates with the first USB serial device and
// removes with the last), and the list is read again shortly after.
class SerialDeviceWatcher : public QObject {
  Q_OBJECT

 public:
  explicit SerialDeviceWatcher(SerialDeviceRoots roots = {}, QObject* parent = nullptr);

  const std::vector<SerialDevice>& Devices() const { return devices_; }
  // Reads the list now; emits devicesChanged when it differs.
  void Refresh();

  // How long the watcher lets a plug-in settle before it reads the list:
  // udev adds the by-id link a little after the device node.
  static constexpr int kSettleMs = 300;

 signals:
  void devicesChanged();

 private:
  void Watch();

  SerialDeviceRoots roots_;
  QFileSystemWatcher* watcher_;
  QTimer settle_;
  std::vector<SerialDevice> devices_;
};
