#pragma once
// Messages as the network carries them, for a modem in PDU mode and for the
// parts of long messages: user data with its header, SMS-DELIVER PDUs, and
// the SMS-SUBMIT PDUs a program sends. Written apart from Plover's own
// decoder, so that the two check each other.
#include <string>
#include <vector>

#include "ModemCore.h"

namespace modem_sim {

enum class PartCoding { kGsm7, kEightBit, kUcs2 };

struct LongSms {
  std::string sender;
  std::string time;  // yy/MM/dd,hh:mm:ss+zz
  // UTF-8. In the 7-bit alphabet only ASCII (without the grave accent),
  // line ends and "€" have a form; 8-bit data takes the bytes as they are.
  std::string text;
  PartCoding coding = PartCoding::kGsm7;
  bool wideReference = false;  // a 16-bit reference instead of an 8-bit one
  int reference = 0;
};

// The parts in order, as many as the text needs (at least two), each with
// its concatenation header. Empty when the text has no form in the coding.
std::vector<StoredSms> SplitIntoParts(const LongSms& sms);

// The septets of text in the 7-bit alphabet; false for a character without one.
bool Gsm7Septets(const std::string& utf8, std::vector<int>& septets);

// The SMS-DELIVER PDU of a stored message (hexadecimal, the service centre's
// address in front) and the length AT+CMGR gives for it: the octets after
// the service centre.
std::string DeliverPdu(const StoredSms& sms, const std::string& serviceCentre, size_t& tpduOctets);

// The recipient and text (UTF-8) of an SMS-SUBMIT PDU as a program sends it
// (hexadecimal, the service centre's octets in front), and how many octets
// follow the service centre; false when it is no such PDU.
bool ReadSubmitPdu(const std::string& hex, SentSms& sms, size_t& tpduOctets);

}  // namespace modem_sim
