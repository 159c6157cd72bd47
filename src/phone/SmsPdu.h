#pragma once
// SMS PDUs as a modem in PDU mode (AT+CMGF=0) hands them over and takes them:
// hexadecimal digits of the service centre's address and the TPDU of
// TS 23.040.
//
//   SMS-DELIVER        fo | OA | PID | DCS | SCTS | UDL | UD
//   SMS-SUBMIT         fo | MR | DA | PID | DCS | [VP] | UDL | UD
//   SMS-STATUS-REPORT  fo | MR | RA | SCTS | DT | ST [| ...]
//
// An address is its length in digits, its type of number and the digits in
// swapped semi-octets (or, for an alphanumeric sender, 7-bit text); a time
// stamp is seven octets of swapped semi-octets ending in the zone, in quarters
// of an hour, with its sign in bit 3.
#include <string>
#include <string_view>

#include "phone/UserData.h"

enum class PduType { kDeliver, kSubmit, kStatusReport, kOther };

struct PduMessage {
  PduType type = PduType::kOther;
  int firstOctet = 0;
  std::string serviceCentre;
  // The sender of a delivered message, the recipient of one to submit, or
  // the one whose delivery a status report tells: "+" before an international
  // number, an alphanumeric sender as text (code page 1251).
  std::string address;
  int addressType = 0;  // the type-of-address octet, 0x91 for an international number
  int protocolId = 0;
  int dcs = 0;
  SmsCoding coding = SmsCoding::kUnknown;
  // The service centre's time stamp as text mode writes it,
  // "yy/MM/dd,hh:mm:ss+zz" (zone in quarters of an hour); empty when the
  // octets are no time.
  std::string timeStamp;
  UserData userData;  // deliver and submit
  // Status report: the reference of the message it reports on, when the
  // message reached its recipient (or was given up), and TP-Status.
  int messageReference = 0;
  std::string dischargeTime;
  int status = 0;
};

enum class PduFault {
  kNone,
  kNotHex,     // an odd count of digits or a character that is no digit
  kTooShort,   // the octets end inside a field
  kBadAddress  // an address longer than 20 digits
};

// Reads a PDU (hexadecimal digits) with the service centre's address in
// front when withServiceCentre. A type other than the three is kOther with
// only its first octet read.
PduFault ReadPdu(std::string_view hex, bool withServiceCentre, PduMessage& message);

// TP-Status: the message reached its recipient (0x00..0x1F), the centre is
// still trying (0x20..0x3F), or it gave up.
enum class DeliveryState { kDelivered, kPending, kFailed };
DeliveryState DeliveryStateOf(int status);

struct SubmitPdu {
  std::string hex;     // the service centre octet "00" (the modem's own centre), then the TPDU
  int tpduOctets = 0;  // what AT+CMGS=<length> names: the TPDU without the service centre
};

// An SMS-SUBMIT of text (code page 1251) to number ("+" and up to 20 digits,
// or digits alone), valid for 24 hours, with a delivery report asked for when
// statusReport. The text goes in the 7-bit alphabet when every character has a
// form there, cut to 160 septets; otherwise in UCS2, cut to 70 characters.
// False for a number of another form.
bool BuildSubmitPdu(const std::string& number, const std::string& text, bool statusReport, SubmitPdu& pdu);
