#pragma once
// Connecting to the phone on its serial port and letting it go again. The
// sequence reports every step as one status sentence (code page 1251); the
// window decides where those go and what the outcome changes.
#include <functional>
#include <string>

class ComPort;

using StatusSink = std::function<void(const std::string& text)>;

// Opens and configures the port, shakes hands with "AT", switches the phone to
// SMS text mode and asks for delivery reports. True when the phone can be
// polled; a refused delivery-report setting is reported but is no failure.
// A port left open by a failed step stays open until DisconnectPhone.
bool ConnectPhone(ComPort& port, int portNumber, int baud, const StatusSink& show);

void DisconnectPhone(ComPort& port, const StatusSink& show);

// The wait every AT exchange of the program is given, in milliseconds.
inline constexpr int kAtWaitMs = 20;
