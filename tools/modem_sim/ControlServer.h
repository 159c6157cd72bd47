#pragma once
// Line protocol on 127.0.0.1 to drive a running simulated modem from outside.
// Arguments are separated by blanks; each is percent-encoded (%0D%0A for a
// line end, %20 for a blank, any byte as %XX). Every request is answered by
// lines ending in "OK" or a single "ERR <reason>".
//
//   STORE SM|ME <sender> <time or -> <body>   -> OK <cell>
//   STORE16 SM|ME <sender> <time or -> <UTF-8 text>  -> OK <cell>  (a UCS2 message)
//   PARTS SM|ME <sender> <time or -> 7|8|UCS2 8|16 <reference> all|<n>,<n>... <UTF-8 text>
//                                              -> OK <cell> ...  (parts of a long message:
//                                              the coding, the reference's bits, which parts)
//   PDUONLY on|off                             (the modem refuses text mode)
//   REPORT                                     -> OK <cell>   (a tracker report)
//   LAYOUT 0-8                                 (the tracker's report layout)
//   FIX on|off                                 (off: reports of a last known position)
//   ROUTE <lat> <lon>                          (centre of the tracker's route)
//   UCS2 on|off                                (the tracker's reports as UCS2)
//   CELL SM|ME <n>                             -> <sender> <time> <body> / OK, or ERR empty
//   SENT                                       -> <number> <text> per message, then OK
//   COMMANDS                                   -> <command> per command, then OK
//   ECHO on|off
//   SILENT on|off
//   ERROR <command prefix> <reply>             (empty reply: leave unanswered)
//   SENDFAIL <reply>
//   LATE <ms> | PIECES <bytes> <gap ms> | PAD <bytes> | CMTI <line>
//   DELAY <command prefix> <ms>                (the echo at once, the rest later)
//   TWICE on|off | NOFINAL on|off              (final result lines doubled, or left out)
//   FLOOD <count> <gap ms>                     (+CMTI lines for cells 1, 2, ...)
//   DROP                                       (the next reply stops halfway; the device is gone)
//   ANNOUNCE on|off                            (+CMTI for every message stored)
//   CLEAR                                      (all faults off)
//   VANISH
#include <atomic>
#include <string>
#include <thread>

#include "ModemSim.h"

namespace modem_sim {

std::string PercentEncode(const std::string& bytes);
std::string PercentDecode(const std::string& text);
// One request line, answered; exposed so the protocol is testable without
// a socket.
std::string HandleControlLine(ModemSim& sim, const std::string& line);

class ControlServer {
 public:
  explicit ControlServer(ModemSim& sim) : sim_(sim) {}
  ~ControlServer();
  // Listens on 127.0.0.1:port (0 picks a free port); returns the port, or -1.
  int Start(int port);
  void Stop();

 private:
  void AcceptLoop();
  void Serve(int client);

  ModemSim& sim_;
  int listener_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace modem_sim
