#pragma once
// One polling pass over the phone's SMS memory, run by the phone service for
// a tick of the polling timer. The pass reads its settings and shows what it
// does only through its sink; once the sink reports the window gone the pass
// ends at once and uses the port no more.
#include <atomic>
#include <string>
#include <vector>

#include "common/TrackerAddress.h"
#include "phone/PhoneLink.h"
#include "phone/SeenMessages.h"
#include "phone/ShownReport.h"
#include "phone/SmsLog.h"

class ModemPort;
class PartStore;

// What a pass reads of the settings, at the moment it is about to use the port.
struct PassSettings {
  int storage = 2;  // memory number for SelectStorage: 1 = "SM", 2 = "ME"
  int cells = 0;    // how many cells, from 1, are read
  std::string trackerNumber;
  // Every tracker of the list, the first one that of trackerNumber; reports
  // are routed among them (phone/TrackerRouting.h). Empty: trackerNumber's
  // tracker alone.
  std::vector<TrackerAddress> trackers;
};

// The trackers a pass routes its reports among.
std::vector<TrackerAddress> RoutedTrackers(const PassSettings& settings);

// Everything the user sees of a pass. Each call returns false once the window
// is gone, and the pass then ends.
class PollSink {
 public:
  virtual ~PollSink() = default;

  virtual bool ReadSettings(PassSettings& settings) = 0;
  // A sentence for the message line.
  virtual bool ShowStatus(const std::string& text) = 0;
  // A recognised position report of the tracker. What the window does after
  // showing it (a map build) it does on its own: the pass goes on.
  virtual bool ShowReport(const ShownReport& report) = 0;
  virtual bool WindowGone() = 0;
  // The modem no longer answers: the window lets the port go, unticks its
  // connect box and shows text, which says why and how to connect again.
  virtual bool ModemLost(const std::string& text) = 0;
};

struct PollOptions {
  std::string smsLogPath = kSmsLogFile;
  int atWaitMs = kAtWaitMs;
  // The mode the connect sequence found.
  SmsMode smsMode = SmsMode::kText;
  // Where the parts of long messages wait for the rest, shared by the
  // passes of the link; none: each part is handled on its own.
  PartStore* parts = nullptr;
};

// How the owner of the port tells a running pass, from another thread, that
// the link is ending.
struct PassControl {
  // The user let the link go, or the program is closing: the port may close
  // under the pass, whose failing exchanges then say nothing of a lost modem.
  std::atomic<bool> linkEnding{false};
  // The program is closing: the pass stops before its next exchange.
  std::atomic<bool> closing{false};
};

// A whole pass over a connected phone: the memory selection and every cell
// the settings name, in order. The owner of the port runs one pass at a time
// and none while it is not connected. seen is what the passes of this run
// have logged.
void RunPollingPass(ModemPort& port, const PassControl& control, PollSink& sink, SeenMessages& seen,
                    const PollOptions& options = {});

// What a pass says when the phone holds more messages than the cells it reads.
std::string UnreadText(int unread, int cells);

// True when the text holds "TR101", "TR102", "Longitude =" or "Device Over ".
bool IsTrackerMessage(const std::string& text);

// Whether a message from sender may be taken as the tracker's. Until a number
// is entered (empty, no digit, or the design value "80000000000") every sender
// may; after that, the last ten digits of both numbers must agree, so that
// "+79161234567" and "89161234567" are the same phone.
bool SenderIsTracker(const std::string& sender, const std::string& trackerNumber);

// The memory a pass selects for a ComboBox4 index: index + 1, the phone's own
// memory (2) when nothing is selected.
int StorageForIndex(int comboIndex);
