#pragma once
// A message read from the phone as the program reads it. A UCS2 body, which a modem in text mode
// hands over as hexadecimal digits, is turned into code page 1251 text before anything reads it;
// every other body is taken as it arrived, as it always was.
#include <string>

#include "phone/SMSUnit.h"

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
};

// A UCS2 body that does not decode (a cut body, a lone surrogate) stays as received: shown as it
// came, never as a guess.
ReceivedMessage ReceivedFrom(const ReadSmsResult& sms);
