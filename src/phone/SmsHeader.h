#pragma once
// The header line of a message read in text mode, and the coding of its body. With AT+CSDH=1 the
// modem shows the full header:
//   +CMGR: <stat>,<oa>,[<alpha>],<scts>[,<tooa>,<fo>,<pid>,<dcs>,<sca>,<tosca>,<length>]
// without it (the default, or a modem that refuses the command) only the part before the brackets,
// and the body's coding is unknown: the body is then taken as it is, as it always was.
#include <string>
#include <vector>

enum class SmsCoding { kUnknown, kGsm7, kEightBit, kUcs2 };

// The fields after "+CMGR: " up to the line end; a comma inside quotes belongs to its field, and the
// quotes are removed. Empty when the reply holds no header.
std::vector<std::string> CmgrHeaderFields(const std::string& reply);

// The alphabet a data coding scheme (0..255) names; kUnknown for a reserved group, a compressed text
// or a number out of range.
SmsCoding CodingFromDcs(int dcs);

// The coding the header of a read reply gives: its <dcs> when the header is the full one (eleven
// fields), kUnknown otherwise.
SmsCoding CodingFromReply(const std::string& reply);

// The whole body of a read reply: from the line after the header to the last "OK" that ends the
// reply, every line end kept; empty when the reply holds no header. (ReadSmsResult::text is only the
// body's first line.)
std::string BodyFromReply(const std::string& reply);

// The command that switches the full header on or off.
std::string FullHeaderCommand(bool on);

// What the full header tells of the body beyond its coding: the first octet
// of the message (its bit 6 says the body begins with a user-data header) and
// the length of the body in characters, or in octets for a body the modem
// shows in hexadecimal. -1 for what the header does not tell.
struct FullHeaderFacts {
  int firstOctet = -1;
  int length = -1;
};
FullHeaderFacts FullHeaderFactsFromReply(const std::string& reply);

// Whether the body of a message with this first octet and coding is shown
// as hexadecimal digits of its octets: 8-bit data, UCS2, and every body with a
// user-data header.
bool BodyIsHex(int firstOctet, SmsCoding coding);

// A complete read reply with the full header, without the lines the modem
// sent of its own accord between the header and the final OK ("^RSSI: 14"):
// such a line is taken out only when that makes the body as long as the
// header's length field says, so that a body line that merely reads like one
// stays. Any other reply comes back as it is.
std::string WithoutStrayLines(const std::string& reply);
