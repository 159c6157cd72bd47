// Replies of the phone or modem: every inspection of a reply text, and the
// preparation of an outgoing text that the reply is compared with.
#include "FuzzSupport.h"
#include "phone/SMSUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);

  // Any integer may come back (the polling pass only asks for a positive one), but never without OK.
  if (StorageCountFromReply(reply) != -1) FUZZ_CHECK(ReplyHasOk(reply));

  const ReadSmsResult read = ReadResultFromReply(reply);
  // The date and time, then the zone: a sign and at most two digits.
  FUZZ_CHECK(read.timeStamp.size() <= 20);
  FUZZ_CHECK(read.sender.size() <= reply.size() && read.text.size() <= reply.size());
  FUZZ_CHECK(read.cleaned.size() <= reply.size());
  if (!read.ok) FUZZ_CHECK(read.cleaned == reply);
  IsDeliveryReport(read.text, read.cleaned);

  // A delete is done only on a reply whose final line is OK.
  if (DeleteSucceededFromReply(reply)) FUZZ_CHECK(reply.find("OK\r\n") != std::string::npos);
  ReadReplyAnswers(reply, 1);
  PromptInReply(reply);

  // The input also serves as "text to send, NUL, reply to it".
  FuzzParts parts(data, size);
  const std::string prepared = PrepareSmsText(parts.Next());
  FUZZ_CHECK(prepared.size() <= 160);
  SmsTextIsSafe(prepared);
  SmsNumberIsSafe(prepared);
  const std::string answer = parts.Rest();
  // The text's echo alone is no answer.
  if (answer == prepared) FUZZ_CHECK(!SendAcceptedFromReply(answer, prepared));
  // A success always holds the reference, and OK after it.
  if (SendAcceptedFromReply(answer, prepared)) FUZZ_CHECK(answer.find("+CMGS:") != std::string::npos);
  SendAcceptedFromReply(reply, prepared);
  return 0;
}
