// The hand-over from workers to an owner's thread: order, waiting for a
// value, and what a close or an owner going away does to calls in flight.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "common/Mailbox.h"

namespace {

// Serves the GUI thread's events until done() or the time is up.
template <class F>
bool PumpUntil(F done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

TEST(Mailbox, PostsRunOnTheOwnersThreadInTheirOrder) {
  QObject owner;
  Mailbox mailbox(&owner);
  std::vector<int> order;
  std::vector<QThread*> threads;
  std::thread worker([&, outlet = mailbox.outlet()] {
    for (int i = 0; i < 100; ++i) {
      EXPECT_TRUE(outlet.Post([&, i] {
        order.push_back(i);
        threads.push_back(QThread::currentThread());
      }));
    }
  });
  worker.join();
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 100; }));
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(order[i], i);
    EXPECT_EQ(threads[i], owner.thread());
  }
}

TEST(Mailbox, AskWaitsForTheValueComputedOnTheOwnersThread) {
  QObject owner;
  Mailbox mailbox(&owner);
  std::atomic<bool> done{false};
  std::optional<int> value;
  QThread* ranOn = nullptr;
  std::thread worker([&] {
    value = mailbox.Ask<int>([&] {
      ranOn = QThread::currentThread();
      return 42;
    });
    done = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(value, 42);
  EXPECT_EQ(ranOn, owner.thread());
  // On the owner's thread itself the call runs at once.
  EXPECT_EQ(mailbox.Ask<int>([] { return 7; }), 7);
}

TEST(Mailbox, CloseLetsAWaitingAskGoWithoutRunningItAndRefusesLaterCalls) {
  QObject owner;
  Mailbox mailbox(&owner);
  std::atomic<bool> asked{false};
  std::atomic<bool> ran{false};
  std::optional<int> value = 1;
  std::thread worker([&] {
    asked = true;
    value = mailbox.Ask<int>([&] {
      ran = true;
      return 5;
    });
  });
  while (!asked) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the call is queued, not yet run
  mailbox.Close();
  worker.join();
  QCoreApplication::processEvents();  // the queued call now finds the mailbox closed
  EXPECT_FALSE(value.has_value());
  EXPECT_FALSE(ran);
  EXPECT_FALSE(mailbox.Post([&] { ran = true; }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
}

// The call runs a dialog's loop of its own, during which the owner closes the
// mailbox: the waiter must not leave while the call still writes its value.
TEST(Mailbox, AnAskThatHasBegunIsWaitedForAcrossAClose) {
  QObject owner;
  Mailbox mailbox(&owner);
  std::atomic<bool> done{false};
  std::optional<int> value;
  std::thread worker([&] {
    value = mailbox.Ask<int>([&] {
      QEventLoop nested;
      QTimer::singleShot(0, [&] { mailbox.Close(); });
      QTimer::singleShot(30, &nested, &QEventLoop::quit);
      nested.exec();
      return 9;
    });
    done = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(value, 9);
}

// A worker keeps posting while the owner goes: the posts that come after
// find the mailbox closed; none reaches freed memory (the sanitizers watch).
TEST(Mailbox, AnOwnerThatGoesFirstTakesItsCallsWithIt) {
  auto owner = std::make_unique<QObject>();
  auto mailbox = std::make_unique<Mailbox>(owner.get());
  const Mailbox::Outlet outlet = mailbox->outlet();
  std::atomic<bool> stop{false};
  std::atomic<int> refused{0};
  std::atomic<int> ran{0};
  std::thread worker([&] {
    while (!stop) {
      if (!outlet.Post([&] { ++ran; })) ++refused;
    }
  });
  PumpUntil([&] { return ran.load() > 100; });
  owner.reset();  // the receiver goes with its owner, before the mailbox
  PumpUntil([&] { return refused.load() > 100; });
  stop = true;
  worker.join();
  EXPECT_GT(refused.load(), 100);
  const int ranBefore = ran.load();
  QCoreApplication::processEvents();
  EXPECT_EQ(ran.load(), ranBefore);
  mailbox.reset();
  EXPECT_FALSE(outlet.Post([] {}));
}

TEST(Mailbox, MayGoFromInsideOneOfItsOwnCalls) {
  QObject owner;
  auto mailbox = std::make_unique<Mailbox>(&owner);
  bool after = false;
  mailbox->Post([&] { mailbox.reset(); });
  ASSERT_TRUE(PumpUntil([&] { return mailbox == nullptr; }));
  QTimer::singleShot(0, [&] { after = true; });
  EXPECT_TRUE(PumpUntil([&] { return after; }));
}

}  // namespace
