#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

#include "common/UiBridge.h"

namespace {
// Spins the GUI thread's event loop until done() or the time is up.
template <class F>
void PumpUntil(F done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
}  // namespace

TEST(UiBridge, RunExecutesOnGuiThreadAndWaits) {
  QObject context;
  UiBridge bridge(&context);
  std::atomic<bool> workerDone{false};
  QThread* ranOn = nullptr;
  bool result = false;
  std::thread worker([&] {
    result = bridge.Run([&] { ranOn = QThread::currentThread(); });
    workerDone = true;
  });
  PumpUntil([&] { return workerDone.load(); });
  worker.join();
  EXPECT_TRUE(result);
  EXPECT_EQ(ranOn, context.thread());
}

TEST(UiBridge, CloseReleasesQueuedCallsWithoutRunningThem) {
  QObject context;
  UiBridge bridge(&context);
  std::atomic<bool> waiting{false};
  std::atomic<bool> ran{false};
  bool result = true;
  std::thread worker([&] {
    waiting = true;
    result = bridge.Run([&] { ran = true; });
  });
  while (!waiting) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the call is queued, not yet run
  bridge.Close();
  worker.join();
  QCoreApplication::processEvents();  // the queued call now finds the bridge closed
  EXPECT_FALSE(result);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(bridge.Run([&] { ran = true; }));
  EXPECT_FALSE(ran);
}
