#pragma once
// SMS operations of a phone or GSM modem in TS 27.005 text mode (and, for a
// modem that refuses it, in PDU mode), built on
// single exchanges of a ModemPort, which hands over whole replies. Success is
// decided by looking for fixed marks in a reply (case-sensitive); nothing is
// parsed beyond that. Every operation also has a form that takes the reply
// text alone, so the inspection can be checked without a port.
#include <chrono>
#include <optional>
#include <string>

#include "phone/SmsHeader.h"
#include "phone/SmsMode.h"
#include "phone/SmsPdu.h"

class ModemPort;

// The most one read reply may grow to; a reply beyond it is no message a
// network delivers.
inline constexpr size_t kReadReplyLimit = 16 * 1024;

struct ReadSmsResult {
  bool ok = false;
  std::string sender;
  // The network's time stamp whole, "yy/MM/dd,hh:mm:ss+zz" with the zone in
  // quarters of an hour when the modem gives it.
  std::string timeStamp;
  std::string text;     // first line of the message body
  std::string cleaned;  // the reply without the command echo and the closing OK
  // The whole body, as BodyFromReply gives it.
  std::string body;
  // The body's coding, known only with the full header.
  SmsCoding coding = SmsCoding::kUnknown;
  // What else the full header tells; -1 without it.
  FullHeaderFacts facts;
  // PDU mode: the message as its PDU gives it, and whether the PDU could be
  // read at all (the reply is logged and the message deleted either way).
  std::optional<PduMessage> pdu;
  PduFault pduFault = PduFault::kNone;
  // The reply outgrew kReadReplyLimit: cleaned is what came up to there.
  bool cutAtLimit = false;
};

// How long a modem may take to answer a message text: the network has to
// take the message first.
inline constexpr std::chrono::milliseconds kSmsAnswerBound{60000};

enum class SendOutcome {
  kSent,      // "+CMGS: <mr>" and then OK
  kRefused,   // ERROR, +CMS ERROR, no prompt, or a number or text that may not go
  kNoAnswer,  // neither within the bound after the text
};

// --- Operations on a given port -------------------------------------------
// The wait is the least time between the previous reply and each command.
bool SetMessageFormat(ModemPort& port, char mode, int wait);
bool SetDeliveryReports(ModemPort& port, bool on, int wait);
// Asks the modem to announce each new message with +CMTI, in the first of
// the usual modes it accepts. False when it accepts none.
bool SetNewMessageIndications(ModemPort& port, int wait);
// Capacity of the selected memory (1 = "SM", 2 = "ME"), or -1. Other numbers
// give -1 without sending anything.
int SelectStorage(ModemPort& port, int number, int wait);
// How many messages the selected memory holds and how many it can; -1 for
// what the reply does not tell.
struct StorageUse {
  int used = -1;
  int total = -1;
};
StorageUse SelectStorageUse(ModemPort& port, int number, int wait);
ReadSmsResult ReadSms(ModemPort& port, int cell, int wait);
// The same in the given mode: in PDU mode the reply holds the PDU, which is
// decoded into the same fields.
ReadSmsResult ReadSms(ModemPort& port, int cell, int wait, SmsMode mode);
// Done only on its own OK.
bool DeleteSms(ModemPort& port, int cell, int wait);
// Refuses, without sending anything, a number that could break out of the
// quoted argument and a text holding a byte that ends or aborts text entry.
SendOutcome SendSmsText(ModemPort& port, const std::string& number, const std::string& text, int wait,
                        std::chrono::milliseconds answerBound = kSmsAnswerBound);
bool SendSms(ModemPort& port, const std::string& number, const std::string& text, int wait);
// The same in the given mode. In PDU mode the text goes as an SMS-SUBMIT PDU
// that asks for a delivery report (BuildSubmitPdu); a number other than "+"
// and digits is refused.
SendOutcome SendSmsText(ModemPort& port, const std::string& number, const std::string& text, int wait,
                        std::chrono::milliseconds answerBound, SmsMode mode);
// AT+CSDH: the full text-mode header of a read, which names the body's
// coding. False when the modem refuses it; reads then give the short header,
// as before.
bool SetFullHeader(ModemPort& port, bool on, int wait);

bool IsDeliveryReport(const std::string& text, const std::string& cleaned);

// --- Commands and reply inspection -------------------------------------------
// Memory name with its quotes ("SM", "ME"), or empty for another number.
std::string StorageName(int number);
bool ReplyHasOk(const std::string& reply);
// +CPMS: used1,total1,used2,total2,used3,total3 -> total1, or -1.
int StorageCountFromReply(const std::string& reply);
// +CPMS: used1,total1,... -> used1 and total1.
StorageUse StorageUseFromReply(const std::string& reply);
ReadSmsResult ReadResultFromReply(const std::string& reply);
// A read reply in PDU mode: +CMGR: <stat>,[<alpha>],<length> CR LF <pdu>.
ReadSmsResult ReadResultFromPduReply(const std::string& reply);
// Whether a read reply holding a message header also holds the OK that ends
// it; one without a header has nothing to wait for.
bool ReadReplyComplete(const std::string& reply);
// False when the reply holds the echo of another command or a second message
// header: it is, or holds, the answer to an earlier read. Without an echo
// and with one header there is nothing to tell.
bool ReadReplyAnswers(const std::string& reply, int cell);
// Whether the reply's final line is OK.
bool DeleteSucceededFromReply(const std::string& reply);
// Transliterated and cut to the 160 characters of one message.
std::string PrepareSmsText(const std::string& text);
bool SmsNumberIsSafe(const std::string& number);
bool SmsTextIsSafe(const std::string& prepared);
bool PromptInReply(const std::string& reply);
// The answer to the text: +CMGS: <mr> and then OK, after the text's echo or
// without one; anything holding ERROR after the echo is a failure, and so
// is the echo alone.
bool SendAcceptedFromReply(const std::string& reply, const std::string& prepared);
