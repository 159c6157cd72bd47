#pragma once
// What the program says and logs of the parts of long messages, and a joined
// message as the pass handles it: like any other message once joined.
#include <string>

#include "phone/PartStore.h"
#include "phone/ReceivedMessage.h"

// The part a received message is (it must have one), as the store keeps it.
MessagePart PartOf(const ReceivedMessage& message);

// The line SMS.txt gains once a message is joined: "Текст сообщения из 3
// частей: ...", with what is missing and why before the colon when it came
// only in part.
std::string JoinedLogText(const JoinedMessage& joined);

// The joined message as a received one; a message that came only in part
// carries a note that says what is missing.
ReceivedMessage ReceivedFromJoined(const JoinedMessage& joined);

// The message line for a part that has been kept, or for one that came again.
std::string PartKeptText(const ReceivedMessage& message);
std::string PartRepeatedText(const ReceivedMessage& message);
