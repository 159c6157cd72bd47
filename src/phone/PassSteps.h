#pragma once
// The steps the timer's passes and the passes for announced cells share: the
// verdict on a modem that stopped answering, the long messages made whole,
// and one memory cell read, logged, deleted and shown.
#include <string>
#include <vector>

#include "common/TrackerAddress.h"
#include "phone/AnswerWatch.h"
#include "phone/PollingPass.h"
#include "phone/SeenMessages.h"

class ModemPort;

std::string PortLostText();

// When the exchanges of a pass show the modem gone or silent, tells the
// window so, with before (a sentence of the pass, may be empty) ahead of
// the reason, and returns true; a closing or disconnected link is left to
// its own end, and a modem that answers leaves everything as it is.
bool EndIfModemLost(const AnswerWatch& watch, const PassControl& control, PollSink& sink, const std::string& before);

// Logs and handles the long messages the part store (options.parts) has
// ready: joined, overdue, or pushed out. False when the pass must end.
bool HandleReadyMessages(PollSink& sink, const PollOptions& options, const std::vector<TrackerAddress>& trackers);

// Reads, logs, deletes and handles one memory cell (from 1), in the mode of
// options. A part of a long message is kept in options.parts before its copy
// in the phone goes, and its message is handled once it is whole; without a
// store each part is handled on its own. False when the pass must end. The
// message leaves the phone only once the log holds it; a closing window
// stops the pass before each exchange. seen keeps a message whose delete
// failed from being logged or shown a second time. messagesRead, when given,
// counts the cells that held a message. Reports are routed among trackers,
// trackers[0] the one of the number field; each report names its tracker.
bool HandleMessageCell(ModemPort& port, const PassControl& control, PollSink& sink, SeenMessages& seen,
                       const PollOptions& options, int cell, const std::vector<TrackerAddress>& trackers,
                       int* messagesRead = nullptr);
