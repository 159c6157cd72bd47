#pragma once
// A pass over the cells the modem announced with +CMTI, run by the phone
// service as soon as an indication comes, outside the polling timer. It goes
// through the same steps as a timer's pass; the timer's passes stay the
// fallback for modems that announce nothing and for messages that came while
// the program was not connected.
#include "phone/PollingPass.h"
#include "phone/SeenMessages.h"

class ModemPort;

// Takes every announced cell and handles it: the memory it names is selected
// ("SM" or "ME"; any other name reads the memory of the settings) and the cell
// is read, logged, deleted and shown, in the order announced, each once. Takes
// more as long as more have come meanwhile. Ends without a word when the
// window goes or the program closes. seen is shared with the timer's passes.
void RunIndicationPass(ModemPort& port, const PassControl& control, PollSink& sink, SeenMessages& seen,
                       const PollOptions& options = {});

// The memory number SelectStorage takes for a memory the modem named, or
// fallback for a name it does not know.
int StorageForMemory(const std::string& memory, int fallback);
