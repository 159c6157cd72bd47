#pragma once
// The window thread's wait for a polling pass that still holds the port:
// before a new connection, before a command is sent, and at close.
#include <chrono>
#include <functional>

#include "common/RunState.h"

// Waits in steps, handling the window's events between them, while
// state.PollBusy is set. After kPollWaitRounds steps it asks keepWaiting, and
// again after every further step, for as long as the answer is yes; without
// keepWaiting it gives up there. True when no pass runs any more; false when
// it gave up or keepWaiting said no.
bool WaitForPollingPass(const RunState& state, std::chrono::milliseconds step,
                        const std::function<bool()>& keepWaiting = {});
