// plover-modem-sim: a simulated GSM modem (and a tracker that answers it) on a
// pseudo-terminal, for using and testing Plover without hardware.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ControlServer.h"
#include "ModemSim.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: plover-modem-sim --dir DIR --port-number N [--tracker-number NUM]\n"
               "         [--report-every SECONDS] [--delay-ms N] [--control-port PORT] [--layout 0-8]\n"
               "         [--ucs2 0|1] [--pdu-only 0|1]\n");
}

// Accepts a decimal number only if the whole text is used up and it lies within low and high. On
// failure value is untouched, so a default survives.
bool ParseInt(const char* text, int low, int high, int& value) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

bool ParseFlag(const char* text, bool& value) {
  int number = 0;
  if (!ParseInt(text, 0, 1, number)) return false;
  value = number == 1;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  modem_sim::ModemSimOptions options;
  // -1 means no control server. 0 is a valid request, so the tests below compare with >= 0.
  int controlPort = -1;
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    // Each flag takes a value, so one in last place is an error. Bad usage exits with 2, a failed
    // start with 1.
    if (i + 1 >= argc) {
      Usage();
      return 2;
    }
    const char* value = argv[++i];
    bool ok = true;
    if (flag == "--dir")
      options.dir = value;
    else if (flag == "--port-number")
      ok = ParseInt(value, 1, 999, options.portNumber);
    else if (flag == "--tracker-number")
      options.trackerNumber = value;
    else if (flag == "--report-every")
      ok = ParseInt(value, 0, 86400, options.reportEverySeconds);
    else if (flag == "--delay-ms")
      ok = ParseInt(value, 0, 60000, options.delayMs);
    else if (flag == "--control-port")
      ok = ParseInt(value, 0, 65535, controlPort);
    else if (flag == "--layout")
      ok = ParseInt(value, 0, modem_sim::kReportLayouts, options.layout);
    else if (flag == "--ucs2")
      ok = ParseFlag(value, options.ucs2Reports);
    else if (flag == "--pdu-only")
      ok = ParseFlag(value, options.pduOnly);
    else
      ok = false;
    if (!ok) {
      Usage();
      return 2;
    }
  }

  // Signals are taken synchronously below, so block them before any thread starts.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  // New threads inherit this mask, so SIGTERM and SIGINT stay pending for sigwait instead of
  // ending the process before the link is removed.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  modem_sim::ModemSim sim(options);
  std::string error;
  if (!sim.Start(&error)) {
    std::fprintf(stderr, "plover-modem-sim: %s\n", error.c_str());
    return 1;
  }
  // Declared after sim, so it is destroyed first on every way out.
  modem_sim::ControlServer control(sim);
  if (controlPort >= 0) {
    int port = control.Start(controlPort);
    if (port < 0) {
      std::fprintf(stderr, "plover-modem-sim: cannot listen on 127.0.0.1:%d\n", controlPort);
      return 1;
    }
    // Replaces the requested port with the one Start reports, which is the one printed below.
    controlPort = port;
  }
  std::printf("ready\n");
  if (controlPort >= 0) std::printf("control 127.0.0.1:%d\n", controlPort);
  // Output to a pipe is buffered in full, so without the flush a program waiting for "ready" would
  // not see it while main sleeps in sigwait.
  std::fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  // The control server goes first, as it was given the modem to work on.
  control.Stop();
  sim.Stop();  // removes the link
  return 0;
}
