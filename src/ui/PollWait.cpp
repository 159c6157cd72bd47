/*
 * Alternates event handling with short sleeps until the polling flag clears or the wait is given
 * up.
 */
#include "ui/PollWait.h"

#include <QApplication>
#include <QThread>

#include "ui/Form1.h"

bool WaitForPollingPass(const RunState& state, std::chrono::milliseconds step,
                        const std::function<bool()>& keepWaiting) {
  for (int round = 1; state.PollBusy; ++round) {
    QApplication::processEvents();
    QThread::msleep(static_cast<unsigned long>(step.count()));
    if (round < TForm1::kPollWaitRounds) continue;
    // The flag may have cleared during the last sleep, so it is read once more.
    if (!keepWaiting) return !state.PollBusy;
    if (!keepWaiting()) return false;
  }
  return true;
}
