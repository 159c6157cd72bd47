#pragma once
// A simulated GSM modem on a pseudo-terminal, published as the link COM<n>
// in a folder, so Plover opens it like a serial port. Usable in-process from
// tests (this class) and as the program plover-modem-sim.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ModemCore.h"
#include "SmsParts.h"
#include "TrackerRoute.h"

namespace modem_sim {

struct ModemSimOptions {
  std::string dir = ".";
  int portNumber = 4;
  int delayMs = 0;             // before every reply
  std::string trackerNumber;   // texts sent here are answered with a report
  int trackerDelayMs = 2000;   // from the sent text to the stored report
  int reportEverySeconds = 0;  // 0: no reports of the tracker's own accord
  int layout = 0;              // 1..kReportLayouts, or 0 to rotate through 1..3
  bool ucs2Reports = false;    // the tracker's reports arrive as UCS2 bodies
  bool pduOnly = false;        // the modem refuses text mode and speaks PDU only
};

class ModemSim {
 public:
  explicit ModemSim(ModemSimOptions options);
  ~ModemSim();
  ModemSim(const ModemSim&) = delete;
  ModemSim& operator=(const ModemSim&) = delete;

  // Opens the pty, makes the modem's side raw, creates the link and starts
  // answering. False with a reason when any step fails.
  bool Start(std::string* error = nullptr);
  // Stops answering, removes the link and closes the pty.
  void Stop();
  std::string LinkPath() const { return linkPath_; }

  // Memory.
  int Store(Memory memory, const StoredSms& sms);
  void StoreAt(Memory memory, int cell, const StoredSms& sms);
  std::optional<StoredSms> Cell(Memory memory, int cell);
  int Used(Memory memory);
  // The parts of a long message, in order: those whose numbers are given, or
  // every one. Their cells, 0 for a part the memory had no room for; empty
  // when the text has no form in its coding.
  std::vector<int> StoreParts(Memory memory, const LongSms& sms, const std::vector<int>& numbers = {});
  // A modem that refuses AT+CMGF=1 and speaks PDU only.
  void SetTextModeRefused(bool on);
  // A report of the tracker, stored into the memory selected for reading.
  int StoreTrackerReport();
  // The tracker's next reports: their layout, whether it has a fix, the
  // centre of its route, and whether they arrive as UCS2.
  void SetTrackerLayout(int layout);
  void SetTrackerFix(bool fix);
  void SetRouteCentre(RoutePoint centre);
  void SetUcs2Reports(bool on);

  std::vector<SentSms> Sent();
  std::vector<std::string> Commands();
  // The modem's own clock: when each of the latest thousand commands had come
  // whole and when the last byte of its reply went out (none for a command
  // left unanswered), and when the latest +CMTI went out.
  struct ExchangeTimes {
    std::string command;
    std::chrono::steady_clock::time_point received;
    std::optional<std::chrono::steady_clock::time_point> answered;
  };
  std::vector<ExchangeTimes> ExchangeClock();
  std::optional<std::chrono::steady_clock::time_point> LastAnnounced();
  void SetEcho(bool on);
  // Announce every message stored with +CMTI, also without an AT+CNMI that
  // asked for it (a modem set up so before Plover connected).
  void SetAnnouncing(bool on);

  // Faults.
  void SetSilent(bool on);
  // Replaces the reply to commands that start with prefix; an empty reply
  // leaves them unanswered.
  void SetReplyOverride(const std::string& prefix, const std::string& reply);
  // Answer to a message text instead of sending it (e.g. "\r\n+CMS ERROR: 500\r\n").
  void SetSendFailure(const std::string& reply);
  void SetExtraDelay(int ms);                           // replies arrive this much later
  void SetPieces(size_t bytes, int gapMs);              // replies arrive in pieces
  void SetPadding(size_t bytes);                        // an information line this long before the result
  void InjectUnsolicitedOnce(const std::string& line);  // into the middle of the next reply
  // Replies to commands that start with prefix: the echo at once, the rest
  // this much later.
  void SetCommandDelay(const std::string& prefix, int ms);
  void SetRepeatedResult(bool on);  // every final result line comes twice
  void SetWithoutResult(bool on);   // no final result line at all
  // count +CMTI lines, gapMs apart, for cells 1, 2, ... of the phone's memory.
  void FloodIndications(int count, int gapMs);
  // The next reply stops halfway and the device is gone.
  void DropMidReply();
  void ClearFaults();
  // Closes the modem's side of the pty, as if the device was unplugged.
  void Vanish();

  // Runs action once, on the modem's own thread, right after the first
  // command starting with prefix has been answered (or left unanswered), and
  // before the modem reads on: a fault that must begin at an exact point of
  // an exchange. The action may call this class, Vanish included.
  void AfterCommand(const std::string& prefix, std::function<void(ModemSim&)> action);

 private:
  struct Faults {
    bool silent = false;
    int extraDelayMs = 0;
    size_t pieceBytes = 0;
    int pieceGapMs = 0;
    size_t paddingBytes = 0;
    std::string unsolicited;
    std::vector<std::pair<std::string, int>> commandDelays;
    bool repeatedResult = false;
    bool withoutResult = false;
    bool dropMidReply = false;
  };

  void ServeLoop();
  void TrackerLoop();
  void FloodLoop(int count, int gapMs);
  void Deliver(std::string reply, const std::string& command, std::unique_lock<std::mutex>& lock);
  std::string WithFaults(std::string reply);
  bool WriteSpaced(const std::string& bytes, std::unique_lock<std::mutex>& lock);
  int CommandDelay(const std::string& command) const;
  void RunAfterCommand(const std::string& command, std::unique_lock<std::mutex>& lock);
  bool WaitStopped(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds span);
  void WriteAll(const std::string& bytes);
  void CloseDeviceLocked();
  int StoreReportLocked();
  void AnnounceLocked(Memory memory, int cell);

  ModemSimOptions options_;
  std::string linkPath_;
  int master_ = -1;
  int slave_ = -1;  // held open so the pty survives between Plover's opens
  int wake_[2] = {-1, -1};

  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  bool vanishRequested_ = false;
  ModemCore core_;
  Faults faults_;
  TrackerRoute route_;
  std::vector<std::chrono::steady_clock::time_point> reportsDue_;
  bool announcing_ = false;
  bool floodStop_ = false;
  std::vector<std::pair<std::string, std::function<void(ModemSim&)>>> afterCommand_;
  std::vector<ExchangeTimes> exchangeClock_;
  std::optional<std::chrono::steady_clock::time_point> lastAnnounced_;
  std::thread server_;
  std::thread tracker_;
  std::thread flood_;
};

}  // namespace modem_sim
