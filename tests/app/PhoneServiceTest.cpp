// The phone service's queue against a scripted port: jobs run one at a time
// in the order they were asked for, a pass already waiting is not queued
// twice, a disconnect cancels what waits and closes the port at the next
// exchange, and the window never waits for the port.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/PhoneService.h"
#include "common/Cp1251.h"
#include "phone/FakeModemPort.h"
#include "support/TempWorkDir.h"

namespace {

using Clock = std::chrono::steady_clock;
using Texts = std::vector<std::string>;

constexpr char kTracker[] = "+79161234567";

// Holds the service's thread inside an exchange until the test lets it go.
class Gate {
 public:
  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }
  // On the service's thread.
  void Pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    waiting_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return open_; });
    waiting_ = false;
  }
  bool Held() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = true;
  bool waiting_ = false;
};

class PhoneServiceTest : public ::testing::Test {
 protected:
  PhoneServiceTest() {
    PhoneService::Options options;
    options.makePort = [this] {
      auto port = std::make_unique<FakeModemPort>();
      port_ = port.get();
      port_->open = false;
      port_->Answer("AT+CPMS", CpmsReply(0, 10));
      port_->Answer("AT+CMGR", CmsErrorReply(321));  // an empty cell
      port_->Answer("AT+CMGS", "\r\n> ");
      port_->Answer("WHERE", "\r\n+CMGS: 7\r\n\r\nOK\r\n");
      port_->onCommand = [this](const std::string& command) {
        if (command.rfind(holdAt_, 0) == 0 && !holdAt_.empty()) gate_.Pass();
      };
      return port;
    };
    options.pacing.settle = std::chrono::milliseconds(0);
    options.pacing.atWaitMs = 0;
    options.poll.atWaitMs = 0;
    options.poll.smsLogPath = dir_.path() + "/SMS.txt";
    options.send.atWaitMs = 0;
    options.send.smsLogPath = dir_.path() + "/SMS.txt";
    service_ = std::make_unique<PhoneService>(std::move(options));
    PhoneService::WindowReads reads;
    reads.passSettings = [] { return PassSettings{2, 1, kTracker}; };
    service_->SetWindowReads(std::move(reads));
    QObject::connect(service_.get(), &PhoneService::StatusShown,
                     [this](const std::string& text) { shown_.push_back(text); });
  }
  ~PhoneServiceTest() override {
    gate_.Open();
    service_.reset();
  }

  // Serves the GUI thread until the service has nothing to do and what it
  // handed over has been shown.
  void WaitUntilIdle() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return service_->Idle(); }, 10000));
    QCoreApplication::processEvents();
  }
  void Connect() {
    service_->ConnectPortOnly(4, 9600);
    WaitUntilIdle();
    ASSERT_TRUE(service_->Connected());
    port_->commands.clear();
  }
  // The next command starting with prefix holds the service's thread until Release.
  void HoldAt(const std::string& prefix) {
    holdAt_ = prefix;
    gate_.Close();
  }
  // Served meanwhile: the pass asks the window for its settings first.
  void WaitUntilHeld() { ASSERT_TRUE(QTest::qWaitFor([this] { return gate_.Held(); }, 10000)); }
  void Release() {
    holdAt_.clear();
    gate_.Open();
  }

  TempWorkDir dir_;
  Gate gate_;
  std::string holdAt_;  // written before the job that meets it is queued
  FakeModemPort* port_ = nullptr;  // owned by the service
  std::unique_ptr<PhoneService> service_;
  Texts shown_;
};

TEST_F(PhoneServiceTest, RunsItsJobsOneAtATimeInTheOrderAsked) {
  Connect();
  HoldAt("AT+CPMS");
  service_->QueueTimerPass();
  WaitUntilHeld();
  QSignalSpy started(service_.get(), &PhoneService::SendStarted);
  const uint64_t send = service_->Send({kTracker, "WHERE"});
  port_->indications = {{"ME", 3}};
  service_->QueueIndicationPass();
  // Nothing else talks to the port while the pass holds it.
  QTest::qWait(50);
  EXPECT_EQ(port_->commands, Texts{"AT+CPMS=\"ME\""});
  EXPECT_EQ(started.count(), 0);
  Release();
  WaitUntilIdle();

  EXPECT_EQ(port_->commands, (Texts{"AT+CPMS=\"ME\"", "AT+CMGR=1", "AT+CMGS=\"+79161234567\"", "WHERE\x1a",
                               "AT+CPMS=\"ME\"", "AT+CMGR=3"}));
  ASSERT_EQ(started.count(), 1);
  EXPECT_EQ(started[0][0].value<uint64_t>(), send);
}

TEST_F(PhoneServiceTest, APassAlreadyWaitingIsNotQueuedTwice) {
  Connect();
  HoldAt("AT+CPMS");
  service_->QueueTimerPass();
  WaitUntilHeld();
  for (int tick = 0; tick < 3; ++tick) service_->QueueTimerPass();
  for (int indication = 0; indication < 3; ++indication) service_->QueueIndicationPass();
  port_->indications = {{"ME", 2}};
  Release();
  WaitUntilIdle();

  // The running pass, one more timer's pass, one pass over the announced cell.
  EXPECT_EQ(port_->commands,
            (Texts{"AT+CPMS=\"ME\"", "AT+CMGR=1", "AT+CPMS=\"ME\"", "AT+CMGR=1", "AT+CPMS=\"ME\"", "AT+CMGR=2"}));
}

TEST_F(PhoneServiceTest, ADisconnectCancelsWhatWaitsAndClosesBeforeTheNextExchange) {
  Connect();
  port_->Answer("AT+CPMS", CpmsReply(1, 10));
  HoldAt("AT+CPMS");
  service_->QueueTimerPass();
  WaitUntilHeld();
  QSignalSpy finished(service_.get(), &PhoneService::SendFinished);
  QSignalSpy released(service_.get(), &PhoneService::PortReleased);
  const uint64_t send = service_->Send({kTracker, "WHERE"});
  service_->QueueTimerPass();

  const Clock::time_point before = Clock::now();
  service_->Disconnect();
  EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(100)) << "the window waited for the port";
  EXPECT_FALSE(service_->Connected());
  // The send that waited is told at once.
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished[0][0].value<uint64_t>(), send);
  EXPECT_FALSE(finished[0][1].toBool());
  EXPECT_EQ(shown_, Texts{Ru("Не удалось отправить СМС.")});

  Release();
  WaitUntilIdle();
  EXPECT_FALSE(port_->open);
  EXPECT_EQ(released.count(), 1);
  // The pass in flight met a closed port at its next cell; nothing else ran.
  EXPECT_EQ(port_->commands, Texts{"AT+CPMS=\"ME\""});
  EXPECT_EQ(shown_, (Texts{Ru("Не удалось отправить СМС."), Ru("Отключились от телефона."),
                           Ru("Соединение с портом разорвано.")}));

  // A tick after that touches nothing.
  service_->QueueTimerPass();
  WaitUntilIdle();
  EXPECT_EQ(port_->commands, Texts{"AT+CPMS=\"ME\""});
}

TEST_F(PhoneServiceTest, AConnectAskedRightAfterADisconnectComesAfterTheClose) {
  Connect();
  HoldAt("AT+CPMS");
  service_->QueueTimerPass();
  WaitUntilHeld();
  QSignalSpy connected(service_.get(), &PhoneService::ConnectFinished);
  service_->Disconnect();
  service_->Connect(4, 9600);
  Release();
  WaitUntilIdle();

  ASSERT_EQ(connected.count(), 1);
  // The handshake went over the port the close had let go and the connect opened again.
  EXPECT_EQ(port_->openedNumber, 4);
  ASSERT_GE(port_->commands.size(), 2u);
  EXPECT_EQ(port_->commands[0], "AT+CPMS=\"ME\"");
  EXPECT_EQ(port_->commands[1], "AT");
}

TEST_F(PhoneServiceTest, ASendTakenBackBeforeItsTurnNeverReachesThePort) {
  Connect();
  HoldAt("AT+CPMS");
  service_->QueueTimerPass();
  WaitUntilHeld();
  QSignalSpy started(service_.get(), &PhoneService::SendStarted);
  const uint64_t send = service_->Send({kTracker, "WHERE"});
  EXPECT_TRUE(service_->Withdraw(send));
  EXPECT_FALSE(service_->Withdraw(send));
  Release();
  WaitUntilIdle();

  EXPECT_EQ(started.count(), 0);
  EXPECT_EQ(port_->commands, (Texts{"AT+CPMS=\"ME\"", "AT+CMGR=1"}));
  // Once a send has begun it can no longer be taken back.
  const uint64_t second = service_->Send({kTracker, "WHERE"});
  WaitUntilIdle();
  EXPECT_FALSE(service_->Withdraw(second));
  EXPECT_EQ(started.count(), 1);
}

TEST_F(PhoneServiceTest, ShutdownReturnsAtOnceAndTheThreadEndsAfterTheExchangeInFlight) {
  Connect();
  HoldAt("AT+CPMS");
  service_->QueueTimerPass();
  WaitUntilHeld();
  service_->QueueTimerPass();
  QSignalSpy shownAfter(service_.get(), &PhoneService::StatusShown);

  const Clock::time_point before = Clock::now();
  service_->Shutdown();
  EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(100)) << "the window waited for the port";
  EXPECT_TRUE(service_->ShuttingDown());
  EXPECT_FALSE(service_->Join(std::chrono::milliseconds(50))) << "the exchange in flight still runs";

  Release();
  EXPECT_TRUE(service_->Join(std::chrono::seconds(10)));
  QCoreApplication::processEvents();
  EXPECT_FALSE(port_->open);
  EXPECT_EQ(port_->commands, Texts{"AT+CPMS=\"ME\""}) << "the pass stopped before its next exchange";
  EXPECT_EQ(shownAfter.count(), 0) << "nothing reaches the window after the close";
  // Nothing more is taken.
  service_->QueueTimerPass();
  service_->Connect(4, 9600);
  EXPECT_TRUE(service_->Idle());
}

TEST_F(PhoneServiceTest, AModemThatStopsAnsweringEndsTheLink) {
  Connect();
  port_->silent = true;
  QSignalSpy lost(service_.get(), &PhoneService::ModemLost);
  service_->QueueTimerPass();
  WaitUntilIdle();

  ASSERT_EQ(lost.count(), 1);
  EXPECT_FALSE(service_->Connected());
  EXPECT_FALSE(port_->open);
  // Later passes find no link and touch nothing.
  port_->commands.clear();
  port_->silent = false;
  service_->QueueTimerPass();
  WaitUntilIdle();
  EXPECT_TRUE(port_->commands.empty());
}

TEST_F(PhoneServiceTest, ThePassesReadTheWindowsSettingsAsTheyStart) {
  int asked = 0;
  PhoneService::WindowReads reads;
  reads.passSettings = [&asked] {
    ++asked;
    return PassSettings{1, 2, kTracker};
  };
  service_->SetWindowReads(std::move(reads));
  Connect();
  port_->Answer("AT+CPMS", CpmsReply(1, 10));
  service_->QueueTimerPass();
  WaitUntilIdle();

  EXPECT_EQ(asked, 1);
  EXPECT_EQ(port_->commands, (Texts{"AT+CPMS=\"SM\"", "AT+CMGR=1", "AT+CMGR=2"}));
}

}  // namespace
