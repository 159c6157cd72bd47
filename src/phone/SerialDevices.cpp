#include "phone/SerialDevices.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QFileSystemWatcher>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "common/Cp1251.h"
#include "common/Tr.h"

namespace {

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool IsCharDevice(const std::string& path, struct stat& st) {
  return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

std::string Cp1251Of(const std::string& utf8) { return ToCp1251(QString::fromUtf8(utf8.c_str())); }

std::string Joined(const std::string& maker, const std::string& model) {
  if (maker.empty()) return model;
  if (model.empty()) return maker;
  return maker + " " + model;
}

std::string Underscores(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

// udev's *_ENC values write unsafe bytes as \xNN.
std::string Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16)));
      i += 3;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// udev's database entry of the device: lines "E:ID_VENDOR=..." among others.
std::string FromUdev(const SerialDeviceRoots& roots, const struct stat& st) {
  std::ifstream in(roots.udevData + "/c" + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev)));
  if (!in) return {};
  std::map<std::string, std::string> values;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("E:", 0) != 0) continue;
    const size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(2, eq - 2)] = line.substr(eq + 1);
  }
  auto pick = [&](const char* fromDatabase, const char* encoded, const char* plain) {
    if (!values[fromDatabase].empty()) return values[fromDatabase];
    if (!values[encoded].empty()) return Trimmed(Unescaped(values[encoded]));
    return Underscores(values[plain]);
  };
  return Cp1251Of(Joined(pick("ID_VENDOR_FROM_DATABASE", "ID_VENDOR_ENC", "ID_VENDOR"),
                         pick("ID_MODEL_FROM_DATABASE", "ID_MODEL_ENC", "ID_MODEL")));
}

// The USB device above the tty in /sys has the maker's and the product's names.
std::string FromSys(const SerialDeviceRoots& roots, const std::string& device) {
  const std::string name = device.substr(device.rfind('/') + 1);
  std::string at = Resolved(roots.sysClassTty + "/" + name + "/device");
  for (int up = 0; up < 4 && at.size() > 1; ++up) {
    const std::string product = FirstLine(at + "/product");
    if (!product.empty()) return Cp1251Of(Joined(FirstLine(at + "/manufacturer"), product));
    at = at.substr(0, at.rfind('/'));
  }
  return {};
}

// "usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0":
// the bus, then maker, model and serial number joined by '_', then the interface.
std::string FromByIdName(std::string name) {
  const size_t bus = name.find('-');
  if (bus != std::string::npos) name = name.substr(bus + 1);
  const size_t interface = name.rfind("-if");
  if (interface != std::string::npos) name = name.substr(0, interface);
  return Cp1251Of(Trimmed(Underscores(name)));
}

bool IsNumbered(const std::string& name, const char* prefix, int& number) {
  const size_t n = std::strlen(prefix);
  if (name.size() <= n || name.compare(0, n, prefix) != 0) return false;
  if (!std::all_of(name.begin() + static_cast<long>(n), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  if (name.size() - n > 6) return false;
  number = std::stoi(name.substr(n));
  return true;
}

// A ttyS node exists for every port the driver could have; "type" is 0 where no UART answered.
bool HasUart(const SerialDeviceRoots& roots, const std::string& name) {
  const std::string type = FirstLine(roots.sysClassTty + "/" + name + "/type");
  return !type.empty() && type != "0";
}

std::string Local(const std::string& path) { return ToCp1251(QString::fromLocal8Bit(path.c_str())); }

std::string WriteFailure(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return TrCp("SerialDevices", "нет прав на запись в эту папку");
    case EROFS:
      return TrCp("SerialDevices", "папка только для чтения");
    case ENOSPC:
    case EDQUOT:
      return TrCp("SerialDevices", "диск переполнен");
    default:
      return WithArgs(TrCp("SerialDevices", "ошибка системы %1"), {std::to_string(err)});
  }
}

}  // namespace

std::vector<SerialDevice> ListSerialDevices(const SerialDeviceRoots& roots) {
  std::vector<SerialDevice> devices;
  std::set<std::string> listed;
  for (const std::string& name : Names(roots.byId)) {
    const std::string path = roots.byId + "/" + name;
    struct stat st;
    if (!IsCharDevice(path, st)) continue;
    SerialDevice d{path, Resolved(path), {}};
    d.description = FromUdev(roots, st);
    if (d.description.empty()) d.description = FromSys(roots, d.device);
    if (d.description.empty()) d.description = FromByIdName(name);
    listed.insert(d.device);
    devices.push_back(std::move(d));
  }
  const char* const kinds[] = {"ttyACM", "ttyUSB", "ttyS"};
  for (const char* kind : kinds) {
    std::vector<std::pair<int, SerialDevice>> numbered;
    for (const std::string& name : Names(roots.dev)) {
      int number = 0;
      if (!IsNumbered(name, kind, number)) continue;
      if (std::strcmp(kind, "ttyS") == 0 && !HasUart(roots, name)) continue;
      const std::string path = roots.dev + "/" + name;
      struct stat st;
      if (!IsCharDevice(path, st)) continue;
      SerialDevice d{path, Resolved(path), {}};
      if (listed.count(d.device)) continue;
      d.description = FromUdev(roots, st);
      if (d.description.empty()) d.description = FromSys(roots, d.device);
      listed.insert(d.device);
      numbered.emplace_back(number, std::move(d));
    }
    std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [number, d] : numbered) devices.push_back(std::move(d));
  }
  return devices;
}

std::string SerialDeviceLabel(const SerialDevice& device) {
  if (device.description.empty()) return Local(device.path);
  return device.description + " (" + Local(device.path) + ")";
}

std::string PortDeviceOf(int number, const std::string& folder) {
  if (number < 1) return {};
  const std::string entry = folder + "/COM" + std::to_string(number);
  struct stat st;
  if (lstat(entry.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) return entry;
    char target[PATH_MAX];
    const ssize_t n = readlink(entry.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : entry;
  }
  return "/dev/ttyS" + std::to_string(number - 1);
}

PortChoice ChoosePortDevice(int number, const std::string& device, const std::string& folder) {
  if (number < 1 || number > 999) return {false, TrCp("SerialDevices", "Номер COM-порта должен быть от 1 до 999.")};
  const std::string port = "COM" + std::to_string(number);
  struct stat st;
  if (!IsCharDevice(device, st)) {
    return {false, WithArgs(TrCp("SerialDevices",
                                 "Устройства %1 больше нет: его отключили? Подключите его и выберите снова. "
                                 "Порт %2 не изменён."),
                            {Local(device), port})};
  }
  const std::string entry = folder + "/" + port;
  if (lstat(entry.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      return {false, WithArgs(TrCp("SerialDevices",
                                   "В рабочей папке уже есть %1, и это не ссылка на устройство: Plover его не "
                                   "заменяет. Уберите его сами, чтобы выбрать устройство здесь."),
                              {port})};
    }
    if (PortDeviceOf(number, folder) == device)
      return {true, WithArgs(TrCp("SerialDevices", "Порт %1 уже открывает %2."), {port, Local(device)})};
  }
  // A link of a name of its own, then renamed over the entry: the entry is
  // always either the old link or the new one.
  std::random_device random;
  std::string temporary;
  int err = EEXIST;
  for (int attempt = 0; attempt < 16 && err == EEXIST; ++attempt) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    temporary = entry + ".";
    for (int i = 0; i < 6; ++i) temporary += kLetters[random() % (sizeof kLetters - 1)];
    err = symlink(device.c_str(), temporary.c_str()) == 0 ? 0 : errno;
  }
  if (err == 0 && rename(temporary.c_str(), entry.c_str()) != 0) {
    err = errno;
    unlink(temporary.c_str());
  }
  if (err != 0) {
    return {false,
            WithArgs(TrCp("SerialDevices", "Не удалось записать ссылку %1 в рабочей папке: %2. Порт %3 не изменён."),
                     {Local(entry), WriteFailure(err), port})};
  }
  return {true, WithArgs(TrCp("SerialDevices", "Порт %1 теперь открывает %2."), {port, Local(device)})};
}

SerialDeviceWatcher::SerialDeviceWatcher(SerialDeviceRoots roots, QObject* parent)
    : QObject(parent), roots_(std::move(roots)), watcher_(new QFileSystemWatcher(this)) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
  connect(&settle_, &QTimer::timeout, this, [this] {
    Watch();
    Refresh();
  });
  Watch();
  devices_ = ListSerialDevices(roots_);
}

void SerialDeviceWatcher::Watch() {
  // A removed folder drops out of the watcher, and by-id comes and goes with
  // the devices: its parent is watched too, and the set renewed after each change.
  const std::string byIdParent = roots_.byId.substr(0, roots_.byId.rfind('/'));
  for (const std::string& folder : {roots_.dev, byIdParent, roots_.byId}) {
    const QString path = QString::fromLocal8Bit(folder.c_str());
    struct stat st;
    if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && !watcher_->directories().contains(path))
      watcher_->addPath(path);
  }
}

void SerialDeviceWatcher::Refresh() {
  std::vector<SerialDevice> now = ListSerialDevices(roots_);
  if (now == devices_) return;
  devices_ = std::move(now);
  emit devicesChanged();
}
