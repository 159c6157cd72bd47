#pragma once
// The one owner of the phone's serial port. Connecting, the timer's passes,
// passes over the cells the modem announced, sends and the close are jobs in
// one queue, run one at a time on the service's own thread: nothing else
// talks to the modem, so nothing has to ask whether the port is free. The
// window calls the service on the GUI thread and never waits for the port;
// what the jobs show comes back as signals on the GUI thread, in the order the
// jobs showed it.
#include <QDateTime>
#include <QObject>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/Mailbox.h"
#include "common/Workers.h"
#include "phone/ModemPort.h"
#include "phone/PhoneLink.h"
#include "phone/PartStore.h"
#include "phone/PollingPass.h"
#include "phone/SeenMessages.h"
#include "phone/ShownReport.h"
#include "phone/TrackerSend.h"

struct PhoneServiceOptions {
  // The port the jobs talk through; the serial port by default. A test
  // gives one with a short read bound.
  std::function<std::unique_ptr<ModemPort>()> makePort;
  LinkPacing pacing;
  PollOptions poll;
  SendOptions send;
  // Where the parts of long messages wait for the rest, across passes and
  // runs; empty: each part is handled on its own.
  std::string partStorePath = kPartStoreFile;
  int64_t longMessageWaitSeconds = PartStore::kDefaultWaitSeconds;
};

class PhoneService : public QObject {
  Q_OBJECT

 public:
  using Options = PhoneServiceOptions;

  // What the window lends the service. Each runs on the GUI thread while the
  // job that needs it waits on the service's thread.
  struct WindowReads {
    // The memory, the cell count and the tracker's number, read as a pass is
    // about to use the port.
    std::function<PassSettings()> passSettings;
    // The SIM card's PIN from the user; false when none was given.
    std::function<bool(std::string& pin)> askPin;
  };

  // Work a recognised report needs before the window sees it, run on the
  // service's thread so that the pass never waits for the window (the track
  // log). What it returns runs on the GUI thread just after the report is shown.
  using ReportStage = std::function<std::function<void()>(const ShownReport& report)>;

  explicit PhoneService(Options options = {}, QObject* parent = nullptr);
  // Shuts down and joins the service's thread.
  ~PhoneService() override;

  // Set before the first job.
  void SetWindowReads(WindowReads reads) { reads_ = std::move(reads); }
  void SetReportStage(ReportStage stage) { stage_ = std::move(stage); }
  // How long the phone may take to answer a text; from the next send on.
  void SetSendAnswerBound(std::chrono::milliseconds bound) { sendAnswerBound_ = bound.count(); }

  // --- On the GUI thread. None of these waits for the port. ---
  // The connect sequence, after whatever is queued.
  void Connect(int portNumber, int baud);
  // Opens and configures the port and takes the link as connected, without
  // the sequence's exchanges and without ConnectFinished: for a modem that is
  // set up already, where tests and benchmarks start from.
  void ConnectPortOnly(int portNumber, int baud);
  // Cancels what is queued and closes the port as soon as the exchange in
  // flight has its answer; a pass that runs meets a closed port.
  void Disconnect();
  // A pass over the memory, unless one is queued already.
  void QueueTimerPass();
  // A send of command to its number; the number identifies it in SendStarted
  // and SendFinished.
  uint64_t Send(const TrackerCommand& command);
  // Takes back a send that has not started; false once it has (or has ended).
  bool Withdraw(uint64_t send);
  // At the end of the run: cancels what is queued, ends a running pass before
  // its next exchange, closes the port once the exchange in flight is over,
  // and shows nothing more. The thread ends by itself; the destructor joins it.
  void Shutdown();
  // Waits for the service's thread to end after Shutdown; false when the limit passed first.
  bool Join(std::chrono::milliseconds limit = std::chrono::milliseconds(-1));

  // The link as the window knows it: connected from a connect sequence that
  // succeeded until a disconnect or a lost modem.
  bool Connected() const { return connected_; }
  // A pass works on the phone (the busy indicator).
  bool PassRunning() const { return passRunning_; }
  // Any thread: nothing queued and no job running.
  bool Idle() const;
  // Any thread: Shutdown has been called.
  bool ShuttingDown() const;

  // --- Any thread. ---
  // A pass over the announced cells, unless one is queued already: the
  // port's watcher calls it when the modem announces a message.
  void QueueIndicationPass();

 signals:
  // A sentence for the message line.
  void StatusShown(const std::string& text);
  void ReportShown(const ShownReport& report);
  void ConnectFinished(ConnectOutcome outcome);
  // The modem stopped answering; the port is closed already.
  void ModemLost(const std::string& text);
  void PassRunningChanged(bool running);
  void SendStarted(uint64_t send);
  void SendFinished(uint64_t send, bool sent);
  // The port was closed: by a disconnect, a lost modem or the end of the run.
  void PortReleased();

 private:
  enum class JobKind { kConnect, kConnectPortOnly, kTimerPass, kIndicationPass, kSend, kClose };
  struct Job {
    JobKind kind = JobKind::kClose;
    uint64_t id = 0;
    int portNumber = 0;
    int baud = 0;
    TrackerCommand command;
    uint64_t link = 0;  // which of the window's connects this one is
  };
  class Sink;
  class ClosingPort;

  void Enqueue(Job job);
  // Takes every queued job out, telling the window of the sends and the
  // connect that will not run. GUI thread.
  void CancelQueued(std::unique_lock<std::mutex>& lock);
  void Loop();
  void RunJob(const Job& job);
  void RunConnect(const Job& job);
  void RunConnectPortOnly(const Job& job);
  void LinkUp();
  void RunPass(JobKind kind);
  void RunSend(const Job& job);
  // Lets the port go when a close was asked for; on the service's thread.
  void CloseIfAsked();
  void ClosePortNow();
  // On the service's thread: the modem is gone, the link ends.
  void EndLink(const std::string& text);
  // Runs fn on the GUI thread after everything posted before it.
  void ToWindow(std::function<void()> fn) const { mailbox_.Post(std::move(fn)); }

  Options options_;
  WindowReads reads_;
  ReportStage stage_;
  Mailbox mailbox_{this};

  // The queue, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  bool running_ = false;
  uint64_t runningId_ = 0;
  JobKind runningKind_ = JobKind::kClose;
  uint64_t nextId_ = 0;

  // Asked for on the GUI thread, carried out on the service's thread before
  // the next exchange.
  std::atomic<bool> closeAsked_{false};
  std::atomic<int64_t> sendAnswerBound_;
  PassControl control_;

  // The service's thread only.
  std::unique_ptr<ModemPort> port_;
  std::unique_ptr<ClosingPort> jobPort_;
  bool linkUp_ = false;
  SmsMode mode_ = SmsMode::kText;  // what the connect sequence set the phone to
  SeenMessages seen_;
  std::unique_ptr<PartStore> parts_;

  // Counts connects and disconnects, written on the GUI thread: what a job
  // found of a link asked for before the latest of them is stale.
  std::atomic<uint64_t> links_{0};

  // The GUI thread only.
  bool connected_ = false;
  bool passRunning_ = false;

  Workers thread_;
};
