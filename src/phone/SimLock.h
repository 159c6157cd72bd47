#pragma once
// What the SIM card waits for before the phone takes SMS commands, as the
// answer to AT+CPIN? tells it, and the command that gives it a PIN. A PIN is
// a secret: it lives only as long as the connect sequence that sends it and
// is never written anywhere.
#include <string>

enum class SimLock {
  kReady,    // "+CPIN: READY"
  kPin,      // "+CPIN: SIM PIN": the card waits for its PIN
  kPuk,      // "+CPIN: SIM PUK": too many wrong PINs; only the operator's PUK opens it
  kUnknown,  // ERROR, silence or another state: the phone is used as before, without asking
};

// +CPIN: <code>
SimLock SimLockFromReply(const std::string& reply);

// Digits only, 4 to 8 of them, as the SIM card takes a PIN.
bool PinIsValid(const std::string& pin);

// AT+CPIN="<pin>" with its CR; only for a valid PIN.
std::string PinCommand(const std::string& pin);
