#pragma once
// Why the phone's port did not open, in words the user can act on.
#include <string>

// The device an open tried and the errno of the step that refused it (the
// open, the lock or the exclusive mode); 0 when nothing more is known.
struct PortOpenFailure {
  std::string device;
  int error = 0;
};

// "Невозможно открыть порт телефона." followed, when known, by the device
// and the reason: no such device, no permission (the help page's dialout
// step), or another program holding the port. Code page 1251.
std::string PortOpenFailureText(const PortOpenFailure& failure);

// How a device path is shown: an entry of the working directory with its
// full path and, for a link, what it points to.
std::string ShownDevice(const std::string& path);
