#pragma once
// Connecting to the phone on its serial port and letting it go again. The
// sequence reports every step as one status sentence (code page 1251); the
// window decides where those go and what the outcome changes.
#include <chrono>
#include <functional>
#include <string>

#include "phone/SmsMode.h"

class ModemPort;

using StatusSink = std::function<void(const std::string& text)>;

// Asks the user for the SIM card's PIN and puts it in pin; false when none
// was given. Called on the sequence's own thread.
using PinRequest = std::function<bool(std::string& pin)>;

// The wait every AT exchange of the program is given, in milliseconds.
inline constexpr int kAtWaitMs = 20;

// How long the sequence gives the phone. The program keeps the defaults; a
// test of the sequence's decisions over a scripted port needs no pauses.
struct LinkPacing {
  // Some phones need a moment after the port opens before they take commands.
  std::chrono::milliseconds settle{1500};
  int atWaitMs = kAtWaitMs;
  // Whether the phone is asked to announce new messages; a benchmark turns
  // it off to time the sequence as it was before.
  bool askIndications = true;
  // Which modes the sequence may set up.
  enum class Modes {
    kTextOnly,   // a phone that refuses text mode fails the sequence
    kTextOrPdu,  // text mode, and PDU mode when the phone refuses it
    kPduOnly,    // PDU mode from the start (plover.ini: SmsMode=PDU)
  };
  Modes modes = Modes::kTextOnly;
};

enum class ConnectOutcome {
  kConnected,
  kPortUnavailable,  // the port did not open
  kFailed,           // a later step failed; the port stays open until DisconnectPhone
};

// Opens and configures the port, shakes hands with "AT", opens the SIM card
// when it waits for its PIN (asking askPin for it), switches the phone to SMS
// text mode with the full read header, asks for delivery reports and for
// new-message indications. A refused delivery-report setting is reported but
// is no failure, a refused full header is not even reported, a phone that
// does not know AT+CPIN or announces nothing is used all the same. A port
// left open by a failed step stays open until DisconnectPhone.
ConnectOutcome RunConnectSequence(ModemPort& port, int portNumber, int baud, const StatusSink& show,
                                  const PinRequest& askPin, const LinkPacing& pacing = {});

struct LinkSetup {
  ConnectOutcome outcome = ConnectOutcome::kFailed;
  // The mode the phone was set to, for the passes and the sender.
  SmsMode mode = SmsMode::kText;
};

// The sequence in the modes pacing allows. In PDU mode the text-mode
// settings (the full read header, the send parameters) are left out: the
// read PDU holds everything, and each sent PDU asks for its delivery report.
LinkSetup SetUpLink(ModemPort& port, int portNumber, int baud, const StatusSink& show, const PinRequest& askPin,
                    const LinkPacing& pacing = {});

// The sequence with nobody to ask for a PIN. True when the phone can be polled.
bool ConnectPhone(ModemPort& port, int portNumber, int baud, const StatusSink& show, const LinkPacing& pacing = {});

void DisconnectPhone(ModemPort& port, const StatusSink& show);
