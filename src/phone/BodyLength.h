#pragma once
// Whether a read reply is whole by its own account. The full text-mode
// header ends in the body's <length>:
//   +CMGR: "REC UNREAD","+7916...",,"24/03/05,14:22:33+12",145,4,0,0,"+7916...",145,5<CR><LF>
//   Hello<CR><LF>
//   <CR><LF>OK<CR><LF>
// and a reply whose body has that length up to its final OK is complete:
// nothing of the message can come after it. Without the full header a body
// may hold a line that reads like the end, and only a moment's quiet after it
// tells.
#include <string>

// reply: from the header (or the echo before it) to the end of its final
// line. The length counts the body's characters, or the octets or characters
// of a body shown as hexadecimal; a body that matches none of these, a short
// header or a reply not ending in OK is no proof.
bool HeaderLengthEndsBody(const std::string& reply);
