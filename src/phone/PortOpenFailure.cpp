#include "phone/PortOpenFailure.h"

#include <unistd.h>

#include <QString>
#include <cerrno>
#include <climits>

#include "common/Cp1251.h"
#include "common/Tr.h"

namespace {

std::string Reason(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
      return TrCp("PortOpenFailure",
                  "нет такого устройства. Проверьте номер порта на вкладке «Настройки» и что телефон подключён.");
    case EACCES:
    case EPERM:
      return TrCp("PortOpenFailure",
                  "нет прав на доступ к нему. Добавьте себя в группу dialout и войдите в систему заново "
                  "(вкладка «Помощь», раздел «Права доступа»).");
    case EBUSY:
    case EWOULDBLOCK:
      return TrCp("PortOpenFailure",
                  "порт занят другой программой (например, ModemManager). Закройте её или запретите ей этот порт.");
    case ENOTTY:
      return TrCp("PortOpenFailure", "это не последовательный порт.");
    default:
      return WithArgs(TrCp("PortOpenFailure", "ошибка системы %1."), {std::to_string(error)});
  }
}

// File names are in the locale's coding; the status line takes code page 1251.
std::string LocalToCp1251(const std::string& text) { return ToCp1251(QString::fromLocal8Bit(text.c_str())); }

}  // namespace

std::string ShownDevice(const std::string& path) {
  // An empty path would otherwise show as the bare working directory; an absolute one is shown
  // without its link target.
  if (path.empty() || path[0] == '/') return LocalToCp1251(path);
  char cwd[PATH_MAX];
  std::string shown = getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
  char target[PATH_MAX];
  // readlink adds no terminating zero, so n alone gives the length; it is -1 when path is no link.
  // With "com3" linked in "/home/u", the result is "/home/u/com3 -> /dev/ttyUSB0".
  const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  if (n > 0) shown += " -> " + std::string(target, static_cast<size_t>(n));
  return LocalToCp1251(shown);
}

std::string PortOpenFailureText(const PortOpenFailure& failure) {
  if (failure.device.empty() || failure.error == 0) return TrCp("PortOpenFailure", "Невозможно открыть порт телефона.");
  //: %1 is the device's path, %2 the reason, which starts in lower case
  return WithArgs(TrCp("PortOpenFailure", "Невозможно открыть порт телефона. %1: %2"),
                  {ShownDevice(failure.device), Reason(failure.error)});
}
