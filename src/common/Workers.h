#pragma once
// Worker threads run one job each and end themselves; nobody joins them.
// The program keeps a count so that it can give late workers a bounded time
// to finish before it exits.
#include <chrono>
#include <functional>

// Starts fn on a new detached thread; false when no thread could be created.
bool StartWorker(std::function<void()> fn);
int RunningWorkers();
// Waits until no worker runs or the time is up; true when none runs.
bool WaitForWorkers(std::chrono::milliseconds limit);
