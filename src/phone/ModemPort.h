#pragma once
// What the SMS command set, the connect sequence, the polling pass and the
// sender need of a serial link. ComPort is the real one; tests put a scripted
// port in its place, so everything above the link runs without a device.
#include <string>

class ModemPort {
 public:
  virtual ~ModemPort() = default;

  // False also when a port is open already: the caller must close it first.
  virtual bool OpenPort(int number) = 0;
  virtual bool ConfigurePort(int baud) = 0;
  // Writes command, waits waitMs and hands back what arrived; a failed write
  // or read comes back as one of ComPort's fixed error replies.
  virtual std::string SendReceive(const std::string& command, int waitMs) = 0;
  // What arrives next, without writing and without dropping queued bytes.
  virtual std::string ReadMore() = 0;
  virtual void ClosePort() = 0;
  virtual bool PortIsOpen() = 0;
};
