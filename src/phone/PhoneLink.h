#pragma once
// Connecting to the phone on its serial port and letting it go again. The
// sequence reports every step as one status sentence (code page 1251); the
// window decides where those go and what the outcome changes.
#include <chrono>
#include <functional>
#include <string>

class ModemPort;

using StatusSink = std::function<void(const std::string& text)>;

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
};

// Opens and configures the port, shakes hands with "AT", switches the phone to
// SMS text mode with the full read header, asks for delivery reports and for
// new-message indications. True when the phone can be polled; a refused
// delivery-report setting is reported but is no failure, a refused full header
// is not even reported, and a phone that announces nothing is polled all the
// same. A port left open by a failed step stays open until DisconnectPhone.
bool ConnectPhone(ModemPort& port, int portNumber, int baud, const StatusSink& show, const LinkPacing& pacing = {});

void DisconnectPhone(ModemPort& port, const StatusSink& show);
