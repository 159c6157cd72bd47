#pragma once
// A message read from the phone as the program reads it. A body the modem
// hands over as hexadecimal digits (UCS2, 8-bit data, or any body behind a
// user-data header, which the full header tells) and every PDU are decoded
// into code page 1251 text before anything reads them; every other body is
// taken as it arrived, as it always was.
#include <optional>
#include <string>

#include "phone/SMSUnit.h"
#include "phone/UserData.h"

struct ReceivedMessage {
  std::string sender;
  // The body's first line: what the three report layouts read and the message line shows.
  std::string firstLine;
  // The whole body, which the further report forms read.
  std::string body;
  // What SMS.txt keeps of it.
  std::string logText;
  // The reply without echo and OK, where a delivery report is recognised.
  std::string cleaned;
  // The network's time stamp of the message, as the modem gives it; may be empty.
  std::string timeStamp;
  // Set for one part of a long message; body is then the part's own text.
  std::optional<Concatenation> part;
  // A status report read in PDU mode: what the message line says of it.
  std::string deliveryReport;
  // What could not be read of the message, said beside its text; empty when all could.
  std::string note;
};

// A body that does not decode (a cut UCS2 body, a lone surrogate, a header
// that claims more than the data holds) stays as received: shown as it came,
// never as a guess, with a note that says why.
ReceivedMessage ReceivedFrom(const ReadSmsResult& sms);

// What SMS.txt says of a read reply that outgrew the read limit (the message
// line says the same in the user's language).
std::string CutAtLimitNote(size_t bytes);
