#pragma once
// Sending a text command to the tracker: the checks made before anything goes
// to the phone, the send itself and its line in the SMS log. Every outcome is
// one status sentence (code page 1251) for the window's message line.
#include <QDateTime>
#include <QLocale>
#include <chrono>
#include <functional>
#include <string>

#include "phone/PhoneLink.h"
#include "phone/SMSUnit.h"
#include "phone/SmsLog.h"

class ModemPort;

// What the user asked to send, as the settings and the command box hold it.
struct TrackerCommand {
  std::string number;
  std::string text;
};

struct SendOptions {
  std::string smsLogPath = kSmsLogFile;
  int atWaitMs = kAtWaitMs;
  // How long the phone may take to answer the text.
  std::chrono::milliseconds answerBound = kSmsAnswerBound;
  // When the command went; its date and time go into the log line.
  std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
  // The mode the connect sequence found.
  SmsMode smsMode = SmsMode::kText;
};

// Whether the command may go to the phone at all: a tracker number entered,
// a text, no Russian letter in it, the phone connected, checked in that order.
// A refusal is shown and nothing is sent.
bool MaySendTrackerCommand(const TrackerCommand& command, bool phoneConnected, const StatusSink& show);

// Sends the command and, once the phone answered that it sent it, logs it as
// sent. True when the phone took it, whether or not the log could be written.
// A phone that answers neither way within the bound fails the send, and the
// sentence says so.
bool SendTrackerCommand(ModemPort& port, const TrackerCommand& command, const StatusSink& show,
                        const SendOptions& options = {});

// True when the text holds a letter of the Russian alphabet (code page 1251);
// other Cyrillic letters such as і, ї, є and ґ pass.
bool HasRefusedLetter(const std::string& text);

// The locale's short date, then a blank and its long time without a time
// zone; the blank and the time are left out at 00:00:00.
std::string SentDateTimeText(const QLocale& locale, const QDateTime& when);
