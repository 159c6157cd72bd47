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
